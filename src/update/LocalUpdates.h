#pragma once
// What this machine knows about updates: the installed versions in the machine software
// registry, and the per-user update file <local data>/Tolvex/Updates/updates.ini, whose
// section "Version" maps a registry name to the version of the installer downloaded for
// it and "Path" to that installer. Downloads live in Updates/<registry name>/.

#include "platform/MachineRegistry.h"
#include "update/UpdateRecord.h"

#include <QString>

class TLocalUpdates {
public:
    // LocalDataPath: the maker's local data folder, <local data>/Tolvex/ (with the slash).
    explicit TLocalUpdates(QString LocalDataPath);

    QString UpdatesFolder() const;
    QString IniFileName() const;
    // Updates/<RegName>; empty when the name could not serve as one folder name (a list
    // must never make the program write or delete elsewhere).
    QString DownloadFolder(const QString &RegName) const;

    // Remembers a finished download, only when the Updates folder exists.
    bool RecordDownload(const QString &RegName, const QString &Version, const QString &InstallFile) const;

    // The installed version of a program: the registry key of exactly that name, value
    // "Version", cut at its first blank; empty when missing.
    static QString InstalledVersion(const Platform::MachineRegistry &Registry, const QString &RegName);

    // Fills in the installed and downloaded versions of every record and decides what is
    // offered (CompareVersions).
    void Evaluate(TUpdateRecords &Records, const Platform::MachineRegistry &Registry) const;

private:
    QString FLocalDataPath;
};
