#pragma once
// A tool attached through the tool socket, under the device number its server gave it.

#include "link/hid/QueuedDevice.h"

namespace Hid {

class SocketController;

class SocketDevice final : public QueuedDevice {
public:
    SocketDevice(SocketController &controller, uint8_t number, const DeviceInfo &info);

    // Sends one Output frame carrying the whole output report.
    bool WriteReport(const uint8_t *data, int length) override;
    uint8_t Number() const { return FNumber; }

private:
    SocketController &FController;
    const uint8_t FNumber;
};

} // namespace Hid
