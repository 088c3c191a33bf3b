#pragma once
// Several controllers seen as one: the program lists real tools and a simulated tool side
// by side. Devices keep belonging to the controller that made them; every event of every
// part is forwarded.

#include "link/hid/HidBackend.h"

#include <map>
#include <memory>
#include <vector>

namespace Hid {

class CompositeController final : public IHidController {
public:
    CompositeController() = default;
    ~CompositeController() override;

    // Takes the part over; its events are rebound to this controller's.
    void Add(std::unique_ptr<IHidController> part);

    // The parts' devices, part by part in the order they were added.
    std::vector<IHidDevice *> Enumerate() override;
    bool CheckOut(IHidDevice *device) override;
    void Release(IHidDevice *device) override;

private:
    IHidController *OwnerOf(IHidDevice *device) const;

    std::vector<std::unique_ptr<IHidController>> FParts;
    // Every device a part has listed and that was not released yet.
    std::map<IHidDevice *, IHidController *> FOwners;
};

} // namespace Hid
