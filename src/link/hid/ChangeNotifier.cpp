#include "link/hid/ChangeNotifier.h"

namespace Hid {

ChangeNotifier::ChangeNotifier(IDispatcher &dispatcher, IHidController &controller)
    : FDispatcher(dispatcher)
    , FAlive(std::make_shared<IHidController *>(&controller))
{
}

ChangeNotifier::~ChangeNotifier() = default;

void ChangeNotifier::Post(bool arrival)
{
    // Runs on the GUI thread, where the controller is also destroyed; holding no
    // reference lets a handler destroy it and the check below notice.
    FDispatcher.Post([weak = std::weak_ptr<IHidController *>(FAlive), arrival] {
        const auto controller = [&weak]() -> IHidController * {
            auto alive = weak.lock();
            return alive ? *alive : nullptr;
        };
        if (arrival && controller() && controller()->OnArrival)
            controller()->OnArrival();
        if (controller() && controller()->OnDeviceChange)
            controller()->OnDeviceChange();
    });
}

} // namespace Hid
