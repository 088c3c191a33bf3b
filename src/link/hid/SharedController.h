#pragma once
// A virtual controller as one part of the device list's controller, shared with whoever
// plugs devices into it (the simulator, a recorded session played back), so that neither
// has to outlive the other. Forwards every call and event.

#include "link/hid/HidBackend.h"
#include "link/hid/VirtualController.h"

#include <memory>

namespace Hid {

class SharedController final : public IHidController {
public:
    explicit SharedController(std::shared_ptr<VirtualController> inner);
    ~SharedController() override;

    std::vector<IHidDevice *> Enumerate() override { return FInner->Enumerate(); }
    bool CheckOut(IHidDevice *device) override { return FInner->CheckOut(device); }
    void Release(IHidDevice *device) override { FInner->Release(device); }

private:
    std::shared_ptr<VirtualController> FInner;
};

} // namespace Hid
