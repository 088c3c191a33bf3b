/*
 * Runs the serving end of the tool socket. Listen binds and starts a thread that accepts one
 * client at a time, reads its frames and passes Output frames to OnOutput. Close writes an eventfd
 * that wakes this thread out of poll; the eventfd is never drained, so every later wait also sees
 * it and the thread exits. FClient holds the current client descriptor: Send writes to it under
 * FWriteMutex, and Serve clears and closes it while holding both mutexes, so no write reaches a
 * closed descriptor.
 */
#include "link/hid/SocketToolServer.h"

#include "link/hid/SocketFrame.h"

#include <QFile>

#include <chrono>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Hid {

// One buffer of MaxPayload bytes, reused for every frame that the server thread reads.
SocketToolServer::SocketToolServer()
    : FPayload(SocketFrame::MaxPayload)
{
}

SocketToolServer::~SocketToolServer()
{
    Close();
}

bool SocketToolServer::Listen(const QString &path)
{
    // Closing first means a repeated Listen stops the previous thread and socket before starting
    // new ones.
    Close();
    FListen = SocketFrame::ListenUnix(path);
    if (FListen < 0)
        return false;
    FWakeFd = ::eventfd(0, EFD_CLOEXEC);
    if (FWakeFd < 0) {
        ::close(FListen);
        FListen = -1;
        return false;
    }
    FPath = path;
    FThread = std::thread([this] { Serve(); });
    return true;
}

void SocketToolServer::Close()
{
    if (FThread.joinable()) {
        const uint64_t one = 1;
        // If the eventfd cannot be signalled, shutting the sockets down still makes poll return,
        // so join does not hang.
        if (::write(FWakeFd, &one, sizeof one) != sizeof one) {
            std::lock_guard lock(FWriteMutex);
            if (FClient.load() >= 0)
                ::shutdown(FClient.load(), SHUT_RDWR);
            ::shutdown(FListen, SHUT_RDWR);
        }
        FThread.join();
    }
    if (FWakeFd >= 0)
        ::close(FWakeFd);
    if (FListen >= 0) {
        ::close(FListen);
        QFile::remove(FPath);
    }
    FWakeFd = -1;
    FListen = -1;
}

void SocketToolServer::Serve()
{
    for (;;) {
        const int client = SocketFrame::AcceptUnix(FListen, FWakeFd);
        if (client < 0)
            return;
        {
            std::lock_guard lock(FClientMutex);
            FClient.store(client);
        }
        FClientChanged.notify_all();
        if (OnClientConnected)
            OnClientConnected();
        uint8_t type;
        int size;
        while (SocketFrame::ReadFrame(client, FWakeFd, type, FPayload.data(), size)) {
            // Output frames carry the device number and at least a report ID.
            if (type == SocketFrame::Output && size >= 2 && OnOutput)
                OnOutput(FPayload[0], FPayload.data() + 1, size - 1);
        }
        // A check that does not consume the signal: a signalled eventfd means Close ended the
        // read, so the loop stops instead of accepting again.
        const bool woken = SocketFrame::WaitWake(FWakeFd, 0);
        {
            // FWriteMutex is taken first so that a Send cannot be writing to the descriptor while
            // it is closed.
            std::lock_guard writeLock(FWriteMutex);
            std::lock_guard lock(FClientMutex);
            FClient.store(-1);
            ::close(client);
        }
        FClientChanged.notify_all();
        if (OnClientDisconnected)
            OnClientDisconnected();
        if (woken)
            return;
    }
}

bool SocketToolServer::WaitForClient(int timeoutMs)
{
    std::unique_lock lock(FClientMutex);
    // Returns at once when a client is already connected, and false when the timeout passes with
    // none.
    return FClientChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return FClient.load() >= 0; });
}

bool SocketToolServer::Send(const void *head, size_t headSize, const void *body, size_t bodySize)
{
    std::lock_guard lock(FWriteMutex);
    return SocketFrame::WriteAll(FClient.load(), head, headSize, body, bodySize);
}

bool SocketToolServer::SendAttach(uint8_t number, const DeviceInfo &info)
{
    const std::vector<uint8_t> frame = SocketFrame::EncodeAttach(number, info);
    return Send(frame.data(), frame.size(), nullptr, 0);
}

bool SocketToolServer::SendDetach(uint8_t number)
{
    uint8_t frame[SocketFrame::HeaderSize + 1];
    SocketFrame::PutHeader(frame, SocketFrame::Detach, 1);
    frame[SocketFrame::HeaderSize] = number;
    return Send(frame, sizeof frame, nullptr, 0);
}

bool SocketToolServer::SendInput(uint8_t number, const uint8_t *report, int length)
{
    // The payload is the device number plus the report, so the report must leave one byte below
    // MaxPayload: 65534 passes, 65535 is refused.
    if (!report || length < 1 || length + 1 > SocketFrame::MaxPayload)
        return false;
    uint8_t head[SocketFrame::HeaderSize + 1];
    SocketFrame::PutHeader(head, SocketFrame::Input, length + 1);
    head[SocketFrame::HeaderSize] = number;
    return Send(head, sizeof head, report, static_cast<size_t>(length));
}

} // namespace Hid
