/*
 * Implements the tool-socket framing and the blocking Unix-socket I/O that both ends share. A
 * frame is built by writing a 3-byte header (type, big-endian payload length) ahead of the
 * payload; EncodeAttach reserves room for the header first and fills it in last. Readers block in
 * poll on the socket and on a wake descriptor, so another thread can end a blocked ReadFrame or
 * AcceptUnix by making wakeFd readable. Connected and accepted sockets get a two-second send
 * limit, so WriteAll fails instead of blocking for ever on a peer that stopped reading.
 */
#include "link/hid/SocketFrame.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace Hid::SocketFrame {

namespace {

constexpr int SendTimeLimitMs = 2000;

// Big-endian: the bytes 0x01, 0x02 give 0x0102.
uint16_t Word(const uint8_t *p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// Only the low 16 bits of value are written, high byte first.
void PutWord(std::vector<uint8_t> &out, int value)
{
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

bool FillAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray native = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The memset leaves sun_path zero-filled, so a name up to one byte shorter than sun_path stays
    // terminated; empty and longer names are refused.
    if (native.isEmpty() || native.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    return true;
}

// Wait until fd is readable; false when wakeFd fired first or polling failed.
// A peer that stops reading must not block a writer (the GUI thread) for ever.
void LimitSendTime(int fd)
{
    // 2000 ms splits into {2 s, 0 µs}. When the limit runs out, a blocked sendmsg fails with
    // EAGAIN, which WriteAll treats as failure.
    timeval limit{SendTimeLimitMs / 1000, (SendTimeLimitMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

bool WaitReadable(int fd, int wakeFd)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        // With no wake descriptor only fd is polled. The timeout is infinite, so the call returns
        // only on readiness, a signal or an error.
        const int n = ::poll(fds, wakeFd >= 0 ? 2 : 1, -1);
        if (n < 0 && errno == EINTR)
            continue;
        // A signalled wakeFd wins even when fd is readable too, so pending data never delays a
        // stop request. Hangup or error on fd counts as readable, and the following read reports
        // it.
        if (n < 0 || (wakeFd >= 0 && fds[1].revents))
            return false;
        return true;
    }
}

bool ReadExact(int fd, int wakeFd, uint8_t *buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        if (!WaitReadable(fd, wakeFd))
            return false;
        const ssize_t n = ::read(fd, buffer + done, size - done);
        // Zero bytes read means the peer closed the stream, even in the middle of a frame.
        if (n == 0)
            return false;
        if (n < 0) {
            // EAGAIN goes back to poll instead of spinning on read.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool ParseAttach(const uint8_t *payload, int size, uint8_t &number, DeviceInfo &info)
{
    constexpr int Fixed = 9; // number and four words
    // At least one byte past the fixed part is needed to hold the 0x00 separator; both strings may
    // still be empty.
    if (!payload || size < Fixed + 1)
        return false;
    const uint8_t *strings = payload + Fixed;
    const int stringsSize = size - Fixed;
    // The first 0x00 ends the product and everything after it, up to size, is the serial: the
    // strings AB, 0x00, C give product AB and serial C.
    const void *zero = std::memchr(strings, 0, static_cast<size_t>(stringsSize));
    if (!zero)
        return false;
    const int productSize = static_cast<int>(static_cast<const uint8_t *>(zero) - strings);
    DeviceInfo parsed;
    parsed.VendorID = Word(payload + 1);
    parsed.ProductID = Word(payload + 3);
    parsed.InputReportLength = Word(payload + 5);
    parsed.OutputReportLength = Word(payload + 7);
    if (parsed.InputReportLength < 1 || parsed.InputReportLength > MaxReportLength
        || parsed.OutputReportLength < 1 || parsed.OutputReportLength > MaxReportLength)
        return false;
    parsed.Product = QString::fromUtf8(reinterpret_cast<const char *>(strings), productSize);
    parsed.Serial = QString::fromUtf8(reinterpret_cast<const char *>(strings) + productSize + 1,
        stringsSize - productSize - 1);
    // The outputs are assigned only after every check has passed, so a refused payload leaves
    // number and info untouched.
    number = payload[0];
    info = parsed;
    return true;
}

std::vector<uint8_t> EncodeAttach(uint8_t number, const DeviceInfo &info)
{
    const QByteArray product = info.Product.toUtf8();
    const QByteArray serial = info.Serial.toUtf8();
    // The first HeaderSize bytes are placeholders; the header is written once the final size is
    // known.
    std::vector<uint8_t> frame(HeaderSize);
    frame.push_back(number);
    PutWord(frame, info.VendorID);
    PutWord(frame, info.ProductID);
    PutWord(frame, info.InputReportLength);
    PutWord(frame, info.OutputReportLength);
    frame.insert(frame.end(), product.begin(), product.end());
    frame.push_back(0);
    frame.insert(frame.end(), serial.begin(), serial.end());
    // Strings too long for one frame are cut; a peer reads what fits.
    if (frame.size() > HeaderSize + MaxPayload)
        frame.resize(HeaderSize + MaxPayload);
    // After the cut the payload is at most MaxPayload, so its size fits the 16-bit length field.
    PutHeader(frame.data(), Attach, static_cast<int>(frame.size()) - HeaderSize);
    return frame;
}

void PutHeader(uint8_t *out, uint8_t type, int payloadSize)
{
    out[0] = type;
    out[1] = static_cast<uint8_t>((payloadSize >> 8) & 0xFF);
    out[2] = static_cast<uint8_t>(payloadSize & 0xFF);
}

bool WriteAll(int fd, const void *first, size_t firstSize, const void *second, size_t secondSize)
{
    if (fd < 0)
        return false;
    // One sendmsg gathers both buffers, so a report is sent behind its header without being copied
    // next to it.
    iovec parts[2] = {{const_cast<void *>(first), firstSize}, {const_cast<void *>(second), secondSize}};
    int index = 0;
    // A null or empty second buffer is left out of the vector.
    const int count = second && secondSize ? 2 : 1;
    while (index < count) {
        msghdr message{};
        message.msg_iov = parts + index;
        message.msg_iovlen = static_cast<size_t>(count - index);
        // MSG_NOSIGNAL makes a closed peer fail with EPIPE instead of raising SIGPIPE.
        ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (n < 0) {
            // EAGAIN here is the send time limit running out: the peer stopped reading.
            if (errno == EINTR)
                continue;
            return false;
        }
        // Skips every part sent in full, then shortens the part that was cut partway: with parts
        // of 4 and 10 bytes and 6 bytes sent, index becomes 1 and the second part moves ahead by 2
        // bytes, leaving 8.
        while (index < count && static_cast<size_t>(n) >= parts[index].iov_len) {
            n -= static_cast<ssize_t>(parts[index].iov_len);
            ++index;
        }
        if (index < count) {
            parts[index].iov_base = static_cast<uint8_t *>(parts[index].iov_base) + n;
            parts[index].iov_len -= static_cast<size_t>(n);
        }
    }
    return true;
}

bool ReadFrame(int fd, int wakeFd, uint8_t &type, uint8_t *payload, int &size)
{
    uint8_t header[HeaderSize];
    if (!ReadExact(fd, wakeFd, header, HeaderSize))
        return false;
    type = header[0];
    // The length is anything from 0 to 65535, so payload must have room for MaxPayload bytes; a
    // zero-length frame reads no payload at all.
    size = Word(header + 1);
    return ReadExact(fd, wakeFd, payload, static_cast<size_t>(size));
}

bool WaitWake(int wakeFd, int timeoutMs)
{
    pollfd fd{wakeFd, POLLIN, 0};
    // poll does not read the eventfd, so its signal stays set and later waits see it too; a
    // timeout or a failed poll counts as not signalled.
    const int n = ::poll(&fd, 1, timeoutMs);
    return n > 0;
}

int ConnectUnix(const QString &path)
{
    sockaddr_un address;
    if (!FillAddress(path, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The descriptor is closed when connect fails, so repeated attempts do not leak descriptors.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    LimitSendTime(fd);
    return fd;
}

int ListenUnix(const QString &path)
{
    sockaddr_un address;
    if (!FillAddress(path, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Replace a socket left by an earlier server, never some other file.
    struct stat existing;
    // lstat does not follow symlinks, so only an actual socket file at the path is unlinked; any
    // other file there makes bind fail.
    if (::lstat(address.sun_path, &existing) == 0 && S_ISSOCK(existing.st_mode))
        ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int AcceptUnix(int listenFd, int wakeFd)
{
    for (;;) {
        if (!WaitReadable(listenFd, wakeFd))
            return -1;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            LimitSendTime(fd);
            return fd;
        }
        // Interrupted calls, spurious wake-ups and clients that aborted before accept are retried;
        // any other error ends accepting.
        if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED)
            return -1;
    }
}

} // namespace Hid::SocketFrame
