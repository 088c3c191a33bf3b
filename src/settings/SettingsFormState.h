#pragma once
// What the Settings window keeps in the app-state file, section [SettingsForm]: its
// placement and the recent settings files ("Recent0", "Recent1", ...).

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

struct TSettingsFormSaved {
    QStringList Recent;       // full paths, in list order
    bool Move = false;        // a saved position lies on a monitor
    bool Maximize = false;
    QRect Geometry;           // where to go; the size only counts when not maximised
};

namespace SettingsFormState {

inline constexpr const char *kSection = "SettingsForm";
inline constexpr const char *kLoadErrorText = "Error loading saved settings!";

// Reads the section. current is the window's geometry now (the default of absent keys);
// monitors are the screens' rectangles. A saved normal position applies when a monitor
// holds its top-left corner, a maximised one when a monitor holds that corner moved by
// 10 pixels. False when a value cannot be read; saved is then left empty, so the window
// keeps its design position and an empty list.
bool Load(const QString &appStateFile, const QRect &current, const QList<QRect> &monitors,
          TSettingsFormSaved &saved);

// Writes Width, Height, Left, Top and State ("Max" or "Nor"); false when the file could
// not be written.
bool Save(const QString &appStateFile, const QRect &geometry, bool maximized);

} // namespace SettingsFormState
