#pragma once
// The serving end of the tool socket, for programs and tests that present tools to the
// evaluation program (see SocketFrame.h). It serves one client at a time: a thread
// accepts a client, reads its Output frames and, when it leaves, waits for the next.
//
// Threads: OnClientConnected, OnOutput and OnClientDisconnected run on the server's
// thread; the Send functions may be called from any thread, the callbacks included.

#include "link/hid/DeviceInfo.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Hid {

class SocketToolServer {
public:
    SocketToolServer();
    ~SocketToolServer();
    SocketToolServer(const SocketToolServer &) = delete;
    SocketToolServer &operator=(const SocketToolServer &) = delete;

    // Bind to path (replacing a stale socket file) and start serving. Set the callbacks first.
    bool Listen(const QString &path);
    // Stop serving, drop the client and remove the socket file.
    void Close();
    bool HasClient() const { return FClient.load() >= 0; }
    // Wait up to timeoutMs for a client.
    bool WaitForClient(int timeoutMs);

    // false when no client is connected or the report does not fit a frame.
    bool SendAttach(uint8_t number, const DeviceInfo &info);
    bool SendDetach(uint8_t number);
    bool SendInput(uint8_t number, const uint8_t *report, int length);

    std::function<void()> OnClientConnected;
    // An Output frame: the device number and the report, report ID first.
    std::function<void(uint8_t number, const uint8_t *report, int length)> OnOutput;
    std::function<void()> OnClientDisconnected;

private:
    void Serve();
    bool Send(const void *head, size_t headSize, const void *body, size_t bodySize);

    QString FPath;
    int FListen = -1;
    int FWakeFd = -1;
    std::atomic<int> FClient{-1};
    std::mutex FWriteMutex;
    std::mutex FClientMutex;
    std::condition_variable FClientChanged;
    std::vector<uint8_t> FPayload;
    std::thread FThread;
};

} // namespace Hid
