// The tool socket as the program reads it: any byte stream from the server, split into
// frames; Attach payloads decoded, and a decoded device announced again must decode the
// same.

#include "link/hid/SocketFrame.h"

#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace Hid;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The whole input must fit in the socket's buffer, as nothing reads while it is written.
    if (size > 60000)
        return 0;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        std::abort();
    const int buffer = 256 * 1024;
    ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    ::setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    if (size > 0 && !SocketFrame::WriteAll(fds[0], data, size))
        std::abort();
    ::close(fds[0]);

    static std::vector<uint8_t> payload(SocketFrame::MaxPayload);
    uint8_t type = 0;
    int frameSize = 0;
    while (SocketFrame::ReadFrame(fds[1], -1, type, payload.data(), frameSize)) {
        if (frameSize < 0 || frameSize > SocketFrame::MaxPayload)
            std::abort();
        if (type != SocketFrame::Attach)
            continue;
        uint8_t number = 0;
        DeviceInfo info;
        if (!SocketFrame::ParseAttach(payload.data(), frameSize, number, info))
            continue;
        const std::vector<uint8_t> again = SocketFrame::EncodeAttach(number, info);
        uint8_t number2 = 0;
        DeviceInfo info2;
        if (!SocketFrame::ParseAttach(again.data() + SocketFrame::HeaderSize,
                                      static_cast<int>(again.size()) - SocketFrame::HeaderSize, number2, info2)
            || number2 != number || info2.VendorID != info.VendorID || info2.ProductID != info.ProductID
            || info2.InputReportLength != info.InputReportLength || info2.OutputReportLength != info.OutputReportLength
            || info2.Product != info.Product || info2.Serial != info.Serial)
            std::abort();
    }
    ::close(fds[1]);
    return 0;
}
