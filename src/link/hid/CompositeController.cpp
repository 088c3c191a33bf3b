/*
 * Merges several IHidController parts behind one controller. Add rebinds each part's events to
 * forwarders, Enumerate records in FOwners which part listed each device, and CheckOut and Release
 * are routed to that part.
 */
#include "link/hid/CompositeController.h"

namespace Hid {

CompositeController::~CompositeController()
{
    // The parts go first; a device they still own must not be touched after that.
    FOwners.clear();
    FParts.clear();
}

// The forwarders read this controller's handlers at call time, so handlers assigned after Add
// still receive events. A null part is ignored.
void CompositeController::Add(std::unique_ptr<IHidController> part)
{
    if (!part)
        return;
    part->OnArrival = [this] {
        if (OnArrival)
            OnArrival();
    };
    part->OnDeviceChange = [this] {
        if (OnDeviceChange)
            OnDeviceChange();
    };
    part->OnData = [this](IHidDevice *device, uint8_t reportId, const uint8_t *data, uint16_t size) {
        if (OnData)
            OnData(device, reportId, data, size);
    };
    FParts.push_back(std::move(part));
}

std::vector<IHidDevice *> CompositeController::Enumerate()
{
    std::vector<IHidDevice *> result;
    for (auto &part : FParts) {
        for (IHidDevice *device : part->Enumerate()) {
            FOwners[device] = part.get();
            result.push_back(device);
        }
    }
    return result;
}

IHidController *CompositeController::OwnerOf(IHidDevice *device) const
{
    auto it = FOwners.find(device);
    return it == FOwners.end() ? nullptr : it->second;
}

bool CompositeController::CheckOut(IHidDevice *device)
{
    IHidController *owner = OwnerOf(device);
    return owner && owner->CheckOut(device);
}

// The entry is erased before the part frees the device, so FOwners never keeps a freed pointer. An
// unknown device does nothing.
void CompositeController::Release(IHidDevice *device)
{
    if (IHidController *owner = OwnerOf(device)) {
        FOwners.erase(device);
        owner->Release(device);
    }
}

} // namespace Hid
