/*
 * Sends a socket device's output reports as Output frames through its controller, refusing once
 * the device is marked unplugged or when WholeOutputReport yields no report.
 */
#include "link/hid/SocketDevice.h"

#include "link/hid/SocketController.h"

namespace Hid {

SocketDevice::SocketDevice(SocketController &controller, uint8_t number, const DeviceInfo &info)
    : QueuedDevice(info)
    , FController(controller)
    , FNumber(number)
{
}

bool SocketDevice::WriteReport(const uint8_t *data, int length)
{
    if (!IsPluggedIn())
        return false;
    const uint8_t *report = WholeOutputReport(data, length);
    return report && FController.SendOutput(*this, report, OutputReportLength());
}

} // namespace Hid
