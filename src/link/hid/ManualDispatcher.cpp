/*
 * Posted functions wait in one queue under a mutex and run only when the test calls RunPending or
 * RunAll. Post wakes any WaitPending caller through the condition variable, and the post count
 * keeps growing as the queue drains.
 */
#include "link/hid/ManualDispatcher.h"

#include <chrono>

namespace Hid {

void ManualDispatcher::Post(std::function<void()> fn)
{
    {
        std::lock_guard lock(FMutex);
        FQueue.push_back(std::move(fn));
        ++FPostCount;
    }
    FPosted.notify_all();
}

int ManualDispatcher::RunPending()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(FMutex);
        // The queue is swapped out under the lock and run unlocked, so a function that posts again
        // neither deadlocks nor runs in this batch.
        batch.swap(FQueue);
    }
    for (auto &fn : batch)
        fn();
    return static_cast<int>(batch.size());
}

int ManualDispatcher::RunAll()
{
    int total = 0;
    while (int n = RunPending())
        total += n;
    return total;
}

bool ManualDispatcher::WaitPending(int timeoutMs)
{
    std::unique_lock lock(FMutex);
    return FPosted.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !FQueue.empty(); });
}

int ManualDispatcher::PendingCount() const
{
    std::lock_guard lock(FMutex);
    return static_cast<int>(FQueue.size());
}

long long ManualDispatcher::PostCount() const
{
    std::lock_guard lock(FMutex);
    return FPostCount;
}

} // namespace Hid
