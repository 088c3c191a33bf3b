// The session file reader: any bytes are parsed; a file that is not refused lists only
// report records that lie whole inside the bytes, in order, with times that never go
// back, and a file not read to a clean end names where it stopped. The input is copied
// into a buffer of its own size, so any read past its end shows.

#include "session/SessionReader.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Session;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    const ParsedSession s = Reader::Parse(bytes);
    if (s.Refused()) {
        if (!s.Reports.empty())
            std::abort();
        return 0;
    }
    uint64_t last = 0;
    uint64_t previousOffset = 0;
    for (uint64_t offset : s.Reports) {
        if (offset < uint64_t(PreambleBytes) || offset >= size || offset < previousOffset)
            std::abort();
        previousOffset = offset;
        const ReportRecord r = Reader::At(bytes, offset);
        if (r.Length < 1 || r.Length > 255 || r.HostUs < last)
            std::abort();
        if (r.Report < bytes.data() || r.Report + r.Length > bytes.data() + size)
            std::abort();
        if (r.Type != RecordType::Input && r.Type != RecordType::Output)
            std::abort();
        last = r.HostUs;
    }
    if (s.Whole != s.StopReason.isEmpty() || s.StopOffset > size)
        std::abort();
    return 0;
}
