#pragma once
// Fixed storage for input reports: capacity slots of reportLength bytes, allocated once.
// Not locked; its owners lock around it.
//
// When full, the oldest report is overwritten: the newest data matters most to both a
// live view and a waiting exchange, and a dropped streamed report shows up downstream as
// a gap in the tool's rolling counter.

#include <cstdint>
#include <vector>

namespace Hid {

class ReportRing {
public:
    ReportRing(int reportLength, int capacity);

    // Slot count sized to a byte budget, kept between a sensible floor and ceiling.
    static int CapacityFor(int reportLength, int byteBudget, int minSlots, int maxSlots);

    // false (and nothing stored) when length is not 1 to ReportLength().
    bool Push(const uint8_t *report, int length);
    // Copy the oldest report into buffer (at most size bytes) and remove it. Returns the
    // bytes copied, 0 when empty.
    int Pop(uint8_t *buffer, int size);
    void Clear();

    bool Empty() const { return FCount == 0; }
    int Count() const { return FCount; }
    int Capacity() const { return FCapacity; }
    int ReportLength() const { return FReportLength; }
    // Reports overwritten because the ring was full.
    uint64_t Dropped() const { return FDropped; }

private:
    int FReportLength;
    int FCapacity;
    std::vector<uint8_t> FData;
    std::vector<int> FLengths;
    int FHead = 0; // oldest
    int FCount = 0;
    uint64_t FDropped = 0;
};

} // namespace Hid
