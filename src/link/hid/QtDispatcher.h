#pragma once
// Runs posted functions on the thread that created the dispatcher (the GUI thread),
// through Qt's event loop with one queued call per post.
//
// Paced: a fast tool posts a few hundred times a second, and each post would wake the
// GUI thread on its own. While paced, posts only wait in a list, and the owner runs them
// from a clock it already has (the live view's frames) with RunPosted. Pacing ends with
// SetPaced(false), which queues what waits, in order, ahead of later posts.

#include "link/hid/HidBackend.h"

#include <QObject>

#include <mutex>
#include <vector>

namespace Hid {

class QtDispatcher final : public IDispatcher {
public:
    // Create on the GUI thread: the posted functions run on the creating thread.
    QtDispatcher();
    // Functions still queued when the dispatcher goes are dropped.
    ~QtDispatcher() override = default;

    // Any thread.
    void Post(std::function<void()> fn) override;

    // GUI thread.
    void SetPaced(bool On);
    bool IsPaced() const;
    // Runs the functions waiting while paced (those they post wait for the next call).
    void RunPosted();

private:
    void Queue(std::function<void()> fn);

    QObject FTarget;
    mutable std::mutex FMutex;
    bool FPaced = false;
    std::vector<std::function<void()>> FWaiting;
};

} // namespace Hid
