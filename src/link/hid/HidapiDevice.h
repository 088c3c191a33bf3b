#pragma once
// A hidraw device opened through hidapi. Checking it out opens two handles: a reader
// thread owns one and feeds both read paths; the GUI thread writes through the other.
// hidapi keeps per-handle state that is not safe to share between threads, and hidraw
// hands every report to every open handle, so the write handle's own copies are ignored.

#include "link/hid/QueuedDevice.h"

#include <QString>
#include <atomic>
#include <functional>
#include <thread>

struct hid_device_;

namespace Hid {

class HidapiDevice final : public QueuedDevice {
public:
    // numbered: the device numbers its reports (hidraw then reads them with their ID).
    HidapiDevice(const QString &path, const DeviceInfo &info, bool numbered);
    // Stops the reader and closes both handles.
    ~HidapiDevice() override;

    const QString &Path() const { return FPath; }

    // GUI thread: open both handles and start the reader. onGone is called on the reader
    // thread when a read fails (the device went).
    bool Open(std::function<void()> onGone);
    bool WriteReport(const uint8_t *data, int length) override;

private:
    void ReadLoop();
    void Close();

    const QString FPath;
    const bool FNumbered;
    hid_device_ *FReadHandle = nullptr;
    hid_device_ *FWriteHandle = nullptr;
    std::function<void()> FOnGone;
    std::atomic<bool> FStop{false};
    std::thread FReader;
};

} // namespace Hid
