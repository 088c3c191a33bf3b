#pragma once
// What the calibration actions need of the windows and the chip: the main window's
// calibration controls, the wheel demo window's, the Settings window's calibration table
// and Hall ATI fields, and the chip accesses. The program implements it over its
// windows; tests record the calls.

#include <QColor>
#include <QString>

// The program's two status colours.
inline const QColor CalGreen(0, 128, 0);
inline const QColor CalRed(255, 0, 0);

class ICalibrationView {
public:
    virtual ~ICalibrationView() = default;

    // ---- Main window ----
    virtual void AddMessage(const QString &Text, bool IsError) = 0;
    // The wheel view's refresh timer (stopped while a capture runs).
    virtual void SetDisplayTimer(bool Running) = 0;
    // The "Calibration" button and the wheel demo settings button.
    virtual void SetCalibrationButtons(bool Enabled) = 0;
    virtual void SetSaveCalibration(bool Enabled) = 0;
    virtual void SetBannerCaption(const QString &Caption) = 0;
    virtual void SetBannerVisible(bool Visible) = 0;
    // The progress bar (0..999): set to a value and shown or hidden, or one step on.
    virtual void SetProgress(int Value, bool Visible) = 0;
    virtual void StepProgress() = 0;
    // Show makes the label visible; otherwise its visibility stays as it is.
    virtual void SetStatusLabel(const QString &Text, const QColor &Colour, bool Show) = 0;

    // ---- Wheel demo window ----
    virtual void SetDemoStatus(const QString &Text, const QColor &Colour) = 0;
    virtual void SetDemoProgress(int Value, bool Visible) = 0;
    virtual void SetDemoCalibrationButton(bool Enabled) = 0;
    virtual QString PhaseDelayText() const = 0;
    virtual void SetPhaseDelayText(const QString &Text) = 0;
    // A modal error box with an OK button.
    virtual void ErrorBox(const QString &Text) = 0;

    // ---- Settings window: the calibration table group ----
    virtual void SetTableVisible(bool Visible) = 0;
    // Row 1..15 in red (true) or black.
    virtual void SetTableRowRed(int Row, bool Red) = 0;
    virtual void SetTableRow(int Row, int LeftTarget, int RightTarget) = 0;
    virtual int TableAtiBaseItem() const = 0;           // ATIBaseOTPSetup
    virtual void SetTableAtiBaseItem(int Item) = 0;
    virtual int MaxCounts() const = 0;                  // MaxCountsSpin
    virtual void SetMaxCounts(int Value) = 0;
    virtual bool MisalignedMagnet() const = 0;          // MisalignedMagnetCheck
    virtual QString IaLeftText() const = 0;             // IaLeftEdit
    virtual QString IaRightText() const = 0;            // IaRightEdit
    virtual void SetIaTexts(const QString &Left, const QString &Right) = 0;
    virtual void SetApplyTargetsEnabled(bool Enabled) = 0;

    // ---- Settings window: the Hall page's ATI fields, Apply and read-back ----
    virtual int HallAtiBaseItem(int Pair) const = 0;    // HallAtiBase1Radio, HallAtiBase2Radio
    virtual int HallAtiTargetSpin(int Pair) const = 0;  // HallATITarg1Spin, HallATITarg2Spin
    // Sets both pairs' targets, runs the Hall change handler and Apply.
    virtual void ApplyHallTargets(int LeftSpin, int RightSpin) = 0;
    // Sets both pairs' ATI base, runs the Hall change handler and Apply.
    virtual void ApplyHallAtiBase(int Item) = 0;
    // "Update all settings from Device".
    virtual void UpdateAllSettings() = 0;
    // The main window's "Redo ATI".
    virtual void RedoATI() = 0;

    // ---- Chip ----
    // The sine and cosine bytes to 0x79/0x7A (refused while the chip is off).
    virtual void WriteHallSinCos(float Sin, float Cos) = 0;
    // The chip's internal register 0x13 (0 when the read failed; failures are reported).
    virtual uint8_t ReadTrimRegister() = 0;
    // Reads registers into Into; false when the read failed (reported).
    virtual bool ReadRegisters(uint8_t Address, int Length, uint8_t *Into) = 0;
};
