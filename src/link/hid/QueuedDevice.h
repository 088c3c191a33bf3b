#pragma once
// The part every backend's device shares: identity, the plugged state, and the two read
// paths. A backend feeds each input report to DeliverInput, which puts it on both the
// exchange's queue and, once the device is checked out, the delivery to the GUI thread.

#include "link/hid/DeliveryQueue.h"
#include "link/hid/DeviceInfo.h"
#include "link/hid/ExchangeQueue.h"
#include "link/hid/HidBackend.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Hid {

class QueuedDevice : public IHidDevice {
public:
    explicit QueuedDevice(const DeviceInfo &info);
    ~QueuedDevice() override;

    uint16_t VendorID() const override { return FInfo.VendorID; }
    uint16_t ProductID() const override { return FInfo.ProductID; }
    QString ProductName() const override { return FInfo.Product; }
    QString SerialNumber() const override { return FInfo.Serial; }
    int InputReportLength() const override { return FInfo.InputReportLength; }
    int OutputReportLength() const override { return FInfo.OutputReportLength; }
    bool IsPluggedIn() const override { return FPlugged.load(); }

    // Succeeds whether or not the device is still there: a gone device shows in the
    // write and the read that follow.
    bool FlushQueue() override;
    int ReadReport(uint8_t *buffer, int length, int timeoutMs) override;

    // Any thread: one input report, report ID first. Ignored once unplugged, and when its
    // length is not 1 to InputReportLength().
    void DeliverInput(const uint8_t *report, int length);
    // Any thread: the device went. A waiting ReadReport returns -1 at once; reports that
    // arrived before are still read first.
    void MarkUnplugged();

    // GUI thread: begin handing input reports to owner.OnData (read at each report, so
    // the owner may rebind it). Idempotent.
    void StartDelivery(IDispatcher &dispatcher, IHidController &owner);
    // GUI thread: no further OnData calls for this device.
    void StopDelivery();
    bool IsCheckedOut() const { return FDelivery.load() != nullptr; }
    // Reports lost because a queue was full.
    uint64_t DroppedReports() const;

protected:
    // GUI thread: the report to send, padded with zeros to the output report length;
    // nullptr when length is not 1 to OutputReportLength().
    const uint8_t *WholeOutputReport(const uint8_t *data, int length);
    const DeviceInfo &Info() const { return FInfo; }

private:
    DeviceInfo FInfo;
    std::atomic<bool> FPlugged{true};
    ExchangeQueue FExchange;
    std::shared_ptr<DeliveryQueue> FDeliveryOwner;
    std::atomic<DeliveryQueue *> FDelivery{nullptr};
    std::vector<uint8_t> FOutput;
};

} // namespace Hid
