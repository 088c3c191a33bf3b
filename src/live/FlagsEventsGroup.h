#pragma once
// The "Flags && Events" group of the main window's left column: the power mode, the
// four system flags and the event labels (only "Global Event" and "HALL Cover" shown;
// the others are kept up to date hidden).

#include "live/LiveDisplayModel.h"

#include <QGroupBox>

#include <array>

class QLabel;

class TFlagsEventsGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TFlagsEventsGroup(QWidget *parent = nullptr);

    // Font and background colour of a flag or event label.
    static void PaintLabel(QLabel *Label, QRgb Font, QRgb Back);

    QLabel *PowerModesLabel = nullptr;
    QLabel *ATIBLabel = nullptr;
    QLabel *LPLabel = nullptr;
    QLabel *NPSegLabel = nullptr;
    QLabel *ResetLabel = nullptr;
    // In the order of TLiveDisplayModel::EventLabels(): FEGlobalLabel .. FEHallCoverLabel.
    std::array<QLabel *, TLiveDisplayModel::EventCount> EventLabels{};
};
