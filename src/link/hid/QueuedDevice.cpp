#include "link/hid/QueuedDevice.h"

#include <algorithm>
#include <cstring>

namespace Hid {

namespace {
// About a second of a fast tool's stream may wait for a busy GUI thread; the exchange
// path only needs the reports that arrive during one exchange.
constexpr int DeliveryBudget = 256 * 1024;
constexpr int ExchangeBudget = 16 * 1024;

DeviceInfo Sanitised(DeviceInfo info)
{
    info.InputReportLength = std::clamp(info.InputReportLength, 1, MaxReportLength);
    info.OutputReportLength = std::clamp(info.OutputReportLength, 1, MaxReportLength);
    return info;
}
} // namespace

QueuedDevice::QueuedDevice(const DeviceInfo &info)
    : FInfo(Sanitised(info))
    , FExchange(FInfo.InputReportLength, ReportRing::CapacityFor(FInfo.InputReportLength, ExchangeBudget, 16, 256))
    , FOutput(static_cast<size_t>(FInfo.OutputReportLength))
{
}

QueuedDevice::~QueuedDevice()
{
    StopDelivery();
}

bool QueuedDevice::FlushQueue()
{
    FExchange.Flush();
    return true;
}

int QueuedDevice::ReadReport(uint8_t *buffer, int length, int timeoutMs)
{
    if (!buffer || length < 1)
        return -1;
    return FExchange.Read(buffer, length, timeoutMs);
}

void QueuedDevice::DeliverInput(const uint8_t *report, int length)
{
    if (!FPlugged.load() || !report || length < 1 || length > FInfo.InputReportLength)
        return;
    FExchange.Push(report, length);
    if (DeliveryQueue *delivery = FDelivery.load())
        delivery->Push(report, length);
}

void QueuedDevice::MarkUnplugged()
{
    FPlugged.store(false);
    FExchange.Close();
}

void QueuedDevice::StartDelivery(IDispatcher &dispatcher, IHidController &owner)
{
    if (FDeliveryOwner)
        return;
    const int capacity = ReportRing::CapacityFor(FInfo.InputReportLength, DeliveryBudget, 64, 4096);
    FDeliveryOwner = DeliveryQueue::Create(dispatcher, FInfo.InputReportLength, capacity,
        [this, &owner](const uint8_t *report, int length) {
            if (owner.OnData)
                owner.OnData(this, report[0], report + 1, static_cast<uint16_t>(length - 1));
        });
    FDelivery.store(FDeliveryOwner.get());
}

void QueuedDevice::StopDelivery()
{
    // The queue object stays until the device goes, so a reader thread that has just
    // loaded the pointer never touches freed memory.
    if (FDeliveryOwner)
        FDeliveryOwner->Close();
}

uint64_t QueuedDevice::DroppedReports() const
{
    return FExchange.Dropped() + (FDeliveryOwner ? FDeliveryOwner->Dropped() : 0);
}

const uint8_t *QueuedDevice::WholeOutputReport(const uint8_t *data, int length)
{
    if (!data || length < 1 || length > FInfo.OutputReportLength)
        return nullptr;
    if (length == FInfo.OutputReportLength)
        return data;
    std::memcpy(FOutput.data(), data, static_cast<size_t>(length));
    std::fill(FOutput.begin() + length, FOutput.end(), uint8_t{0});
    return FOutput.data();
}

} // namespace Hid
