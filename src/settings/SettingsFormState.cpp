#include "settings/SettingsFormState.h"

#include "core/IniFile.h"


#include <algorithm>
#include <optional>

namespace {

// A decimal integer, blanks around it allowed; nothing for any other text.
std::optional<int> Decimal(const IniFile &ini, const char *key, int def)
{
    if (!ini.ValueExists(SettingsFormState::kSection, key))
        return def;
    bool ok = false;
    const int value = ini.ReadString(SettingsFormState::kSection, key, QString()).trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool OnAMonitor(const QList<QRect> &monitors, const QPoint &point)
{
    return std::any_of(monitors.begin(), monitors.end(), [&](const QRect &m) { return m.contains(point); });
}

} // namespace

namespace SettingsFormState {

bool Load(const QString &appStateFile, const QRect &current, const QList<QRect> &monitors,
          TSettingsFormSaved &saved)
{
    saved = {};
    const IniFile ini(appStateFile);
    TSettingsFormSaved read;
    for (int i = 0;; ++i) {
        const QString path = ini.ReadString(kSection, QString("Recent%1").arg(i), QString());
        if (path.isEmpty())
            break;
        read.Recent << path;
    }
    const std::optional<int> left = Decimal(ini, "Left", current.left());
    const std::optional<int> top = Decimal(ini, "Top", current.top());
    if (!left || !top)
        return false;
    if (ini.ReadString(kSection, "State", "Nor") == "Max") {
        if (OnAMonitor(monitors, QPoint(*left + 10, *top + 10))) {
            read.Move = read.Maximize = true;
            read.Geometry = QRect(*left, *top, current.width(), current.height());
        }
    } else if (OnAMonitor(monitors, QPoint(*left, *top))) {
        const std::optional<int> width = Decimal(ini, "Width", current.width());
        const std::optional<int> height = Decimal(ini, "Height", current.height());
        if (!width || !height)
            return false;
        read.Move = true;
        read.Geometry = QRect(*left, *top, *width, *height);
    }
    saved = read;
    return true;
}

bool Save(const QString &appStateFile, const QRect &geometry, bool maximized)
{
    IniFile ini(appStateFile);
    IniBatch batch(ini);
    ini.WriteString(kSection, "Width", QString::number(geometry.width()));
    ini.WriteString(kSection, "Height", QString::number(geometry.height()));
    ini.WriteString(kSection, "Left", QString::number(geometry.left()));
    ini.WriteString(kSection, "Top", QString::number(geometry.top()));
    ini.WriteString(kSection, "State", maximized ? "Max" : "Nor");
    return batch.Finish();
}

} // namespace SettingsFormState
