/*
 * Builds the paths of the update area under the local data folder, records finished downloads in
 * its ini file, and fills each update record from the registry and that file before
 * CompareVersions decides the offers. Evaluate reads the registry first, because a record without
 * an installed version is skipped by every later step.
 */
#include "update/LocalUpdates.h"

#include "core/IniFile.h"
#include "update/CompareVersions.h"

#include <QDir>
#include <QFileInfo>

TLocalUpdates::TLocalUpdates(QString LocalDataPath) : FLocalDataPath(std::move(LocalDataPath)) {}

QString TLocalUpdates::UpdatesFolder() const
{
    // FLocalDataPath must end in a slash; without one, "Updates" would be glued onto its last
    // folder name.
    return FLocalDataPath + QStringLiteral("Updates");
}

QString TLocalUpdates::IniFileName() const
{
    return UpdatesFolder() + QStringLiteral("/updates.ini");
}

QString TLocalUpdates::DownloadFolder(const QString &RegName) const
{
    // Rejects names that would lead outside Updates: "." or "..", any path separator, or an
    // embedded NUL.
    if (RegName.isEmpty() || RegName == QLatin1String(".") || RegName == QLatin1String("..")
        || RegName.contains(QLatin1Char('/')) || RegName.contains(QLatin1Char('\\'))
        || RegName.contains(QChar(0)))
        return {};
    return UpdatesFolder() + QLatin1Char('/') + RegName;
}

bool TLocalUpdates::RecordDownload(const QString &RegName, const QString &Version, const QString &InstallFile) const
{
    if (!QFileInfo(UpdatesFolder()).isDir())
        return false;
    IniFile ini(IniFileName());
    // Both writes go through one batch, and the batch's Finish gives the result.
    IniBatch batch(ini);
    ini.WriteString(QStringLiteral("Version"), RegName, Version);
    ini.WriteString(QStringLiteral("Path"), RegName, InstallFile);
    return batch.Finish();
}

QString TLocalUpdates::InstalledVersion(const Platform::MachineRegistry &Registry, const QString &RegName)
{
    // Key names match exactly, case included.
    if (RegName.isEmpty() || !Registry.SubKeys().contains(RegName))
        return {};
    const QString version = Registry.ReadString(RegName, QStringLiteral("Version")).value_or(QString());
    const qsizetype blank = version.indexOf(QLatin1Char(' '));
    return blank < 0 ? version : version.left(blank);
}

void TLocalUpdates::Evaluate(TUpdateRecords &Records, const Platform::MachineRegistry &Registry) const
{
    for (TUpdateRecord &r : Records) {
        r.CurrentVersion = InstalledVersion(Registry, r.RegName);
        // An empty installed version marks the record as not available.
        r.NotAvailable = r.CurrentVersion.isEmpty();
    }
    if (QFileInfo(UpdatesFolder()).isDir()) {
        if (QFileInfo(IniFileName()).isFile()) {
            const IniFile ini(IniFileName());
            for (TUpdateRecord &r : Records) {
                if (r.NotAvailable)
                    continue;
                // A missing entry reads as empty, which CompareVersions treats as no download.
                r.LocalVersion = ini.ReadString(QStringLiteral("Version"), r.RegName, QString());
                r.LocalLink = ini.ReadString(QStringLiteral("Path"), r.RegName, QString());
            }
        }
    } else {
        // Without an Updates folder, any earlier downloaded version is dropped, so nothing can be
        // offered as install-only.
        for (TUpdateRecord &r : Records)
            r.LocalVersion.clear();
    }
    CompareVersions(Records);
}
