/*
 * Reports sit in one flat buffer, with slot i at i times the report length and each slot's real
 * length kept beside it. FHead is the oldest slot, and the next free slot is (FHead + FCount)
 * modulo the capacity.
 */
#include "link/hid/ReportRing.h"

#include <algorithm>
#include <cstring>

namespace Hid {

ReportRing::ReportRing(int reportLength, int capacity)
    : FReportLength(std::max(reportLength, 1))
    , FCapacity(std::max(capacity, 1))
    , FData(static_cast<size_t>(FReportLength) * static_cast<size_t>(FCapacity))
    , FLengths(static_cast<size_t>(FCapacity))
{
}

int ReportRing::CapacityFor(int reportLength, int byteBudget, int minSlots, int maxSlots)
{
    return std::clamp(byteBudget / std::max(reportLength, 1), minSlots, maxSlots);
}

bool ReportRing::Push(const uint8_t *report, int length)
{
    if (!report || length < 1 || length > FReportLength)
        return false;
    // When full, the oldest report is dropped by moving the head on, and the new report takes its
    // slot. For example, capacity 4, head 2, count 4 becomes head 3, count 3, giving slot (3 + 3)
    // % 4 = 2.
    if (FCount == FCapacity) {
        FHead = (FHead + 1) % FCapacity;
        --FCount;
        ++FDropped;
    }
    const int slot = (FHead + FCount) % FCapacity;
    std::memcpy(&FData[static_cast<size_t>(slot) * FReportLength], report, static_cast<size_t>(length));
    FLengths[static_cast<size_t>(slot)] = length;
    ++FCount;
    return true;
}

int ReportRing::Pop(uint8_t *buffer, int size)
{
    if (FCount == 0)
        return 0;
    // A short buffer gets only the first size bytes, but the whole report is still removed.
    const int n = std::min(FLengths[static_cast<size_t>(FHead)], std::max(size, 0));
    if (n > 0)
        std::memcpy(buffer, &FData[static_cast<size_t>(FHead) * FReportLength], static_cast<size_t>(n));
    FHead = (FHead + 1) % FCapacity;
    --FCount;
    return n;
}

void ReportRing::Clear()
{
    FHead = 0;
    FCount = 0;
}

} // namespace Hid
