#pragma once
// The wheel calibration bound to the program's windows: the main window's "Calibration"
// and "Save Calibration" buttons, the wheel demo window's buttons and start timer, the
// Settings window's table buttons, and the packet handler's and streaming controller's
// hooks. It owns the calibration and its actions; the actions show their outcomes in
// TCalibrationWindows, which never calls them back.

#include "app/CalibrationWindows.h"
#include "calibration/CalibrationActions.h"
#include "calibration/WheelCalibration.h"

class TMainForm;
class TSettingsForm;
class TWheelForm;

class TCalibrationBinding {
public:
    explicit TCalibrationBinding(TMainForm &Main);

    TWheelCalibration Calibration;
    TCalibrationWindows Windows;
    TCalibrationActions Actions{Calibration, Windows};

    // Connects the main window's buttons, the packet handler's hooks and the streaming
    // controller's; the wheel demo and Settings windows follow with BindWindows once
    // they exist.
    void BindMain();
    void BindWindows(TWheelForm &Wheel, TSettingsForm *Settings);

private:
    TMainForm &FMain;
};
