#pragma once
// The exchange's own read path of a device: a reader thread pushes every input report,
// the exchange waits for the next one with a time limit. Closing it (the device went)
// wakes a waiting reader at once; reports that arrived before still read, so a tool that
// answers and then leaves the bus (soft reset, firmware-update mode) is heard.

#include "link/hid/ReportRing.h"

#include <condition_variable>
#include <mutex>

namespace Hid {

class ExchangeQueue {
public:
    ExchangeQueue(int reportLength, int capacity);

    // Any thread. Ignored once closed.
    void Push(const uint8_t *report, int length);
    // Wait up to timeoutMs (negative: no limit) for the next report and copy it into
    // buffer (at most size bytes). Returns the bytes copied, 0 on timeout, -1 once closed
    // and emptied.
    // The wait is for data, not a delay, so it runs on the steady system clock.
    int Read(uint8_t *buffer, int size, int timeoutMs);
    void Flush();
    void Close();
    bool IsClosed() const;
    uint64_t Dropped() const;

private:
    mutable std::mutex FMutex;
    std::condition_variable FArrived;
    ReportRing FRing;
    bool FClosed = false;
};

} // namespace Hid
