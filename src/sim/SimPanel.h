#pragma once
// "Simulator": the control panel of a simulated tool and its chip. A plain window of
// its own; it only forwards to SimTool and SimChip and shows their state.

#include <QWidget>

#include <array>
#include <cstdint>

class QComboBox;
class QDial;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;
class SimTool;

class SimPanel : public QWidget {
    Q_OBJECT
public:
    explicit SimPanel(SimTool &tool, QWidget *parent = nullptr);

    // The bits the "Fuse bank 1 fails margin reads" fault flips.
    static constexpr uint8_t MarginFaultBits = 0x10;
    // The "Garble the fuse data write" fault: the write to this register fails with this code.
    static constexpr uint8_t FuseDataInRegister = 0x2B;
    static constexpr uint16_t FuseWriteError = 0x0B03;

    // Show the tool's and the chip's present state in the controls.
    void Refresh();

private:
    QWidget *BuildWheelGroup();
    QWidget *BuildFingerGroup();
    QWidget *BuildToolGroup();
    QWidget *BuildFaultGroup();
    void SetAngle(int degrees);
    void PlugButtonClick();
    void RateChange(int index);
    void VersionChange(int index);

    SimTool &FTool;
    QDial *FAngleDial = nullptr;
    QSpinBox *FAngleSpin = nullptr;
    QDoubleSpinBox *FSpeedSpin = nullptr;
    QDoubleSpinBox *FPhaseSpin = nullptr;
    std::array<QComboBox *, 4> FFingerCombos{};
    QSpinBox *FNoiseSpin = nullptr;
    QComboBox *FVersionCombo = nullptr;
    QComboBox *FRateCombo = nullptr;
    QPushButton *FPlugButton = nullptr;
    QLabel *FStatusLabel = nullptr;
    QLabel *FChipLabel = nullptr;
    QLabel *FStreamLabel = nullptr;
    QLabel *FWheelLabel = nullptr;
    QSpinBox *FErrorCodeSpin = nullptr;
    QTimer *FRefreshTimer = nullptr;
};
