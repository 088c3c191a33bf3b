/*
 * A reader thread connects to a Unix socket server, retrying every ReconnectDelayMs, and turns its
 * frames into devices. Attach adds a SocketDevice under a one-byte number, Input frames feed that
 * number's device, and Detach or a lost connection marks devices unplugged. FMutex guards FDevices
 * and FByNumber, FWriteMutex guards the socket shared with SendOutput, and the eventfd wakes the
 * reader to stop. Devices stay in FDevices, even unplugged, until Release.
 */
#include "link/hid/SocketController.h"

#include "link/hid/SocketDevice.h"
#include "link/hid/SocketFrame.h"

#include <algorithm>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Hid {

namespace {
// Pause between connection attempts while no server listens.
constexpr int ReconnectDelayMs = 250;
} // namespace

SocketController::SocketController(IDispatcher &dispatcher, const QString &socketPath)
    : FNotifier(dispatcher, *this)
    , FPath(socketPath)
    , FWakeFd(::eventfd(0, EFD_CLOEXEC))
    , FPayload(SocketFrame::MaxPayload)
{
    FReader = std::thread([this] { ReaderLoop(); });
}

SocketController::~SocketController()
{
    // Writing to the eventfd wakes the reader out of ReadFrame or WaitWake so it returns. It is
    // joined before the eventfd is closed.
    const uint64_t one = 1;
    if (FWakeFd < 0 || ::write(FWakeFd, &one, sizeof one) != sizeof one) {
        // Without the wake-up the reader would never see the stop: end its connection.
        std::lock_guard lock(FWriteMutex);
        if (FSocket >= 0)
            ::shutdown(FSocket, SHUT_RDWR);
    }
    if (FReader.joinable())
        FReader.join();
    if (FWakeFd >= 0)
        ::close(FWakeFd);
    // Devices still held by callers end up unplugged, so a ReadReport waiting on one returns at
    // once.
    std::lock_guard lock(FMutex);
    for (auto &device : FDevices)
        device->MarkUnplugged();
}

void SocketController::ReaderLoop()
{
    for (;;) {
        const int fd = SocketFrame::ConnectUnix(FPath);
        if (fd >= 0) {
            {
                std::lock_guard lock(FWriteMutex);
                FSocket = fd;
            }
            FConnected.store(true);
            uint8_t type;
            int size;
            // Each frame is read into the one FPayload buffer until ReadFrame returns false. The
            // socket is then closed and reset under FWriteMutex, so SendOutput never writes to a
            // descriptor being closed.
            while (SocketFrame::ReadFrame(fd, FWakeFd, type, FPayload.data(), size))
                HandleFrame(type, FPayload.data(), size);
            FConnected.store(false);
            {
                std::lock_guard lock(FWriteMutex);
                ::close(FSocket);
                FSocket = -1;
            }
            // A lost connection unplugs every attached device, and a change is posted only if one
            // was attached.
            if (DetachAll())
                FNotifier.Post(false);
        }
        // Returns once woken to stop; otherwise it waits the delay and reconnects. Without an
        // eventfd, the loop ends after the first attempt.
        if (FWakeFd < 0 || SocketFrame::WaitWake(FWakeFd, ReconnectDelayMs))
            return;
    }
}

void SocketController::HandleFrame(uint8_t type, const uint8_t *payload, int size)
{
    switch (type) {
    case SocketFrame::Attach: {
        uint8_t number;
        DeviceInfo info;
        if (!SocketFrame::ParseAttach(payload, size, number, info))
            break;
        {
            std::lock_guard lock(FMutex);
            // A number attached again is a new plug-in: the old device is gone.
            if (SocketDevice *old = FByNumber[number])
                old->MarkUnplugged();
            FDevices.push_back(std::make_unique<SocketDevice>(*this, number, info));
            FByNumber[number] = FDevices.back().get();
        }
        FNotifier.Post(true);
        return;
    }
    case SocketFrame::Detach: {
        if (size < 1)
            break;
        {
            std::lock_guard lock(FMutex);
            SocketDevice *device = FByNumber[payload[0]];
            if (!device)
                break;
            device->MarkUnplugged();
            FByNumber[payload[0]] = nullptr;
        }
        FNotifier.Post(false);
        return;
    }
    case SocketFrame::Input: {
        // The device number and at least the report ID byte.
        if (size < 2)
            break;
        std::lock_guard lock(FMutex);
        SocketDevice *device = FByNumber[payload[0]];
        // A report longer than the device's input report length is rejected, like one for an
        // unknown number.
        if (!device || size - 1 > device->InputReportLength())
            break;
        device->DeliverInput(payload + 1, size - 1);
        return;
    }
    default:
        break;
    }
    // Every frame that leaves the switch by break is counted as rejected, whether it is malformed
    // or names no attached device.
    FRejected.fetch_add(1);
}

bool SocketController::DetachAll()
{
    std::lock_guard lock(FMutex);
    bool any = false;
    for (SocketDevice *&device : FByNumber) {
        if (device) {
            device->MarkUnplugged();
            device = nullptr;
            any = true;
        }
    }
    return any;
}

bool SocketController::SendOutput(const SocketDevice &device, const uint8_t *report, int length)
{
    {
        std::lock_guard lock(FMutex);
        // Only the device currently attached under its number may send; a replaced or detached one
        // gets false.
        if (FByNumber[device.Number()] != &device)
            return false;
    }
    uint8_t head[SocketFrame::HeaderSize + 1];
    // The frame's payload is the device number followed by the report, hence length + 1.
    SocketFrame::PutHeader(head, SocketFrame::Output, length + 1);
    head[SocketFrame::HeaderSize] = device.Number();
    // Held across the write so frames from different threads do not interleave and the reader
    // cannot close the socket mid-frame.
    std::lock_guard lock(FWriteMutex);
    return SocketFrame::WriteAll(FSocket, head, sizeof head, report, static_cast<size_t>(length));
}

std::vector<std::unique_ptr<SocketDevice>>::iterator SocketController::Find(IHidDevice *device)
{
    return std::find_if(FDevices.begin(), FDevices.end(), [device](const auto &d) { return d.get() == device; });
}

std::vector<IHidDevice *> SocketController::Enumerate()
{
    std::lock_guard lock(FMutex);
    std::vector<IHidDevice *> result;
    for (auto &device : FDevices)
        if (device->IsPluggedIn())
            result.push_back(device.get());
    return result;
}

bool SocketController::CheckOut(IHidDevice *device)
{
    std::lock_guard lock(FMutex);
    auto it = Find(device);
    if (it == FDevices.end() || !(*it)->IsPluggedIn())
        return false;
    (*it)->StartDelivery(FNotifier.Dispatcher(), *this);
    return true;
}

void SocketController::Release(IHidDevice *device)
{
    // Declared before the lock, so the device is destroyed only after FMutex is released.
    std::unique_ptr<SocketDevice> released;
    std::lock_guard lock(FMutex);
    auto it = Find(device);
    if (it == FDevices.end())
        return;
    released = std::move(*it);
    FDevices.erase(it);
    // The table entry is cleared only if it still points at this device; a newer device under the
    // same number keeps it.
    if (FByNumber[released->Number()] == released.get())
        FByNumber[released->Number()] = nullptr;
    released->StopDelivery();
}

} // namespace Hid
