#pragma once
// "Measure SNR": the window that walks the user through a signal-to-noise measurement of
// the chip's count channels: choose the channels, step 1 with nothing near the sensors,
// step 2 with a finger on them, then a table with PASS or FAIL against an editable
// limit, which can be copied or exported as CSV; each channel's result also goes to the
// message list. The steps are TSnrMeasurement's; the main window hands in the decoded
// counts of every packet, what the stream carries, and the loss of the streaming tool.

#include "scope/SnrMeasurement.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TSnrForm : public QWidget {
    Q_OBJECT
public:
    explicit TSnrForm(QWidget *parent = nullptr);

    // ---- What the main window tells and asks (each hook tested before use) ----
    std::function<TSnrMeasurement::TStreamState()> StreamState;
    std::function<void(const QString &Text, bool IsError)> OnMessage;
    // The counts of channels 0..5 of one decoded packet.
    void PacketDecoded(const std::array<int32_t, TSnrMeasurement::ChannelCount> &Counts);
    // The streaming tool was unplugged.
    void ToolUnplugged();
    // Looks whether the stream still carries what a running step needs (also every 100 ms).
    void WatchStream();

    // ---- Handlers ----
    void NoiseButtonClick();
    void TouchButtonClick();
    void CancelButtonClick();
    void CopyButtonClick();
    void ExportButtonClick();

    TSnrMeasurement Measurement;

    // Controls.
    std::array<QCheckBox *, TSnrMeasurement::ChannelCount> ChannelChecks{}; // SnrCH0Check ..
    QSpinBox *PacketsSpin = nullptr;
    QDoubleSpinBox *LimitSpin = nullptr;
    QCheckBox *PerChannelCheck = nullptr;
    QLabel *InstructionLabel = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *NoiseButton = nullptr;
    QPushButton *TouchButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QTableWidget *ResultTable = nullptr;
    QPushButton *CopyButton = nullptr;
    QPushButton *ExportButton = nullptr;
    QLabel *StatusLabel = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TSnrMeasurement::TStreamState State() const;
    void Refused(const QString &Text);
    void StepDone();
    void ShowStep();
    void ShowResults();

    QTimer FWatchTimer;
};
