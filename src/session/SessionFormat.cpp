/*
 * Implements the session file's shared pieces: a table-driven CRC-32, the header's key=value text
 * with its typed readers, and the test that tells stream reports from command replies. It also
 * holds the record encoder, which checksums the length, type and payload.
 */
#include "session/SessionFormat.h"

#include <QStringList>

#include <array>

namespace Session {

namespace {

// Built at compile time from the reflected polynomial 0xEDB88320, with one entry per byte value,
// so Crc32 handles a byte per step.
constexpr std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> CrcTable = MakeCrcTable();

bool ParseHexByte(const QString &text, uint8_t &value)
{
    bool ok = false;
    const uint v = text.toUInt(&ok, 16);
    // Anything above 0xFF, such as "100", is not a byte and is rejected.
    if (!ok || v > 0xFF)
        return false;
    value = uint8_t(v);
    return true;
}

} // namespace

// Inverting on entry and exit lets calls chain: Crc32(b, Crc32(a)) equals the checksum of a
// followed by b; the default 0 starts a new checksum.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc)
{
    crc = ~crc;
    for (uint8_t b : bytes)
        crc = CrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

QString Header::Value(const QString &key) const
{
    const auto it = Fields.find(key);
    return it == Fields.end() ? QString() : it->second;
}

uint32_t Header::Hex(const QString &key, uint32_t fallback) const
{
    bool ok = false;
    const uint v = Value(key).toUInt(&ok, 16);
    // A missing field does not parse and also yields fallback; "1A" gives 26.
    return ok ? v : fallback;
}

std::vector<uint8_t> Header::Bytes(const QString &key) const
{
    std::vector<uint8_t> bytes;
    // "0E 10 zz 100" gives 0E and 10; the bad items are dropped without error.
    for (const QString &item : Value(key).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        uint8_t b = 0;
        if (ParseHexByte(item, b))
            bytes.push_back(b);
    }
    return bytes;
}

std::vector<std::pair<uint8_t, uint8_t>> Header::Registers() const
{
    std::vector<std::pair<uint8_t, uint8_t>> registers;
    for (const QString &item : Value(QStringLiteral("chip.registers")).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char('='));
        uint8_t address = 0;
        uint8_t value = 0;
        // Items without exactly one '=' or with a bad byte on either side are skipped, so "10=3F
        // 11 12=1=2" yields only (0x10, 0x3F).
        if (parts.size() == 2 && ParseHexByte(parts[0], address) && ParseHexByte(parts[1], value))
            registers.emplace_back(address, value);
    }
    return registers;
}

QString Header::HexBytes(std::span<const uint8_t> bytes)
{
    QStringList items;
    for (uint8_t b : bytes)
        items << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return items.join(QLatin1Char(' '));
}

QString Header::RegisterText(const std::vector<std::pair<uint8_t, uint8_t>> &registers)
{
    QStringList items;
    for (const auto &[address, value] : registers)
        items << QStringLiteral("%1=%2")
                     .arg(address, 2, 16, QLatin1Char('0'))
                     .arg(value, 2, 16, QLatin1Char('0'))
                     .toUpper();
    return items.join(QLatin1Char(' '));
}

QByteArray Header::ToText() const
{
    QByteArray text;
    for (const auto &[key, value] : Fields) {
        // A line break inside a value would start a field of its own.
        QString clean = value;
        clean.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        text += key.toUtf8() + '=' + clean.toUtf8() + '\n';
    }
    return text;
}

Header Header::FromText(std::span<const uint8_t> text)
{
    Header header;
    const QString all = QString::fromUtf8(reinterpret_cast<const char *>(text.data()), qsizetype(text.size()));
    for (const QString &line : all.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // An eq of 0 means an empty key and -1 means no '='; both kinds of line are skipped.
        if (eq <= 0)
            continue;
        // Only the first '=' splits, so the value may contain more of them; a repeated key keeps
        // its last value.
        header.Fields[line.left(eq)] = line.mid(eq + 1);
    }
    return header;
}

bool IsStreamedOrEvent(const uint8_t *data, int size)
{
    constexpr uint8_t StreamedData = 0x0F;
    constexpr uint8_t EventReport = 0x0B;
    if (!data || size < 2)
        return false;
    const uint8_t type = data[0] & 0x0F;
    // The event type counts only with 0xFF in the next byte; 0x2F is streamed data because only
    // the low nibble is compared.
    return type == StreamedData || (type == EventReport && data[1] == 0xFF);
}

std::vector<uint8_t> EncodeRecord(RecordType type, std::span<const uint8_t> payload)
{
    std::vector<uint8_t> record(RecordOverhead + payload.size());
    // The length is stored low byte first: a 300-byte payload gives 2C 01, and the record is 307
    // bytes.
    record[0] = uint8_t(payload.size() & 0xFF);
    record[1] = uint8_t(payload.size() >> 8);
    record[2] = uint8_t(type);
    std::copy(payload.begin(), payload.end(), record.begin() + 3);
    // The checksum covers length, type and payload, and is stored low byte first after the
    // payload.
    const uint32_t crc = Crc32({record.data(), 3 + payload.size()});
    for (int i = 0; i < 4; ++i)
        record[3 + payload.size() + i] = uint8_t(crc >> (8 * i));
    return record;
}

} // namespace Session
