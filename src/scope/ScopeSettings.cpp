/*
 * Reads and writes the scope window's keys in its settings section. Read goes key by key, and an
 * absent or empty key keeps the value already in the settings. A conversion error caught as
 * Tolvex::EConvertError ends the read with false, leaving what was read before it in place. Write
 * puts all its keys inside one IniBatch and returns the batch's Finish result. The colour keys map
 * to slots 0..8 in order, so slot 9 is neither read nor written.
 */
#include "scope/ScopeSettings.h"

#include "core/IniFile.h"
#include "core/Tolvex.h"

namespace ScopeSettingsFile {

namespace {

const QString SectionName = QString::fromLatin1(Section);

void ReadInt(const IniFile &Ini, const char *Key, int &Value)
{
    // Value changes only when the key has text, and the conversion is left to
    // Platform::StrictDecimal.
    const QString text = Ini.ReadString(SectionName, QString::fromLatin1(Key), QString());
    if (!text.isEmpty())
        Value = Platform::StrictDecimal(text);
}

// The current value is the default, and only the low 24 bits are kept: a stored -1 becomes
// 0x00FFFFFF (16777215).
void ReadColor(const IniFile &Ini, const char *Key, uint32_t &Value)
{
    int v = int(Value);
    ReadInt(Ini, Key, v);
    Value = uint32_t(v) & 0x00FFFFFFu;
}

void ReadBool(const IniFile &Ini, const QString &Key, bool &Value)
{
    // Passing the current value as the default keeps it when the key is absent.
    Value = Ini.ReadBool(SectionName, Key, Value);
}

template <size_t N>
void ReadBoxes(const IniFile &Ini, const char *Prefix, std::array<bool, N> &Boxes)
{
    // Keys are the prefix plus the index, CS0..CS5 and LT0, LT1, the same names Write uses.
    for (size_t i = 0; i < N; ++i)
        ReadBool(Ini, QString::fromLatin1(Prefix) + QString::number(i), Boxes[i]);
}

// On a conversion error the boxes read before it stay changed, and the rest keep their values.
template <size_t N>
bool TryReadBoxes(const IniFile &Ini, const char *Prefix, std::array<bool, N> &Boxes)
{
    try {
        ReadBoxes(Ini, Prefix, Boxes);
    } catch (const Tolvex::EConvertError &) {
        return false;
    }
    return true;
}

bool WriteBool(IniFile &Ini, const QString &Key, bool Value)
{
    return Ini.WriteString(SectionName, Key, Value ? QStringLiteral("-1") : QStringLiteral("0"));
}

// The position of a key in this list is the colour slot it fills, in Read and in Write alike.
const char *const ColorKeys[] = {"CH0Color", "CH1Color", "CH2Color", "CH3Color", "CH4Color",
                                 "CH5Color", "WheelCol", "Wheel2Col", "WheelIntervalCol"};

} // namespace

bool Read(const IniFile &Ini, TScopeSettings &S, const QRect &Current, const QList<QRect> &Monitors,
          Platform::TSavedPlacement &Placement)
{
    try {
        for (size_t slot = 0; slot < std::size(ColorKeys); ++slot)
            ReadColor(Ini, ColorKeys[slot], S.Colors[slot]);
        ReadInt(Ini, "ScopeMin", S.ScopeMin);
        ReadInt(Ini, "ScopeMax", S.ScopeMax);
        ReadInt(Ini, "YInc", S.YInc);
        ReadInt(Ini, "XRange", S.XRange);
        ReadBool(Ini, QStringLiteral("AutoScale"), S.AutoScale);
        ReadBoxes(Ini, "CS", S.CS);
        ReadBoxes(Ini, "LT", S.LT);
        ReadBool(Ini, QStringLiteral("Wheel"), S.Wheel);
        ReadBool(Ini, QStringLiteral("Wheel2"), S.Wheel2);
        ReadBool(Ini, QStringLiteral("WheelInterval"), S.WheelInterval);
        ReadBool(Ini, QStringLiteral("Cursors"), S.Cursors);
        ReadBool(Ini, QStringLiteral("Statistics"), S.Statistics);
        ReadInt(Ini, "Cursor1", S.CursorX[0]);
        ReadInt(Ini, "Cursor2", S.CursorX[1]);
        // The placement is read last, so a conversion error in any earlier key leaves Placement
        // unchanged.
        Placement = Platform::ReadSavedPlacement(Ini, SectionName, Current, Monitors);
    } catch (const Tolvex::EConvertError &) {
        return false;
    }
    return true;
}

// These read a single group of boxes with their own catch, so a bad key elsewhere in the section
// does not affect them.
bool ReadCountBoxes(const IniFile &Ini, std::array<bool, 6> &Boxes) { return TryReadBoxes(Ini, "CS", Boxes); }

bool ReadLTABoxes(const IniFile &Ini, std::array<bool, 2> &Boxes) { return TryReadBoxes(Ini, "LT", Boxes); }

bool Write(IniFile &Ini, const TScopeSettings &S, const QRect &Geometry, bool Maximized)
{
    IniBatch batch(Ini);
    // Every colour slot is kept, the filtered-wheel and interval colours too.
    for (size_t slot = 0; slot < std::size(ColorKeys); ++slot)
        Ini.WriteInteger(SectionName, QString::fromLatin1(ColorKeys[slot]), int(S.Colors[slot]));
    Ini.WriteInteger(SectionName, QStringLiteral("ScopeMin"), S.ScopeMin);
    Ini.WriteInteger(SectionName, QStringLiteral("ScopeMax"), S.ScopeMax);
    Ini.WriteInteger(SectionName, QStringLiteral("YInc"), S.YInc);
    Ini.WriteInteger(SectionName, QStringLiteral("XRange"), S.XRange);
    WriteBool(Ini, QStringLiteral("AutoScale"), S.AutoScale);
    // QStringLiteral("CS%1").arg(i) gives CS0..CS5, matching the names that ReadBoxes builds.
    for (size_t i = 0; i < S.CS.size(); ++i)
        WriteBool(Ini, QStringLiteral("CS%1").arg(i), S.CS[i]);
    for (size_t i = 0; i < S.LT.size(); ++i)
        WriteBool(Ini, QStringLiteral("LT%1").arg(i), S.LT[i]);
    WriteBool(Ini, QStringLiteral("Wheel"), S.Wheel);
    WriteBool(Ini, QStringLiteral("Wheel2"), S.Wheel2);
    WriteBool(Ini, QStringLiteral("WheelInterval"), S.WheelInterval);
    WriteBool(Ini, QStringLiteral("Cursors"), S.Cursors);
    WriteBool(Ini, QStringLiteral("Statistics"), S.Statistics);
    Ini.WriteInteger(SectionName, QStringLiteral("Cursor1"), S.CursorX[0]);
    Ini.WriteInteger(SectionName, QStringLiteral("Cursor2"), S.CursorX[1]);
    Platform::WriteSavedPlacement(Ini, SectionName, Geometry, Maximized);
    return batch.Finish();
}

} // namespace ScopeSettingsFile
