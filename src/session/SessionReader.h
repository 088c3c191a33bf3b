#pragma once
// Reads a session file from its bytes. Parse walks every record once: it refuses a file
// of another format or a newer version, and otherwise keeps every report record up to
// the first one that is cut short, fails its checksum or does not make sense, and says
// where and why the file stopped being readable. Never reads outside the bytes given.

#include "session/SessionFormat.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace Session {

// One report record, pointing into the parsed bytes.
struct ReportRecord {
    RecordType Type = RecordType::Input;
    uint64_t HostUs = 0;
    const uint8_t *Report = nullptr; // report ID first
    int Length = 0;
};

struct ParsedSession {
    // Set when the file is refused as a whole; nothing else is then meaningful.
    QString Refusal;
    Header Fields;
    // Byte offsets of the Input and Output records, in file order.
    std::vector<uint64_t> Reports;
    // Host time of the last good record (the end record's when there is one).
    uint64_t EndUs = 0;
    // The recording was stopped and its end record read: the file is whole.
    bool Whole = false;
    // Why reading stopped before the file's end, or that the recording was never
    // stopped; empty for a whole file.
    QString StopReason;
    uint64_t StopRecord = 0; // 1-based record number where reading stopped (header = 1)
    uint64_t StopOffset = 0; // byte offset of that record

    bool Refused() const { return !Refusal.isEmpty(); }
};

class Reader {
public:
    static ParsedSession Parse(std::span<const uint8_t> bytes);
    // The report record at an offset Parse listed.
    static ReportRecord At(std::span<const uint8_t> bytes, uint64_t offset);
};

} // namespace Session
