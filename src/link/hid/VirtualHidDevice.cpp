/*
 * A listed session for one plug-in of a virtual device. Writing passes the whole output report to
 * the hardware's handler, and Disconnect cuts the link so that later writes fail.
 */
#include "link/hid/VirtualHidDevice.h"

#include "link/hid/VirtualDevice.h"

namespace Hid {

VirtualHidDevice::VirtualHidDevice(const DeviceInfo &info, VirtualDevice *hardware)
    : QueuedDevice(info)
    , FHardware(hardware)
{
}

bool VirtualHidDevice::WriteReport(const uint8_t *data, int length)
{
    VirtualDevice *hardware = FHardware.load();
    if (!hardware || !IsPluggedIn())
        return false;
    const uint8_t *report = WholeOutputReport(data, length);
    if (!report)
        return false;
    if (hardware->OnOutputReport)
        hardware->OnOutputReport(report, OutputReportLength());
    return true;
}

void VirtualHidDevice::Disconnect()
{
    FHardware.store(nullptr);
    MarkUnplugged();
}

} // namespace Hid
