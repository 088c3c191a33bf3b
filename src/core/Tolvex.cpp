/*
 * Provides version helpers and small numeric text conversions. The version of another program file
 * is found by scanning its bytes for the marker prefix and accepting the text after it only if it
 * is four dot-separated numbers, each at most 65535. The running program answers from its build
 * constants instead of reading its own file.
 */
#include "core/Tolvex.h"

#include "Version.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Tolvex {

namespace {
// Kept in every program that links the core library, so that FileVersionText can read
// the version of our helper programs as it reads a version resource on Windows.
[[gnu::used]] const char kVersionMarker[] = "KVR731-FILEVERSION:" KVR731_VERSION_TEXT;
// Must match the start of kVersionMarker, because FileVersionText searches files for exactly these
// bytes.
constexpr char kMarkerPrefix[] = "KVR731-FILEVERSION:";

bool IsVersionText(const QString &text)
{
    const QStringList parts = text.split('.');
    if (parts.size() != 4)
        return false;
    for (const QString &p : parts) {
        bool ok = false;
        const uint v = p.toUInt(&ok);
        if (!ok || v > 0xFFFF)
            return false;
    }
    return true;
}
} // namespace

const char *ProgramVersionMarker() { return kVersionMarker; }

QString ProgramVersionText()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(KVR731_VERSION_MAJOR)
        .arg(KVR731_VERSION_MINOR)
        .arg(KVR731_VERSION_PATCH)
        .arg(KVR731_VERSION_TWEAK);
}

QString FileVersionText(const QString &filePath)
{
    if (filePath.isEmpty())
        return {};
    const QFileInfo info(filePath);
    // Comparing canonical paths also recognises the running program when it is reached through a
    // link or a relative path.
    if (QCoreApplication::instance() &&
        info.canonicalFilePath() == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
        return ProgramVersionText();

    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Program files are a few megabytes at most; refuse to read anything huge.
    if (file.size() > 256 * 1024 * 1024)
        return {};
    const QByteArray data = file.readAll();
    const QByteArray prefix(kMarkerPrefix);
    const qsizetype at = data.indexOf(prefix);
    if (at < 0)
        return {};
    const qsizetype start = at + prefix.size();
    qsizetype end = start;
    // The text stops at a NUL, at the end of the data or after 24 bytes, which is room for four
    // five-digit numbers and three dots (23 characters).
    while (end < data.size() && end - start < 24 && data[end] != '\0')
        ++end;
    const QString text = QString::fromLatin1(data.mid(start, end - start));
    return IsVersionText(text) ? text : QString();
}

QString LocalAppDataPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QStringList SplitAtChar(const QString &text, QChar delimiter)
{
    return text.split(delimiter, Qt::KeepEmptyParts);
}

int32_t IntegerPower(int32_t base, int32_t exponent)
{
    uint32_t result = 1;
    // Unsigned multiplication wraps instead of overflowing: IntegerPower(2, 31) gives INT32_MIN
    // and IntegerPower(2, 32) gives 0.
    for (int32_t i = 0; i < exponent; ++i)
        result *= static_cast<uint32_t>(base);
    return static_cast<int32_t>(result);
}

int32_t HexTextToInt(const QString &text)
{
    const QString t = text.trimmed();
    // At most eight digits, so every value fits 32 bits and "FFFFFFFF" gives -1. Signs and
    // prefixes are rejected.
    if (t.isEmpty() || t.size() > 8)
        throw EConvertError("'" + text.toStdString() + "' is not a valid hexadecimal value");
    uint32_t value = 0;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        uint32_t d;
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (u >= 'a' && u <= 'f')
            d = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            d = u - 'A' + 10;
        else
            throw EConvertError("'" + text.toStdString() + "' is not a valid hexadecimal value");
        value = (value << 4) | d;
    }
    return static_cast<int32_t>(value);
}

QString IntToHex(uint32_t value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

QString IntToBinText(int32_t value, int digits)
{
    if (digits <= 0)
        return {};
    QString text(digits, QLatin1Char('0'));
    if (value < 0)
        return text;
    // A non-negative int32 never has bit 31 set, so k stops at 30 and never shifts into the sign
    // bit. Example: value 5 with 4 digits gives "0101".
    for (int k = 0; k < digits && k < 31; ++k)
        if (value & (1 << k))
            text[digits - 1 - k] = QLatin1Char('1');
    return text;
}

void IncludeBit(uint8_t &value, int bit)
{
    // Bits outside 0..7 leave the value unchanged.
    if (bit >= 0 && bit <= 7)
        value = static_cast<uint8_t>(value | (1u << bit));
}

uint8_t WithBitSet(uint8_t value, int bit)
{
    IncludeBit(value, bit);
    return value;
}

} // namespace Tolvex
