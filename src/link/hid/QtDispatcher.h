#pragma once
// Runs posted functions on the thread that created the dispatcher (the GUI thread),
// through Qt's event loop with one queued call per post.

#include "link/hid/HidBackend.h"

#include <QObject>

namespace Hid {

class QtDispatcher final : public IDispatcher {
public:
    // Create on the GUI thread: the posted functions run on the creating thread.
    QtDispatcher();
    // Functions still queued when the dispatcher goes are dropped.
    ~QtDispatcher() override = default;

    void Post(std::function<void()> fn) override;

private:
    QObject FTarget;
};

} // namespace Hid
