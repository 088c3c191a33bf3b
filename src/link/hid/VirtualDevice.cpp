/*
 * Forwards a virtual device's Plug, Unplug and input to its controller and its current session.
 * The controller pointer is read under the device's own mutex, and the call is made after that
 * mutex is released, because the controller takes its own lock before the device's.
 */
#include "link/hid/VirtualDevice.h"

#include "link/hid/VirtualController.h"
#include "link/hid/VirtualHidDevice.h"

namespace Hid {

VirtualDevice::VirtualDevice(VirtualController &controller, const DeviceInfo &info)
    : FInfo(info)
    , FController(&controller)
{
    controller.Register(this);
}

VirtualDevice::~VirtualDevice()
{
    VirtualController *controller;
    {
        std::lock_guard lock(FMutex);
        controller = FController;
    }
    if (controller) {
        controller->Unplug(*this);
        controller->Unregister(this);
    }
}

void VirtualDevice::PushInputReport(const uint8_t *report, int length)
{
    // Holding FMutex keeps the controller from clearing or replacing FSession while the report is
    // delivered.
    std::lock_guard lock(FMutex);
    if (FSession)
        FSession->DeliverInput(report, length);
}

void VirtualDevice::Plug()
{
    VirtualController *controller;
    {
        std::lock_guard lock(FMutex);
        controller = FController;
    }
    if (controller)
        controller->Plug(*this);
}

void VirtualDevice::Unplug()
{
    VirtualController *controller;
    {
        std::lock_guard lock(FMutex);
        controller = FController;
    }
    if (controller)
        controller->Unplug(*this);
}

bool VirtualDevice::IsPlugged() const
{
    std::lock_guard lock(FMutex);
    return FPlugged;
}

} // namespace Hid
