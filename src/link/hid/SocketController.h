#pragma once
// Tools served by another process over a Unix domain socket (framing in SocketFrame.h).
// A reader thread owns the receiving side, so input reaches the exchange path while the
// GUI thread is blocked in an exchange. It reconnects when the server goes away or is not
// there yet; a lost connection detaches every device. A device released while still
// attached is gone for good; its number comes back only with a new Attach.
// Input reports shorter than the announced length are passed on as they are; longer
// ones, and frames for unknown device numbers, are refused.

#include "link/hid/ChangeNotifier.h"
#include "link/hid/HidBackend.h"

#include <QString>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Hid {

class SocketDevice;

class SocketController final : public IHidController {
public:
    SocketController(IDispatcher &dispatcher, const QString &socketPath);
    ~SocketController() override;

    std::vector<IHidDevice *> Enumerate() override;
    bool CheckOut(IHidDevice *device) override;
    void Release(IHidDevice *device) override;

    bool IsConnected() const { return FConnected.load(); }
    // Frames refused as malformed since creation.
    int RejectedFrames() const { return FRejected.load(); }

private:
    friend class SocketDevice;
    // GUI thread: one Output frame for a device still attached.
    bool SendOutput(const SocketDevice &device, const uint8_t *report, int length);

    void ReaderLoop();
    void HandleFrame(uint8_t type, const uint8_t *payload, int size);
    // Returns true when something was detached.
    bool DetachAll();
    std::vector<std::unique_ptr<SocketDevice>>::iterator Find(IHidDevice *device);

    ChangeNotifier FNotifier;
    const QString FPath;
    int FWakeFd = -1;
    std::atomic<bool> FConnected{false};
    std::atomic<int> FRejected{0};

    std::mutex FWriteMutex; // guards FSocket for writing and closing
    int FSocket = -1;

    std::mutex FMutex; // guards the device lists
    std::vector<std::unique_ptr<SocketDevice>> FDevices; // not yet released, first seen first
    std::array<SocketDevice *, 256> FByNumber{};

    std::vector<uint8_t> FPayload; // reader thread only
    std::thread FReader;
};

} // namespace Hid
