/*
 * Builds the device settings page from PageKit groups and radio groups, copies between its
 * controls and a TDeviceFields record with Fill and Show, and forwards every control change to the
 * OnChange callback. Fill and Show map each radio group's item index straight to one field, so the
 * order of a group's items is the value that field carries. The always-stream check starts hidden
 * until SetV11 shows it. Nothing in this file calls EnableAlwaysStream when Mode changes, so its
 * enabled state follows Mode only when it is called.
 */
#include "settings/DevicePage.h"

#include "settings/PageKit.h"
#include "widgets/TvxRadioGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PageKit;

TDevicePage::TDevicePage(QWidget *parent) : QWidget(parent)
{
    QGroupBox *event = Group(this, "EventModeGroup", "Event Mode");
    // Index 1 is "Event Mode", the value EnableAlwaysStream tests.
    ModeRadio = Radio(event, "ModeRadio", "Mode", {"Streaming Mode", "Event Mode"}, 2, true);
    AlwaysStreamCheck = Check(event, "AlwaysStreamCheck", "Always stream in Normal Power");
    auto *eventLayout = new QVBoxLayout(event);
    eventLayout->addWidget(ModeRadio);
    eventLayout->addWidget(AlwaysStreamCheck);

    MainOscRadio = Radio(this, "MainOscRadio", "Main Oscillator", {"16Mhz", "8Mhz"}, 2, true);

    QGroupBox *settings = Group(this, "DeviceSettingsGroup", "Settings");
    CommsInAtiRadio = Radio(settings, "CommsInAtiRadio", "Comms in ATI", DisabledEnabled(), 2);
    SmallAtiBandRadio = Radio(settings, "SmallAtiBandRadio", "Small ATI Band", DisabledEnabled(), 2);
    NpSegmentAllRadio = Radio(settings, "NpSegmentAllRadio", "NP Segment All", DisabledEnabled(), 2);
    UltraLowPowerRadio = Radio(settings, "UltraLowPowerRadio", "Ultra Low Power", DisabledEnabled(), 2);
    // Unlike the other Disabled/Enabled groups, index 0 here is "Enabled", so AutoModes is 0 while
    // the modes are on.
    AutoModesRadio = Radio(settings, "AutoModesRadio", "Auto Modes", {"Enabled", "Disabled"}, 2);
    auto *settingsLayout = new QVBoxLayout(settings);
    for (QWidget *w : {CommsInAtiRadio, SmallAtiBandRadio, NpSegmentAllRadio, UltraLowPowerRadio, AutoModesRadio})
        settingsLayout->addWidget(w);
    settingsLayout->addStretch();

    PowerModesRadio = Radio(this, "PowerModesRadio", "Power Modes",
                            {"Normal Mode", "Low Power", "Ultra Low Power", "Halt Mode"}, 2, true);
    // Eight items: index n stands for 1/2^(n+1) of the ultra-low-power rate, so index 0 is half
    // and index 7 is 1/256, and that index is what NpSegmentUpdateRate holds.
    NpUpdateRateRadio = Radio(this, "NpUpdateRateRadio", "Normal Power Segment Update Rate",
                              {QString::fromUtf8("½ ULP rate "), QString::fromUtf8("¼ ULP rate "), "1/8 ULP rate ",
                               "1/16 ULP rate ", "1/32 ULP rate ", "1/64 ULP rate ", "1/128 ULP rate ",
                               "1/256 ULP rate"},
                              2, true);

    ReadAllButton = Button(this, "ReadDeviceButton", "Read All");
    auto *grid = new QGridLayout(this);
    grid->addWidget(event, 0, 0);
    grid->addWidget(MainOscRadio, 1, 0);
    grid->addWidget(PowerModesRadio, 2, 0);
    grid->addWidget(NpUpdateRateRadio, 3, 0);
    // The settings group spans rows 0 to 3 of column 1, and row 4 takes the spare height, which
    // pushes Read All to the bottom right in row 5.
    grid->addWidget(settings, 0, 1, 4, 1);
    grid->setRowStretch(4, 1);
    grid->addWidget(ReadAllButton, 5, 1, Qt::AlignRight);
    // Spare width is split 3:2 between the left-hand controls and the settings group.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);

    // Each lambda tests OnChange when it runs, so the callback can be assigned after construction
    // or left empty without a crash.
    for (TTvxRadioGroup *r : {ModeRadio, MainOscRadio, CommsInAtiRadio, SmallAtiBandRadio, NpSegmentAllRadio,
                              UltraLowPowerRadio, AutoModesRadio, PowerModesRadio, NpUpdateRateRadio})
        PageKit::OnChange(r, [this] { if (OnChange) OnChange(); });
    PageKit::OnChange(AlwaysStreamCheck, [this] { if (OnChange) OnChange(); });
    // Hidden until a caller reports a version 1.1 chip.
    SetV11(false);
}

void TDevicePage::SetV11(bool on)
{
    AlwaysStreamCheck->setVisible(on);
}

void TDevicePage::EnableAlwaysStream()
{
    constexpr int kEventMode = 1;
    // The box is only enabled or disabled, never unchecked, so a checked box keeps its state when
    // Mode leaves Event Mode.
    AlwaysStreamCheck->setEnabled(ModeRadio->ItemIndex() == kEventMode);
}

void TDevicePage::Fill(TDeviceFields &f) const
{
    f.Mode = ModeRadio->ItemIndex();
    f.MainOscillator = MainOscRadio->ItemIndex();
    f.CommsInAti = CommsInAtiRadio->ItemIndex();
    f.SmallAtiBand = SmallAtiBandRadio->ItemIndex();
    f.NpSegmentAll = NpSegmentAllRadio->ItemIndex();
    f.UltraLowPower = UltraLowPowerRadio->ItemIndex();
    f.AutoModes = AutoModesRadio->ItemIndex();
    f.PowerModes = PowerModesRadio->ItemIndex();
    f.NpSegmentUpdateRate = NpUpdateRateRadio->ItemIndex();
    // Read whether the box is hidden or disabled, so a hidden checked box still sets the field.
    f.AlwaysStreamNormalPower = AlwaysStreamCheck->isChecked();
}

void TDevicePage::Show(const TDeviceFields &f)
{
    ModeRadio->SetItemIndex(f.Mode);
    MainOscRadio->SetItemIndex(f.MainOscillator);
    CommsInAtiRadio->SetItemIndex(f.CommsInAti);
    SmallAtiBandRadio->SetItemIndex(f.SmallAtiBand);
    NpSegmentAllRadio->SetItemIndex(f.NpSegmentAll);
    UltraLowPowerRadio->SetItemIndex(f.UltraLowPower);
    AutoModesRadio->SetItemIndex(f.AutoModes);
    PowerModesRadio->SetItemIndex(f.PowerModes);
    NpUpdateRateRadio->SetItemIndex(f.NpSegmentUpdateRate);
    AlwaysStreamCheck->setChecked(f.AlwaysStreamNormalPower);
}
