/*
 * Binds the inner controller's three callbacks to this wrapper's current handlers, read at each
 * call. They are cleared on destruction, so a longer-lived inner controller never calls into a
 * destroyed wrapper.
 */
#include "link/hid/SharedController.h"

namespace Hid {

SharedController::SharedController(std::shared_ptr<VirtualController> inner) : FInner(std::move(inner))
{
    FInner->OnArrival = [this] {
        if (OnArrival)
            OnArrival();
    };
    FInner->OnDeviceChange = [this] {
        if (OnDeviceChange)
            OnDeviceChange();
    };
    FInner->OnData = [this](IHidDevice *device, uint8_t reportId, const uint8_t *data, uint16_t size) {
        if (OnData)
            OnData(device, reportId, data, size);
    };
}

SharedController::~SharedController()
{
    FInner->OnArrival = nullptr;
    FInner->OnDeviceChange = nullptr;
    FInner->OnData = nullptr;
}

} // namespace Hid
