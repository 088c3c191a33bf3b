/*
 * Queues reports under FMutex and delivers them through the dispatcher. Push posts a wake-up only
 * when none is pending, Drain hands queued reports to the sink, and Close stops both.
 */
#include "link/hid/DeliveryQueue.h"

namespace Hid {

std::shared_ptr<DeliveryQueue> DeliveryQueue::Create(IDispatcher &dispatcher, int reportLength, int capacity, Sink sink)
{
    return std::make_shared<DeliveryQueue>(dispatcher, reportLength, capacity, std::move(sink));
}

DeliveryQueue::DeliveryQueue(IDispatcher &dispatcher, int reportLength, int capacity, Sink sink)
    : FDispatcher(dispatcher)
    , FSink(std::move(sink))
    , FRing(reportLength, capacity)
    , FDrainBuffer(static_cast<size_t>(FRing.ReportLength()))
{
}

void DeliveryQueue::Push(const uint8_t *report, int length)
{
    {
        std::lock_guard lock(FMutex);
        // A report the ring refuses posts nothing. Neither does a report that arrives while a
        // wake-up is queued, because the pending Drain will pick it up.
        if (FClosed || !FRing.Push(report, length) || FWakePending)
            return;
        FWakePending = true;
    }
    Wake();
}

void DeliveryQueue::Wake()
{
    // The weak pointer lets a queued wake-up outlive the queue and then do nothing.
    FDispatcher.Post([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->Drain();
    });
}

void DeliveryQueue::Drain()
{
    // One wake-up hands over at most one ring's worth, so that a source pushing as fast
    // as the GUI consumes cannot hold the GUI thread here for ever.
    for (int n = FRing.Capacity(); n > 0; --n) {
        int length;
        {
            std::lock_guard lock(FMutex);
            if (FClosed)
                return;
            length = FRing.Pop(FDrainBuffer.data(), static_cast<int>(FDrainBuffer.size()));
            if (length == 0) {
                FWakePending = false;
                return;
            }
        }
        // The sink runs outside the lock, so it may call Push or Close without deadlocking on
        // FMutex. For example, with capacity 8, 20 queued reports and nothing pushed meanwhile,
        // delivery takes three wake-ups of 8, 8 and 4.
        if (FSink)
            FSink(FDrainBuffer.data(), length);
    }
    {
        std::lock_guard lock(FMutex);
        if (FClosed || FRing.Empty()) {
            FWakePending = false;
            return;
        }
    }
    Wake();
}

void DeliveryQueue::Close()
{
    std::lock_guard lock(FMutex);
    FClosed = true;
    FRing.Clear();
}

uint64_t DeliveryQueue::Dropped() const
{
    std::lock_guard lock(FMutex);
    return FRing.Dropped();
}

} // namespace Hid
