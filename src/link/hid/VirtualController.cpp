/*
 * Keeps the virtual devices registered with it and the device objects it lists for them. Plugging
 * creates a new VirtualHidDevice session and posts an arrival. Unplugging marks that session
 * unplugged but leaves it listed until Release removes it. Locks are taken in one order, the
 * controller's FMutex first and then a hardware FMutex, and change notifications are posted only
 * after FMutex is released.
 */
#include "link/hid/VirtualController.h"

#include "link/hid/VirtualDevice.h"
#include "link/hid/VirtualHidDevice.h"

#include <algorithm>

namespace Hid {

VirtualController::VirtualController(IDispatcher &dispatcher)
    : FNotifier(dispatcher, *this)
{
}

VirtualController::~VirtualController()
{
    // Clearing each hardware's controller pointer makes its later Plug, Unplug and destructor skip
    // this controller; disconnecting the sessions makes their writes fail.
    std::lock_guard lock(FMutex);
    for (VirtualDevice *hardware : FHardware) {
        std::lock_guard hwLock(hardware->FMutex);
        hardware->FController = nullptr;
        hardware->FSession = nullptr;
        hardware->FPlugged = false;
    }
    for (auto &device : FDevices)
        device->Disconnect();
}

void VirtualController::Register(VirtualDevice *hardware)
{
    std::lock_guard lock(FMutex);
    FHardware.push_back(hardware);
}

void VirtualController::Unregister(VirtualDevice *hardware)
{
    std::lock_guard lock(FMutex);
    std::erase(FHardware, hardware);
    // Sessions stay in FDevices until they are released; only their link to the hardware is cut.
    for (auto &device : FDevices)
        if (device->Hardware() == hardware)
            device->Disconnect();
}

VirtualHidDevice *VirtualController::NewSession(VirtualDevice &hardware)
{
    FDevices.push_back(std::make_unique<VirtualHidDevice>(hardware.Info(), &hardware));
    VirtualHidDevice *session = FDevices.back().get();
    std::lock_guard hwLock(hardware.FMutex);
    hardware.FSession = session;
    return session;
}

void VirtualController::Plug(VirtualDevice &hardware)
{
    {
        std::lock_guard lock(FMutex);
        {
            std::lock_guard hwLock(hardware.FMutex);
            // A second Plug while already plugged returns without creating a session or posting a
            // notification.
            if (hardware.FPlugged)
                return;
            hardware.FPlugged = true;
        }
        NewSession(hardware);
    }
    FNotifier.Post(true);
}

void VirtualController::Unplug(VirtualDevice &hardware)
{
    {
        std::lock_guard lock(FMutex);
        VirtualHidDevice *session;
        {
            std::lock_guard hwLock(hardware.FMutex);
            if (!hardware.FPlugged)
                return;
            hardware.FPlugged = false;
            // The session can be null when its listed object was released while the hardware was
            // still plugged.
            session = hardware.FSession;
            hardware.FSession = nullptr;
        }
        if (session)
            session->Disconnect();
    }
    FNotifier.Post(false);
}

std::vector<std::unique_ptr<VirtualHidDevice>>::iterator VirtualController::Find(IHidDevice *device)
{
    return std::find_if(FDevices.begin(), FDevices.end(), [device](const auto &d) { return d.get() == device; });
}

std::vector<IHidDevice *> VirtualController::Enumerate()
{
    std::lock_guard lock(FMutex);
    // Hardware still plugged in whose device object was released gets a new one.
    for (VirtualDevice *hardware : FHardware) {
        bool orphan;
        {
            std::lock_guard hwLock(hardware->FMutex);
            orphan = hardware->FPlugged && !hardware->FSession;
        }
        if (orphan)
            NewSession(*hardware);
    }
    std::vector<IHidDevice *> result;
    // Unplugged sessions that are still waiting for Release are left out.
    for (auto &device : FDevices)
        if (device->IsPluggedIn())
            result.push_back(device.get());
    return result;
}

bool VirtualController::CheckOut(IHidDevice *device)
{
    std::lock_guard lock(FMutex);
    auto it = Find(device);
    // An unknown device and an unplugged one are both refused.
    if (it == FDevices.end() || !(*it)->IsPluggedIn())
        return false;
    (*it)->StartDelivery(FNotifier.Dispatcher(), *this);
    return true;
}

void VirtualController::Release(IHidDevice *device)
{
    // Declared outside the locked block, so the object is destroyed only after FMutex is released.
    std::unique_ptr<VirtualHidDevice> released;
    {
        std::lock_guard lock(FMutex);
        auto it = Find(device);
        if (it == FDevices.end())
            return;
        released = std::move(*it);
        FDevices.erase(it);
        if (VirtualDevice *hardware = released->Hardware()) {
            std::lock_guard hwLock(hardware->FMutex);
            // The hardware may already hold a newer session, so the pointer is cleared only when
            // it points to the released one; this lets Enumerate create a replacement while the
            // hardware stays plugged.
            if (hardware->FSession == released.get())
                hardware->FSession = nullptr;
        }
        released->StopDelivery();
    }
}

} // namespace Hid
