/*
 * Parse checks the preamble's magic and version, then walks the records. Each record is a two-byte
 * little-endian payload length, a type byte, the payload and a four-byte value from Crc32 over
 * everything before it. The first record must be the header, Input and Output records are listed
 * by offset, an End record finishes the walk, and the first failed check stops it through StopAt.
 * At decodes a listed record again without any checks, so it is for offsets that Parse returned
 * from the same bytes.
 */
#include "session/SessionReader.h"

#include <cstring>

namespace Session {

namespace {

// Little-endian value of n bytes: 0x34 0x12 with n = 2 gives 0x1234.
uint64_t Le(const uint8_t *p, int n)
{
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= uint64_t(p[i]) << (8 * i);
    return v;
}

void StopAt(ParsedSession &s, uint64_t record, uint64_t offset, const QString &why)
{
    s.StopRecord = record;
    s.StopOffset = offset;
    s.StopReason = QStringLiteral("record %1 at byte %2: %3").arg(record).arg(offset).arg(why);
}

} // namespace

ReportRecord Reader::At(std::span<const uint8_t> bytes, uint64_t offset)
{
    const uint8_t *r = bytes.data() + offset;
    ReportRecord record;
    const int payload = int(Le(r, 2));
    record.Type = RecordType(r[2]);
    record.HostUs = Le(r + 3, TimeBytes);
    record.Report = r + 3 + TimeBytes;
    // The payload holds the time too; Parse kept only reports whose length here comes out between
    // 1 and 255.
    record.Length = payload - TimeBytes;
    return record;
}

ParsedSession Reader::Parse(std::span<const uint8_t> bytes)
{
    ParsedSession s;
    const size_t size = bytes.size();
    const uint8_t *b = bytes.data();
    if (size < size_t(PreambleBytes) || std::memcmp(b, Magic, sizeof Magic) != 0) {
        s.Refusal = QStringLiteral("This is not a KVR731 session file.");
        return s;
    }
    // The version as Writer::Open stores it, little-endian in bytes 8 and 9; 0 is never a valid
    // version.
    const uint16_t version = uint16_t(Le(b + 8, 2));
    if (version == 0 || version > FormatVersion) {
        s.Refusal = QStringLiteral("This session file has format version %1, made by a newer program; this program "
                                   "reads format version %2 and older.")
                        .arg(version)
                        .arg(FormatVersion);
        return s;
    }

    uint64_t offset = PreambleBytes;
    uint64_t number = 0;
    uint64_t lastUs = 0;
    bool headerRead = false;
    while (offset < size) {
        ++number;
        const uint64_t left = size - offset;
        const uint8_t *r = b + offset;
        // Fewer bytes are left than a record with no payload takes, so not even its length can be
        // read inside the bytes.
        if (left < uint64_t(RecordOverhead)) {
            StopAt(s, number, offset, QStringLiteral("the file ends inside the record (cut short)"));
            break;
        }
        const uint64_t payload = Le(r, 2);
        const uint64_t whole = payload + RecordOverhead;
        if (left < whole) {
            StopAt(s, number, offset, QStringLiteral("the file ends inside the record (cut short)"));
            break;
        }
        const uint32_t stored = uint32_t(Le(r + 3 + payload, 4));
        if (Crc32({r, size_t(3 + payload)}) != stored) {
            StopAt(s, number, offset, QStringLiteral("the record is damaged (checksum mismatch)"));
            break;
        }
        const auto type = RecordType(r[2]);
        // A first record that is cut short or damaged breaks out above with headerRead false, and
        // the file is refused after the loop.
        if (number == 1) {
            if (type != RecordType::Header) {
                s.Refusal = QStringLiteral("This session file has no header; it cannot be played.");
                return s;
            }
            s.Fields = Header::FromText({r + 3, size_t(payload)});
            headerRead = true;
            offset += whole;
            continue;
        }
        const bool report = type == RecordType::Input || type == RecordType::Output;
        if (report || type == RecordType::End) {
            // A report carries the time and 1 to 255 report bytes; an End record carries the time
            // alone.
            const bool fits = report ? payload > uint64_t(TimeBytes) && payload <= uint64_t(TimeBytes + 255)
                                     : payload == uint64_t(TimeBytes);
            if (!fits) {
                StopAt(s, number, offset, QStringLiteral("the record's length does not fit its kind"));
                break;
            }
            const uint64_t us = Le(r + 3, TimeBytes);
            // Equal times pass and only going back stops, which keeps the order that Seek's binary
            // search needs.
            if (us < lastUs) {
                StopAt(s, number, offset, QStringLiteral("the record's time goes back"));
                break;
            }
            lastUs = us;
            s.EndUs = us;
            if (type == RecordType::End) {
                // Bytes after the End record are named as the next record, yet the reports already
                // listed stay playable.
                s.Whole = offset + whole == size;
                if (!s.Whole)
                    StopAt(s, number + 1, offset + whole, QStringLiteral("bytes follow the end of the recording"));
                return s;
            }
            s.Reports.push_back(offset);
        }
        // Records of other kinds (a later version's) are skipped whole.
        offset += whole;
    }
    if (!headerRead) {
        s.Refusal = s.StopReason.isEmpty()
                        ? QStringLiteral("This session file has no header; it cannot be played.")
                        : QStringLiteral("This session file's header cannot be read (%1).").arg(s.StopReason);
        return s;
    }
    // With no End record and no failed check, Whole stays false and the reason says the recording
    // was never stopped.
    if (s.StopReason.isEmpty())
        StopAt(s, number + 1, offset, QStringLiteral("the recording was not stopped (the file ends after a whole record)"));
    return s;
}

} // namespace Session
