/*
 * Each post goes either straight to Qt's event loop as a queued call on FTarget or, while paced,
 * into FWaiting. RunPosted drains FWaiting, and SetPaced(false) queues it in order.
 */
#include "link/hid/QtDispatcher.h"

#include <QMetaObject>

namespace Hid {

QtDispatcher::QtDispatcher() = default;

void QtDispatcher::Queue(std::function<void()> fn)
{
    QMetaObject::invokeMethod(&FTarget, std::move(fn), Qt::QueuedConnection);
}

void QtDispatcher::Post(std::function<void()> fn)
{
    std::lock_guard lock(FMutex);
    if (FPaced)
        FWaiting.push_back(std::move(fn));
    else
        Queue(std::move(fn));
}

void QtDispatcher::SetPaced(bool On)
{
    std::lock_guard lock(FMutex);
    if (FPaced == On)
        return;
    FPaced = On;
    if (On)
        return;
    // Queued under the lock, so that no post made meanwhile overtakes them.
    for (auto &fn : FWaiting)
        Queue(std::move(fn));
    FWaiting.clear();
}

bool QtDispatcher::IsPaced() const
{
    std::lock_guard lock(FMutex);
    return FPaced;
}

void QtDispatcher::RunPosted()
{
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(FMutex);
        // Taken out under the lock and run unlocked, so a function that posts again lands in
        // FWaiting for the next call.
        batch.swap(FWaiting);
    }
    for (auto &fn : batch)
        fn();
}

} // namespace Hid
