#include "link/hid/HidapiDevice.h"

#include <QFile>

#include <hidapi/hidapi.h>
#include <vector>

namespace Hid {

namespace {
// How often the reader looks at its stop flag while no report comes.
constexpr int ReadSliceMs = 50;
} // namespace

HidapiDevice::HidapiDevice(const QString &path, const DeviceInfo &info, bool numbered)
    : QueuedDevice(info)
    , FPath(path)
    , FNumbered(numbered)
{
}

HidapiDevice::~HidapiDevice()
{
    StopDelivery();
    Close();
}

bool HidapiDevice::Open(std::function<void()> onGone)
{
    if (FReadHandle)
        return true;
    if (!IsPluggedIn())
        return false;
    const QByteArray path = QFile::encodeName(FPath);
    FReadHandle = hid_open_path(path.constData());
    FWriteHandle = FReadHandle ? hid_open_path(path.constData()) : nullptr;
    if (!FWriteHandle) {
        Close();
        return false;
    }
    FOnGone = std::move(onGone);
    FStop.store(false);
    FReader = std::thread([this] { ReadLoop(); });
    return true;
}

void HidapiDevice::Close()
{
    FStop.store(true);
    if (FReader.joinable())
        FReader.join();
    if (FReadHandle)
        hid_close(FReadHandle);
    if (FWriteHandle)
        hid_close(FWriteHandle);
    FReadHandle = nullptr;
    FWriteHandle = nullptr;
}

void HidapiDevice::ReadLoop()
{
    const int length = InputReportLength();
    std::vector<uint8_t> report(static_cast<size_t>(length));
    // hidraw gives an unnumbered report without its ID byte: put the 0 back in front.
    const int offset = FNumbered ? 0 : 1;
    while (!FStop.load()) {
        const int n = hid_read_timeout(FReadHandle, report.data() + offset, static_cast<size_t>(length - offset), ReadSliceMs);
        if (n < 0) {
            MarkUnplugged();
            if (FOnGone)
                FOnGone();
            return;
        }
        if (n > 0)
            DeliverInput(report.data(), n + offset);
    }
}

bool HidapiDevice::WriteReport(const uint8_t *data, int length)
{
    if (!FWriteHandle || !IsPluggedIn())
        return false;
    const uint8_t *report = WholeOutputReport(data, length);
    // hidraw takes the report ID first and leaves out a 0 ID for unnumbered reports.
    return report && hid_write(FWriteHandle, report, static_cast<size_t>(OutputReportLength())) >= 0;
}

} // namespace Hid
