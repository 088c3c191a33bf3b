#pragma once
// The windows the wheel calibration shows its outcomes in: the main window's banner,
// progress bar and status label, the wheel demo window's controls, the Settings window's
// calibration table and Hall ATI fields, and the chip through the main window's tool and
// its stop/restart bracket. It only shows and reads controls; it never calls the
// calibration actions back, so calls run one way: buttons -> actions -> windows.

#include "calibration/CalibrationView.h"
#include "link/LinkTypes.h"

#include <functional>

class TMainForm;
class TSettingsForm;
class TWheelForm;

class TCalibrationWindows : public ICalibrationView {
public:
    explicit TCalibrationWindows(TMainForm &Main);

    // A script watching a run: the progress in percent with the instruction shown (Shown
    // false: the progress bar went away), and every message the run reports.
    std::function<void(int Percent, const QString &Instruction, bool Shown)> OnProgress;
    std::function<void(const QString &Text, bool IsError)> OnMessage;

    // The wheel demo window, once it exists.
    void SetWheel(TWheelForm *Wheel) { FWheel = Wheel; }

    // ---- ICalibrationView ----
    void AddMessage(const QString &Text, bool IsError) override;
    void SetDisplayTimer(bool Running) override;
    void SetCalibrationButtons(bool Enabled) override;
    void SetSaveCalibration(bool Enabled) override;
    void SetBannerCaption(const QString &Caption) override;
    void SetBannerVisible(bool Visible) override;
    void SetProgress(int Value, bool Visible) override;
    void StepProgress() override;
    void SetStatusLabel(const QString &Text, const QColor &Colour, bool Show) override;
    void SetDemoStatus(const QString &Text, const QColor &Colour) override;
    void SetDemoProgress(int Value, bool Visible) override;
    void SetDemoCalibrationButton(bool Enabled) override;
    QString PhaseDelayText() const override;
    void SetPhaseDelayText(const QString &Text) override;
    void ErrorBox(const QString &Text) override;
    void SetTableVisible(bool Visible) override;
    void SetTableRowRed(int Row, bool Red) override;
    void SetTableRow(int Row, int LeftTarget, int RightTarget) override;
    int TableAtiBaseItem() const override;
    void SetTableAtiBaseItem(int Item) override;
    int MaxCounts() const override;
    void SetMaxCounts(int Value) override;
    bool MisalignedMagnet() const override;
    QString IaLeftText() const override;
    QString IaRightText() const override;
    void SetIaTexts(const QString &Left, const QString &Right) override;
    void SetApplyTargetsEnabled(bool Enabled) override;
    int HallAtiBaseItem(int Pair) const override;
    int HallAtiTargetSpin(int Pair) const override;
    void ApplyHallTargets(int LeftSpin, int RightSpin) override;
    void ApplyHallAtiBase(int Item) override;
    void UpdateAllSettings() override;
    void RedoATI() override;
    void WriteHallSinCos(float Sin, float Cos) override;
    uint8_t ReadTrimRegister() override;
    bool ReadRegisters(uint8_t Address, int Length, uint8_t *Into) override;

private:
    TSettingsForm *Settings() const;
    // The tool result in ComRes, reported when it is not 0.
    bool Guard(uint16_t Res);
    void ProgressChanged(bool Shown);

    TMainForm &FMain;
    TWheelForm *FWheel = nullptr;
    // Buffer of the chip exchanges made here; kept so none allocates.
    TTvxByteArray FData{};
};
