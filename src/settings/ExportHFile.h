#pragma once
// "File" > "Export H File": the Settings window's configuration as the C header
// KVR731_init.h, with the Hall wheel calibration tables when the chip has a trim value.

#include "settings/HeaderExport.h"

#include <QString>

#include <array>
#include <functional>

class ISettingsHost;
class TSettingsForm;

// What the calibration knows: the chip's trim value (0 = none) and the ATI targets in
// counts per trim value, entries 1..15 at indices 0..14.
struct THallCalibrationTargets {
    int32_t TrimValue = 0;
    THallAtiTable LeftTarget{};   // channels 2/3
    THallAtiTable RightTarget{};  // channels 4/5
};

class TExportHFile {
public:
    TExportHFile(TSettingsForm &Form, ISettingsHost &Host);

    // The menu item: offers to apply pending changes, asks for the file and writes it.
    void ExportHClick();
    // The inputs as the window holds them now.
    THeaderExportInputs Inputs();

    // The table values of the last export with a trim value.
    THallAtiTable CH2_3_HALL_ATI_SETTINGS{};
    THallAtiTable CH4_5_HALL_ATI_SETTINGS{};

    // CH0..CH5 of the main window ticked; unassigned: all ticked.
    std::function<std::array<bool, 6>()> OnGetChannels;
    // The calibration's trim value and targets; unassigned: no trim value.
    std::function<THallCalibrationTargets()> OnGetCalibration;

private:
    TSettingsForm &FForm;
    ISettingsHost &FHost;
};
