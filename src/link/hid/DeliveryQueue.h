#pragma once
// Carries a device's input reports from its reader thread to the GUI thread. Reports
// wait in a fixed ring (nothing allocated per report); the first report of a batch posts
// one wake-up through the dispatcher, and that wake-up hands every queued report to the
// sink. While a wake-up is pending, further reports only join the batch.
//
// Full ring: the oldest queued report is overwritten and counted in Dropped(); delivery
// carries on, and the gap shows up downstream in the tool's rolling counter.

#include "link/hid/HidBackend.h"
#include "link/hid/ReportRing.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Hid {

class DeliveryQueue : public std::enable_shared_from_this<DeliveryQueue> {
public:
    // Called on the GUI thread with each report, report ID first.
    using Sink = std::function<void(const uint8_t *report, int length)>;

    // Shared so that a wake-up still queued in the dispatcher can tell the queue has gone.
    static std::shared_ptr<DeliveryQueue> Create(IDispatcher &dispatcher, int reportLength, int capacity, Sink sink);

    // Any thread.
    void Push(const uint8_t *report, int length);
    // GUI thread: nothing more reaches the sink, not even reports already queued.
    void Close();
    uint64_t Dropped() const;

    DeliveryQueue(IDispatcher &dispatcher, int reportLength, int capacity, Sink sink);

private:
    void Wake();
    void Drain();

    IDispatcher &FDispatcher;
    Sink FSink;
    mutable std::mutex FMutex;
    ReportRing FRing;
    bool FWakePending = false;
    bool FClosed = false;
    std::vector<uint8_t> FDrainBuffer;
};

} // namespace Hid
