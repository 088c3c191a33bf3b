#pragma once
// What the controller lists for one plug-in of a VirtualDevice. A new object each time
// the virtual device is plugged in, as a real tool gets a new handle on every plug.

#include "link/hid/QueuedDevice.h"

#include <atomic>

namespace Hid {

class VirtualDevice;

class VirtualHidDevice final : public QueuedDevice {
public:
    VirtualHidDevice(const DeviceInfo &info, VirtualDevice *hardware);

    // Hands the whole output report to the virtual device's handler, on this thread.
    bool WriteReport(const uint8_t *data, int length) override;

    VirtualDevice *Hardware() const { return FHardware.load(); }
    // The virtual device was unplugged or destroyed.
    void Disconnect();

private:
    std::atomic<VirtualDevice *> FHardware;
};

} // namespace Hid
