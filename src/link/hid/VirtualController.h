#pragma once
// The controller of in-process virtual devices (see VirtualDevice).

#include "link/hid/ChangeNotifier.h"
#include "link/hid/HidBackend.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Hid {

class VirtualDevice;
class VirtualHidDevice;

class VirtualController final : public IHidController {
public:
    explicit VirtualController(IDispatcher &dispatcher);
    // Virtual devices still alive are cut loose: they stay usable but reach nothing.
    ~VirtualController() override;

    std::vector<IHidDevice *> Enumerate() override;
    bool CheckOut(IHidDevice *device) override;
    void Release(IHidDevice *device) override;

private:
    friend class VirtualDevice;
    void Register(VirtualDevice *hardware);
    void Unregister(VirtualDevice *hardware);
    void Plug(VirtualDevice &hardware);
    void Unplug(VirtualDevice &hardware);
    // With FMutex held: a new listed device for plugged-in hardware.
    VirtualHidDevice *NewSession(VirtualDevice &hardware);
    // With FMutex held: the owned device object, or end().
    std::vector<std::unique_ptr<VirtualHidDevice>>::iterator Find(IHidDevice *device);

    ChangeNotifier FNotifier;
    std::mutex FMutex;
    std::vector<VirtualDevice *> FHardware;
    // Every device object not yet released, in the order first seen.
    std::vector<std::unique_ptr<VirtualHidDevice>> FDevices;
};

} // namespace Hid
