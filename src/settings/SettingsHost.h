#pragma once
// What the Settings window needs from the main window: its loading and mode flags, its
// message list, and the operations that reach the tool and the chip. The main window
// implements it; tests give a recording fake.

#include "settings/BlockWrites.h"

#include <QString>

class ISettingsHost {
public:
    virtual ~ISettingsHost() = default;

    // FLoadingSettings: controls are being set by code; change checks do nothing.
    virtual bool LoadingSettings() const = 0;
    virtual void SetLoadingSettings(bool on) = 0;
    // FKVR731_V11: the chip reports software number 11 or 14.
    virtual bool KVR731_V11() const = 0;
    // FEventMode: the chip is in event mode; Apply keeps it equal to the device page's "Mode".
    virtual bool EventMode() const = 0;
    virtual void SetEventMode(bool on) = 0;

    // One line in the main message list.
    virtual void AddMessage(const QString &text, bool isError) = 0;

    // Apply, streaming selection: stop the stream, rebuild the stream setup list,
    // report it and restart. False when the stream could not be stopped or the list not
    // built (reported); the selection then stays pending.
    virtual bool ApplyStreamingSetup() = 0;
    // Apply, Setup page: the tool voltage, the baseline view, the comms settings and
    // the bar graph's left axis.
    virtual void VoltageComboChange() = 0;
    virtual void Delta() = 0;
    virtual void CommsChange() = 0;
    virtual void SetBarGraphAxis(int minimum, int maximum, int increment) = 0;
    // Apply, register blocks: send the block's transfers (the device write adds its
    // pending command bits). False only when Apply must stop at this block.
    virtual bool WriteBlock(const TBlockWrite &write) = 0;
    // "Zero Wheel": the one write of HALL_SETTINGS_0 with the zero-wheel bit; not reported.
    virtual void ZeroWheel(const std::vector<uint8_t> &transfer) = 0;

    // Full read of every block into the window; false when it failed (reported).
    virtual bool ReadFromDevice() = 0;
    // Read of one block into the window (the "Read All" buttons).
    virtual bool ReadBlock(TSettingsBlock block) = 0;

    // Engineering page buttons that belong to the main window.
    virtual void PowerButtonClick() = 0;
    virtual void ShowSendCommands() = 0;
};
