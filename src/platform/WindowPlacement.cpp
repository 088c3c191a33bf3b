/*
 * Reads and writes a window's saved placement in an IniFile section and rejects a saved corner
 * that lies on no monitor. Numbers are parsed strictly, so a malformed value raises an exception
 * instead of falling back to a default.
 */
#include "platform/WindowPlacement.h"

#include "core/IniFile.h"
#include "core/Tolvex.h"

namespace Platform {

namespace {
bool OnAnyMonitor(const QList<QRect> &monitors, const QPoint &point)
{
    for (const QRect &m : monitors)
        if (m.contains(point))
            return true;
    return false;
}

int ReadNumber(const IniFile &ini, const QString &section, const QString &key, int def)
{
    // An absent key takes the caller's default; a key that is present but malformed throws through
    // StrictDecimal.
    if (!ini.ValueExists(section, key))
        return def;
    return StrictDecimal(ini.ReadString(section, key, QString()));
}
} // namespace

int StrictDecimal(const QString &text)
{
    bool ok = false;
    // trimmed allows surrounding blanks; an empty or blank value fails too and throws.
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw Tolvex::EConvertError("'" + text.toStdString() + "' is not a valid integer value");
    return v;
}

TSavedPlacement ReadSavedPlacement(const IniFile &ini, const QString &section, const QRect &current,
                                   const QList<QRect> &monitors)
{
    TSavedPlacement result;
    const QString state = ini.ReadString(section, QStringLiteral("State"), QStringLiteral("Nor"));
    const int left = ReadNumber(ini, section, QStringLiteral("Left"), current.left());
    const int top = ReadNumber(ini, section, QStringLiteral("Top"), current.top());
    if (state == QLatin1String("Max")) {
        // For a maximised window the probe point lies 10 pixels inside the saved corner. For
        // example, Left -8 and Top -8 test (2, 2), which a monitor at 0,0 holds although the
        // corner itself lies outside it.
        if (OnAnyMonitor(monitors, QPoint(left + 10, top + 10))) {
            result.kind = TSavedPlacement::Kind::Maximized;
            // A maximised placement keeps the current width and height; only the corner comes from
            // the file.
            result.geometry = QRect(left, top, current.width(), current.height());
        }
        return result;
    }
    if (!OnAnyMonitor(monitors, QPoint(left, top)))
        return result;
    // Width and Height are read only after the corner is accepted, so a malformed size in an
    // off-screen placement never throws.
    const int width = ReadNumber(ini, section, QStringLiteral("Width"), current.width());
    const int height = ReadNumber(ini, section, QStringLiteral("Height"), current.height());
    result.kind = TSavedPlacement::Kind::Normal;
    result.geometry = QRect(left, top, width, height);
    return result;
}

void WriteSavedPlacement(IniFile &ini, const QString &section, const QRect &geometry, bool maximized)
{
    ini.WriteInteger(section, QStringLiteral("Width"), geometry.width());
    ini.WriteInteger(section, QStringLiteral("Height"), geometry.height());
    ini.WriteInteger(section, QStringLiteral("Left"), geometry.left());
    ini.WriteInteger(section, QStringLiteral("Top"), geometry.top());
    ini.WriteString(section, QStringLiteral("State"), maximized ? QStringLiteral("Max") : QStringLiteral("Nor"));
}

} // namespace Platform
