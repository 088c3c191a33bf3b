/*
 * Hands reports to one waiting reader. Push fills the ring and wakes a waiter, Read waits on
 * FArrived, and Close wakes every waiter.
 */
#include "link/hid/ExchangeQueue.h"

#include <chrono>

namespace Hid {

ExchangeQueue::ExchangeQueue(int reportLength, int capacity)
    : FRing(reportLength, capacity)
{
}

void ExchangeQueue::Push(const uint8_t *report, int length)
{
    {
        std::lock_guard lock(FMutex);
        if (FClosed || !FRing.Push(report, length))
            return;
    }
    FArrived.notify_one();
}

int ExchangeQueue::Read(uint8_t *buffer, int size, int timeoutMs)
{
    std::unique_lock lock(FMutex);
    const auto ready = [this] { return FClosed || !FRing.Empty(); };
    if (timeoutMs < 0)
        FArrived.wait(lock, ready);
    else
        FArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    // Queued reports come out before the closure is reported, so -1 appears only once the ring is
    // empty. A return of 0 means the time limit ran out with nothing queued.
    if (!FRing.Empty())
        return FRing.Pop(buffer, size);
    return FClosed ? -1 : 0;
}

void ExchangeQueue::Flush()
{
    std::lock_guard lock(FMutex);
    FRing.Clear();
}

void ExchangeQueue::Close()
{
    {
        std::lock_guard lock(FMutex);
        FClosed = true;
    }
    FArrived.notify_all();
}

bool ExchangeQueue::IsClosed() const
{
    std::lock_guard lock(FMutex);
    return FClosed;
}

uint64_t ExchangeQueue::Dropped() const
{
    std::lock_guard lock(FMutex);
    return FRing.Dropped();
}

} // namespace Hid
