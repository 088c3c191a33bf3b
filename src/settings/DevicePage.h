#pragma once
// "Device & PMU Settings": SYSTEM_SETTINGS, PMU_SETTINGS and the stream-option bit.

#include "settings/SettingsFields.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;
class TTvxRadioGroup;

class TDevicePage : public QWidget {
    Q_OBJECT
public:
    explicit TDevicePage(QWidget *parent = nullptr);

    void Fill(TDeviceFields &fields) const;
    void Show(const TDeviceFields &fields);
    // "Always stream in Normal Power" exists on a version 1.1 chip only.
    void SetV11(bool on);
    // On a version 1.1 chip the option only applies in event mode, so each pack enables
    // it while "Mode" is "Event Mode" and disables it otherwise.
    void EnableAlwaysStream();

    TTvxRadioGroup *ModeRadio;
    QCheckBox *AlwaysStreamCheck;
    TTvxRadioGroup *MainOscRadio;
    TTvxRadioGroup *CommsInAtiRadio;
    TTvxRadioGroup *SmallAtiBandRadio;
    TTvxRadioGroup *NpSegmentAllRadio;
    TTvxRadioGroup *UltraLowPowerRadio;
    TTvxRadioGroup *AutoModesRadio;
    TTvxRadioGroup *PowerModesRadio;
    TTvxRadioGroup *NpUpdateRateRadio;
    QPushButton *ReadAllButton;

    // The device check.
    std::function<void()> OnChange;
};
