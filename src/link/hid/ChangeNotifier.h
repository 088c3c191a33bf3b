#pragma once
// Raises a controller's OnArrival and OnDeviceChange on the GUI thread, posted through
// the dispatcher from whichever thread saw the change. A post still queued when the
// controller is destroyed does nothing.

#include "link/hid/HidBackend.h"

#include <memory>

namespace Hid {

class ChangeNotifier {
public:
    ChangeNotifier(IDispatcher &dispatcher, IHidController &controller);
    ~ChangeNotifier();
    ChangeNotifier(const ChangeNotifier &) = delete;
    ChangeNotifier &operator=(const ChangeNotifier &) = delete;

    // Any thread. With arrival, OnArrival is raised before OnDeviceChange.
    void Post(bool arrival);
    IDispatcher &Dispatcher() const { return FDispatcher; }

private:
    IDispatcher &FDispatcher;
    std::shared_ptr<IHidController *> FAlive;
};

} // namespace Hid
