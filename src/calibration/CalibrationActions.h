#pragma once
// The calibration as the user drives it: the main window's "Calibration" and "Save
// Calibration", the wheel demo window's buttons and start timer, the capture step the
// packet handler runs, the trim read at Start, and the Settings window's calibration
// table. Every text, colour and control state of the outcomes is decided here; the
// windows only show what the view is told (ICalibrationView).

#include "calibration/WheelCalibration.h"

#include <QString>
#include <cstdint>

class ICalibrationView;

class TCalibrationActions {
public:
    static constexpr const char *CompletedText = "Calibration completed!";
    static constexpr const char *FailedText = "Calibration failed!";
    static constexpr const char *InProgressText = "Calibration in progress...";
    static constexpr const char *TurnText = "Turn the wheel 360\u00b0 in a direction";
    static constexpr const char *RunOrLoadText = "Please run or load the Calibration...";
    static constexpr const char *TurnOnceText = "Please turn the wheel one full rotation...";
    static constexpr const char *SavedText = "Calibration data saved";
    static constexpr const char *SaveFailedText = "Calibration data save failed";
    static constexpr const char *LoadedText = "Calibration data loaded";
    static constexpr const char *LoadFailedText = "Calibration data load failed";
    static constexpr const char *InvalidValueText = "Invalid value entered!";
    static constexpr const char *MaxCountsZeroText = "Max Counts is 0: table values not calculated!";
    // After a calibration the table only waits for the user's Max Counts: nothing failed.
    static constexpr const char *MaxCountsNeededText = "Enter Max Counts on the OTP Setup page to calculate the trim table";

    TCalibrationActions(TWheelCalibration &Calibration, ICalibrationView &View);

    // Main window "Calibration": clear, then start a first run.
    void CalButtonClick();
    // Wheel demo window: clear ("Clear claibration data"), start a run that averages with
    // the calibration in force ("Calibration"), set the phase delay by hand (">").
    void DemoClearClick();
    void DemoCalibrationClick();
    void UpdatePhaseDelayClick();

    // The packet handler's capture step; false when the capture failed in this packet.
    bool CaptureStep(uint16_t CurChannel1, uint16_t CurChannel2, uint16_t CurChannel3, uint16_t CurChannel4);
    // Start and tool removal end a running capture; what asked the user to turn the
    // wheel for it goes too.
    void StopCapture();

    // At Start: the chip's trim value and the table group that goes with it.
    void ReadTrimValue();
    // Settings window: "Calculate Table Values" and "Apply Targets and Base".
    bool CalculateTableButtonClick();
    void ApplyTargetsButtonClick();

    // Save ("Save Calibration", "Save Calibration Data") and load ("Load claibration
    // data", the wheel demo's start timer) of the calibration file.
    void SaveAction();
    // True when a stored calibration was put in force.
    bool LoadAction();
    // Settings window "Generate Binary File".
    void BinaryButtonClick();

    // Numbers as the program writes and reads them, with its decimal separator.
    static QString NumberText(double Value);
    static bool ParseNumber(const QString &Text, double &Value);
    // The phase delay as the phase-delay field shows it: degrees with 2 decimals, and
    // after a completed run rounded to 4 significant digits first.
    static QString PhaseText(double Degrees);
    static QString CalibratedPhaseText(double Degrees);

private:
    void Failed(bool CalculationFailed);
    void Completed();
    void EstimateIa();
    void PaintTrimRow();
    void ShowTable();
    void LoadedIntoForce();

    TWheelCalibration &FCal;
    ICalibrationView &FView;
};
