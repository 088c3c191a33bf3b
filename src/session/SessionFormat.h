#pragma once
// The recorded session file (.kvrsession): a fixed preamble, then length-prefixed,
// checksummed records. docs/session-format.md describes the bytes; this header holds
// the constants and the two small pieces both sides share: the checksum and the header
// record's fields.

#include <QString>

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace Session {

// "KVRSESS" and a byte that stops text tools, then the format version (little endian)
// and two reserved zero bytes.
inline constexpr uint8_t Magic[8] = {'K', 'V', 'R', 'S', 'E', 'S', 'S', 0x1A};
inline constexpr uint16_t FormatVersion = 1;
inline constexpr int PreambleBytes = 12;

// A record: u16 payload length, u8 type, payload, u32 CRC-32 of the bytes before it.
inline constexpr int RecordOverhead = 2 + 1 + 4;
inline constexpr int MaxPayload = 0xFFFF;

enum class RecordType : uint8_t {
    Header = 'H',  // first record: the header fields as text
    Input = 'R',   // an input report from the tool: u64 host time (us), the report (ID first)
    Output = 'W',  // a report the program wrote to the tool: u64 host time (us), the report
    End = 'E',     // the recording was stopped: u64 host time (us)
};

// Bytes of time in front of a report.
inline constexpr int TimeBytes = 8;

// CRC-32 (IEEE 802.3, as zlib computes it), continued from crc.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

// The header: what is needed to decode and replay the stream. Keys and their meaning
// are listed in docs/session-format.md; unknown keys are kept and ignored.
struct Header {
    std::map<QString, QString> Fields;

    QString Value(const QString &key) const;
    // A hexadecimal field; fallback when missing or not a number.
    uint32_t Hex(const QString &key, uint32_t fallback = 0) const;
    // A field of hexadecimal bytes separated by spaces ("0E 10 00"); bad entries are skipped.
    std::vector<uint8_t> Bytes(const QString &key) const;
    // The register image: "AA=VV" pairs separated by spaces.
    std::vector<std::pair<uint8_t, uint8_t>> Registers() const;

    static QString HexBytes(std::span<const uint8_t> bytes);
    static QString RegisterText(const std::vector<std::pair<uint8_t, uint8_t>> &registers);

    // "key=value" lines, LF ends, UTF-8; keys sorted.
    QByteArray ToText() const;
    // Lines without '=' and empty lines are ignored.
    static Header FromText(std::span<const uint8_t> text);
};

// A tool report that carries streamed data or a chip event, not a reply to a command;
// data is the report without its ID byte (the type sits in the low nibble of data[0]).
bool IsStreamedOrEvent(const uint8_t *data, int size);

// One whole record (preamble excluded) as written: length, type, payload, checksum.
std::vector<uint8_t> EncodeRecord(RecordType type, std::span<const uint8_t> payload);

} // namespace Session
