#pragma once
// An in-process stand-in for a tool: the simulator and tests attach through it. It is the
// "hardware"; the controller lists a VirtualHidDevice for each time it is plugged in.
//
// Threads: create and destroy it, and its controller, on the GUI thread; Plug, Unplug and
// PushInputReport may be called from any thread while both live. OnOutputReport runs on
// the thread that writes the report (the GUI thread), inside WriteReport.

#include "link/hid/DeviceInfo.h"

#include <cstdint>
#include <functional>
#include <mutex>

namespace Hid {

class VirtualController;
class VirtualHidDevice;

class VirtualDevice {
public:
    // Starts unplugged.
    VirtualDevice(VirtualController &controller, const DeviceInfo &info);
    // Unplugs first.
    ~VirtualDevice();
    VirtualDevice(const VirtualDevice &) = delete;
    VirtualDevice &operator=(const VirtualDevice &) = delete;

    const DeviceInfo &Info() const { return FInfo; }

    // Each output report written to the device, report ID first, of the output report length.
    std::function<void(const uint8_t *report, int length)> OnOutputReport;

    // One input report, report ID first; it reaches both read paths. Dropped while unplugged.
    void PushInputReport(const uint8_t *report, int length);
    // The controller raises OnArrival and OnDeviceChange (through its dispatcher).
    void Plug();
    // The controller raises OnDeviceChange; reads waiting on the device return -1.
    void Unplug();
    bool IsPlugged() const;

private:
    friend class VirtualController;

    const DeviceInfo FInfo;
    mutable std::mutex FMutex; // guards the three below; taken after the controller's
    VirtualController *FController;
    VirtualHidDevice *FSession = nullptr;
    bool FPlugged = false;
};

} // namespace Hid
