#pragma once
// What the link needs of the platform's HID layer. Three backends implement it: hidapi
// with a udev monitor for real tools, in-process virtual devices (the simulator and
// tests), and a Unix-socket bridge to tools served by another process.
//
// Threads: every callback below runs on the GUI thread. Backends that read on their own
// threads queue the reports and hand them over through the IDispatcher, one wake-up per
// batch, without allocating per report.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Hid {

// Runs a function on the GUI thread later. The program posts through Qt's event loop;
// tests post into a queue they run by hand.
class IDispatcher {
public:
    virtual ~IDispatcher() = default;
    virtual void Post(std::function<void()> fn) = 0;
};

// One HID device. Owned by its controller; stays valid (answering reads and writes with
// failures once unplugged) until the controller's Release is called for it.
class IHidDevice {
public:
    virtual ~IHidDevice() = default;

    virtual uint16_t VendorID() const = 0;
    virtual uint16_t ProductID() const = 0;
    virtual QString ProductName() const = 0;
    virtual QString SerialNumber() const = 0;
    // Report lengths as HID capabilities give them: they count the report ID byte
    // (65 for a tool with 64-byte reports).
    virtual int InputReportLength() const = 0;
    virtual int OutputReportLength() const = 0;
    virtual bool IsPluggedIn() const = 0;

    // The exchange's own read path, separate from the delivery to the data handler;
    // every input report reaches both. FlushQueue drops what the exchange path holds.
    virtual bool FlushQueue() = 0;
    // Write one output report: data[0] is the report ID, length is OutputReportLength().
    virtual bool WriteReport(const uint8_t *data, int length) = 0;
    // Wait up to timeoutMs for the next input report of the exchange path and copy it,
    // report ID first, into buffer (at most length bytes). Returns the number of bytes,
    // 0 on timeout, -1 when the device is gone or failed.
    virtual int ReadReport(uint8_t *buffer, int length, int timeoutMs) = 0;
};

// Called on the GUI thread for each input report of a checked-out device, with the
// report ID split off: data points at the byte after it, size is the report length - 1.
using DataHandler = std::function<void(IHidDevice *device, uint8_t reportId, const uint8_t *data, uint16_t size)>;

class IHidController {
public:
    virtual ~IHidController() = default;

    // Every HID device known now, in the order first seen. A device that stays attached
    // is returned as the same object on every call.
    virtual std::vector<IHidDevice *> Enumerate() = 0;
    // Start delivering the device's input reports to OnData. false when it cannot be opened.
    virtual bool CheckOut(IHidDevice *device) = 0;
    // Stop delivery and free the device object; it must not be used afterwards.
    virtual void Release(IHidDevice *device) = 0;

    // A device arrived or went; the device list rescans when it hears this.
    std::function<void()> OnDeviceChange;
    // A device arrived (raised before OnDeviceChange for the same change).
    std::function<void()> OnArrival;
    // Input reports; unassigned means reports are dropped.
    DataHandler OnData;
};

} // namespace Hid
