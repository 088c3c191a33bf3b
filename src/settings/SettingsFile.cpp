/*
 * Serialises TSettingsFileData to INI sections. Each register block is written as keys Setting0,
 * Setting1 and so on with hexadecimal text. Booleans are written as "-1" or "0", and Comms as a
 * decimal number. Save writes every key through one batch and returns the batch's result. Load
 * checks the device name first, then parses every value into a local copy, and only overwrites the
 * caller's data when all values parse. ParseHex is shared by ReadBlock and by outside callers.
 */
#include "settings/SettingsFile.h"

#include "core/IniFile.h"
#include "core/Tolvex.h"

#include <span>

namespace {

// Booleans as a settings file written on Windows has them.
QString BoolText(bool value)
{
    // "-1" stands for true, matching the file format the header comment describes.
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString SettingKey(size_t index)
{
    return QStringLiteral("Setting%1").arg(index);
}

QString ChannelKey(size_t channel)
{
    return QStringLiteral("CH%1").arg(channel);
}

// Register values: upper-case hexadecimal, at least two digits.
void WriteBlock(IniFile &ini, const QString &section, std::span<const int32_t> values)
{
    // Values are cast to unsigned, so a negative register prints as eight digits. For example, 5
    // is written "05", 0xABC is written "ABC", and -1 is written "FFFFFFFF".
    for (size_t i = 0; i < values.size(); ++i)
        ini.WriteString(section, SettingKey(i),
                        QStringLiteral("%1").arg(uint32_t(values[i]), 2, 16, QLatin1Char('0')).toUpper());
}

bool ReadBlock(const IniFile &ini, const QString &section, std::span<int32_t> values)
{
    // A missing key reads as "0". The loop stops at the first value that does not parse, leaving
    // earlier entries already stored in values.
    for (size_t i = 0; i < values.size(); ++i)
        if (!SettingsFile::ParseHex(ini.ReadString(section, SettingKey(i), QStringLiteral("0")), values[i]))
            return false;
    return true;
}

} // namespace

namespace SettingsFile {

bool ParseHex(const QString &text, int32_t &value)
{
    const QString t = text.trimmed();
    // Leading zeros do not count against the eight digits of 32 bits.
    qsizetype zeros = 0;
    // Stops one character short of the end, so an all-zero text keeps its last "0". For example,
    // "000" becomes "0" and "0000000012345678" becomes "12345678".
    while (zeros + 1 < t.size() && t[zeros] == QLatin1Char('0'))
        ++zeros;
    // Any conversion error from HexTextToInt becomes a false result, and value is not relied on.
    try {
        value = Tolvex::HexTextToInt(t.mid(zeros));
        return true;
    } catch (const Tolvex::EConvertError &) {
        return false;
    }
}

bool Save(const QString &path, const TSettingsFileData &data)
{
    IniFile ini(path);
    // The batch gathers every WriteString below. Finish decides the return value, so a failed
    // write reports false.
    IniBatch batch(ini);
    ini.WriteString(QStringLiteral("IC"), QStringLiteral("Device"), QLatin1String(kDeviceName));
    WriteBlock(ini, QStringLiteral("DevSetup"), data.DevSetup);
    WriteBlock(ini, QStringLiteral("ActiveIR"), data.ActiveIR);
    WriteBlock(ini, QStringLiteral("PXSUi"), data.PXSUi);
    WriteBlock(ini, QStringLiteral("SARUi"), data.SARUi);
    WriteBlock(ini, QStringLiteral("MetalUI"), data.MetalUI);
    WriteBlock(ini, QStringLiteral("Hall"), data.Hall);
    WriteBlock(ini, QStringLiteral("PXSSetup"), data.PXSSetup);
    WriteBlock(ini, QStringLiteral("RRT"), data.RRT);
    ini.WriteString(QStringLiteral("Other"), QStringLiteral("DeltaOnly"), BoolText(data.DeltaOnly));
    ini.WriteString(QStringLiteral("Other"), QStringLiteral("Comms"), QString::number(data.Comms));
    for (size_t ch = 0; ch < data.Channels.size(); ++ch)
        ini.WriteString(QStringLiteral("Channels"), ChannelKey(ch), BoolText(data.Channels[ch]));
    ini.WriteString(QStringLiteral("Streaming"), QStringLiteral("CS"), BoolText(data.CS));
    ini.WriteString(QStringLiteral("Streaming"), QStringLiteral("LT"), BoolText(data.LT));
    ini.WriteString(QStringLiteral("Streaming"), QStringLiteral("PT"), BoolText(data.PT));
    return batch.Finish();
}

TSettingsFileResult Load(const QString &path, TSettingsFileData &data)
{
    const IniFile ini(path);
    // A missing file or another device name yields different text, and no values are read at all.
    if (ini.ReadString(QStringLiteral("IC"), QStringLiteral("Device"), QString()) != QLatin1String(kDeviceName))
        return TSettingsFileResult::sfWrongDevice;

    // read starts from the defaults, so keys absent from the file keep them.
    TSettingsFileData read;
    if (!ReadBlock(ini, QStringLiteral("DevSetup"), read.DevSetup) ||
        !ReadBlock(ini, QStringLiteral("ActiveIR"), read.ActiveIR) ||
        !ReadBlock(ini, QStringLiteral("PXSUi"), read.PXSUi) || !ReadBlock(ini, QStringLiteral("SARUi"), read.SARUi) ||
        !ReadBlock(ini, QStringLiteral("MetalUI"), read.MetalUI) || !ReadBlock(ini, QStringLiteral("Hall"), read.Hall) ||
        !ReadBlock(ini, QStringLiteral("PXSSetup"), read.PXSSetup) || !ReadBlock(ini, QStringLiteral("RRT"), read.RRT))
        return TSettingsFileResult::sfBadValue;

    bool ok = false;
    // Comms is decimal, not hexadecimal. It must parse and be an item from 0 to 2, so "3" or "x"
    // is rejected.
    read.Comms = ini.ReadString(QStringLiteral("Other"), QStringLiteral("Comms"), QStringLiteral("0")).trimmed().toInt(&ok);
    constexpr int kCommsItems = 3;
    if (!ok || read.Comms < 0 || read.Comms >= kCommsItems)
        return TSettingsFileResult::sfBadValue;
    // ReadBool conversion errors become sfBadValue. Absent keys default to DeltaOnly false and to
    // every channel and stream ticked.
    try {
        read.DeltaOnly = ini.ReadBool(QStringLiteral("Other"), QStringLiteral("DeltaOnly"), false);
        for (size_t ch = 0; ch < read.Channels.size(); ++ch)
            read.Channels[ch] = ini.ReadBool(QStringLiteral("Channels"), ChannelKey(ch), true);
        read.CS = ini.ReadBool(QStringLiteral("Streaming"), QStringLiteral("CS"), true);
        read.LT = ini.ReadBool(QStringLiteral("Streaming"), QStringLiteral("LT"), true);
        read.PT = ini.ReadBool(QStringLiteral("Streaming"), QStringLiteral("PT"), true);
    } catch (const Tolvex::EConvertError &) {
        return TSettingsFileResult::sfBadValue;
    }
    // The only point where the caller's data changes. Every earlier return leaves it untouched.
    data = read;
    return TSettingsFileResult::sfOk;
}

} // namespace SettingsFile
