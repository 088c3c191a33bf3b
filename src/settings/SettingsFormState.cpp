/*
 * Reads and writes the Settings window's entry in the app-state INI file. Load collects the
 * recent-file list and asks the platform placement reader where the window should go. Save passes
 * the geometry and maximised state to the platform writer inside one batch.
 */
#include "settings/SettingsFormState.h"

#include "core/IniFile.h"
#include "core/Tolvex.h"
#include "platform/WindowPlacement.h"

namespace SettingsFormState {

bool Load(const QString &appStateFile, const QRect &current, const QList<QRect> &monitors,
          TSettingsFormSaved &saved)
{
    // Cleared first, so any failure below, including the early return, leaves saved empty.
    saved = {};
    const IniFile ini(appStateFile);
    TSettingsFormSaved read;
    // Keys are read from Recent0 upward and reading stops at the first absent or empty one, so a
    // gap hides every later entry.
    for (int i = 0;; ++i) {
        const QString path = ini.ReadString(kSection, QString("Recent%1").arg(i), QString());
        if (path.isEmpty())
            break;
        read.Recent << path;
    }
    try {
        const Platform::TSavedPlacement placement = Platform::ReadSavedPlacement(ini, kSection, current, monitors);
        switch (placement.kind) {
        case Platform::TSavedPlacement::Kind::Keep:
            break;
        case Platform::TSavedPlacement::Kind::Maximized:
            read.Move = read.Maximize = true;
            // Only the saved corner is used; the size stays the current one.
            read.Geometry = QRect(placement.geometry.topLeft(), current.size());
            break;
        case Platform::TSavedPlacement::Kind::Normal:
            read.Move = true;
            read.Geometry = placement.geometry;
            break;
        }
    } catch (const Tolvex::EConvertError &) {
        return false;
    }
    saved = read;
    return true;
}

bool Save(const QString &appStateFile, const QRect &geometry, bool maximized)
{
    IniFile ini(appStateFile);
    IniBatch batch(ini);
    Platform::WriteSavedPlacement(ini, kSection, geometry, maximized);
    return batch.Finish();
}

} // namespace SettingsFormState
