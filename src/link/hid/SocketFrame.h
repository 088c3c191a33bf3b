#pragma once
// The framing spoken over the tool socket, and the blocking socket I/O both ends use.
//
// A frame is one type byte, a 16-bit big-endian payload length, then the payload.
//   Attach (server → program): device number; VID, PID, input and output report lengths
//          (16-bit big-endian each); product UTF-8; one 0x00; serial UTF-8.
//   Detach (server → program): device number.
//   Output (program → server): device number, then the whole output report, ID first.
//   Input  (server → program): device number, then the input report, ID first.
// Report lengths count the report ID byte.

#include "link/hid/DeviceInfo.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace Hid::SocketFrame {

enum Type : uint8_t { Attach = 0x01, Detach = 0x02, Output = 0x03, Input = 0x04 };

constexpr int HeaderSize = 3;
constexpr int MaxPayload = 0xFFFF;

// Decode an Attach payload. false when it is short, has no 0x00 between the strings, or
// announces report lengths outside 1 to MaxReportLength.
bool ParseAttach(const uint8_t *payload, int size, uint8_t &number, DeviceInfo &info);
// A whole Attach frame (header included).
std::vector<uint8_t> EncodeAttach(uint8_t number, const DeviceInfo &info);
void PutHeader(uint8_t *out, uint8_t type, int payloadSize);

// Write every byte (retrying short writes, never raising SIGPIPE). false on failure,
// including a peer that has not taken the bytes within two seconds.
bool WriteAll(int fd, const void *first, size_t firstSize, const void *second = nullptr, size_t secondSize = 0);
// Read one frame into payload (room for MaxPayload bytes). Waits on fd and on wakeFd;
// false on end of stream, error, or when wakeFd becomes readable.
bool ReadFrame(int fd, int wakeFd, uint8_t &type, uint8_t *payload, int &size);
// Wait up to timeoutMs for wakeFd; true when it was signalled.
bool WaitWake(int wakeFd, int timeoutMs);

// A connected stream socket, or -1.
int ConnectUnix(const QString &path);
// A listening socket bound to path (a stale socket file is replaced), or -1.
int ListenUnix(const QString &path);
// Accept one client, waiting on the listening socket and on wakeFd; -1 when woken or failed.
int AcceptUnix(int listenFd, int wakeFd);

} // namespace Hid::SocketFrame
