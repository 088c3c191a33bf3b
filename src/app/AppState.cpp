/*
 * Reads and writes the main window's state in the per-user INI file through IniFile. Load tells
 * three cases apart. A missing file is created, and only some defaults are applied. An existing
 * file that cannot be opened fails before any value changes. A readable file fills the values and
 * the saved placement, and a conversion error thrown while reading also ends as Failed. Save
 * rewrites every key of both sections inside one IniBatch, whose Finish gives the result, and
 * Remove deletes the file for a reset.
 */
#include "app/AppState.h"

#include "core/IniFile.h"
#include "core/Tolvex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString MainSection = QStringLiteral("MainForm");
const QString DebugSection = QStringLiteral("Debug");

// Keys run Adr0 to Adr21, one per engineering address, in the [Debug] section.
QString AdrKey(int i) { return QStringLiteral("Adr%1").arg(i); }

// True is written as -1, as in the same file written on Windows.
void WriteFlag(IniFile &ini, const QString &section, const QString &key, bool value)
{
    ini.WriteString(section, key, value ? QStringLiteral("-1") : QStringLiteral("0"));
}
} // namespace

AppState::AppState(const QString &localDataFolder)
    : FIniFilePath(localDataFolder + QStringLiteral("/Tolvex/KVR731/TolvexKVR731.ini"))
{
}

AppState::TLoadResult AppState::Load(const QRect &currentGeometry, const QList<QRect> &monitors,
                                     TAppStateValues &values, Platform::TSavedPlacement &placement) const
{
    // Cleared first, so Created and Failed both hand back an empty placement.
    placement = {};
    try {
        if (!QDir().mkpath(QFileInfo(FIniFilePath).absolutePath()))
            return TLoadResult::Failed;
        if (!QFileInfo::exists(FIniFilePath)) {
            IniFile ini(FIniFilePath);
            // Writing Width is what creates the file; if that write fails, nothing is read and
            // values stay as the caller gave them.
            if (!ini.WriteInteger(MainSection, QStringLiteral("Width"), currentGeometry.width()))
                return TLoadResult::Failed;
            // The new file holds only Width, so these three take their defaults of true; Hints,
            // Updates, the addresses and both bars keep the caller's design values.
            values.Tips = ini.ReadBool(MainSection, QStringLiteral("Tips"), true);
            values.Updates1 = ini.ReadBool(MainSection, QStringLiteral("Updates1"), true);
            values.NotifyReset = ini.ReadBool(MainSection, QStringLiteral("NotifyReset"), true);
            return TLoadResult::Created;
        }
        QFile probe(FIniFilePath);
        // An existing file that cannot be opened for reading is a failure, with the values and
        // placement left as on entry.
        if (!probe.open(QIODevice::ReadOnly))
            return TLoadResult::Failed;
        probe.close();

        const IniFile ini(FIniFilePath);
        // The placement is read before any value, so a conversion error later on still leaves it
        // filled.
        placement = Platform::ReadSavedPlacement(ini, MainSection, currentGeometry, monitors);
        values.Hints = ini.ReadBool(MainSection, QStringLiteral("Hints"), true);
        values.Tips = ini.ReadBool(MainSection, QStringLiteral("Tips"), true);
        values.NotifyReset = ini.ReadBool(MainSection, QStringLiteral("NotifyReset"), true);
        values.Updates = ini.ReadBool(MainSection, QStringLiteral("Updates"), false);
        values.Updates1 = ini.ReadBool(MainSection, QStringLiteral("Updates1"), true);
        for (int i = 0; i < TAppStateValues::AddressCount; ++i)
            values.Adr[i] = ini.ReadString(DebugSection, AdrKey(i), QString());
        values.Bar1 = ini.ReadBool(DebugSection, QStringLiteral("Bar1"), false);
        values.Bar2 = ini.ReadBool(DebugSection, QStringLiteral("Bar2"), false);
        return TLoadResult::Loaded;
    } catch (const Tolvex::EConvertError &) {
        return TLoadResult::Failed;
    }
}

bool AppState::Save(const QRect &geometry, bool maximized, const TAppStateValues &values) const
{
    // The folder is made again in case it went away after Load; its result is not checked here.
    QDir().mkpath(QFileInfo(FIniFilePath).absolutePath());
    IniFile ini(FIniFilePath);
    IniBatch batch(ini);
    Platform::WriteSavedPlacement(ini, MainSection, geometry, maximized);
    WriteFlag(ini, MainSection, QStringLiteral("Hints"), values.Hints);
    WriteFlag(ini, MainSection, QStringLiteral("Tips"), values.Tips);
    WriteFlag(ini, MainSection, QStringLiteral("NotifyReset"), values.NotifyReset);
    WriteFlag(ini, MainSection, QStringLiteral("Updates"), values.Updates);
    WriteFlag(ini, MainSection, QStringLiteral("Updates1"), values.Updates1);
    for (int i = 0; i < TAppStateValues::AddressCount; ++i)
        ini.WriteString(DebugSection, AdrKey(i), values.Adr[i]);
    WriteFlag(ini, DebugSection, QStringLiteral("Bar1"), values.Bar1);
    WriteFlag(ini, DebugSection, QStringLiteral("Bar2"), values.Bar2);
    // Only Finish's result is returned; the single writes above are not checked one by one.
    return batch.Finish();
}

bool AppState::Remove() const
{
    // A missing file counts as removed, so a reset before anything was ever saved still succeeds.
    return !QFileInfo::exists(FIniFilePath) || QFile::remove(FIniFilePath);
}
