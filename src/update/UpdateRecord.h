#pragma once
// One listed program as the update check sees it, and what a worker is asked to do.

#include <QString>
#include <vector>

enum class TThreadCommand {
    tcGetWebStrings, // fetch and evaluate the version list
    tcDownload       // download and unpack one installer
};

struct TUpdateRecord {
    QString RegName;        // registry key name; also the key in updates.ini
    QString AppName;        // display name
    QString CurrentVersion; // installed version, cut at the first blank
    QString WebVersion;     // version offered in the list
    QString LocalVersion;   // version of an installer downloaded earlier
    QString WebLink;        // download address of the installer archive
    QString LocalLink;      // path of the installer downloaded earlier
    bool UpdateRequired = false;
    bool InstallOnly = false;  // the update is on disk already; only installing remains
    bool NotAvailable = false; // not installed here, or nothing applies
    QString Exstra1;           // description; "#10" stands for a line break
    QString Exstra2;           // MD5 of the unpacked installer; empty or "temp": no check
    QString Exstra3;           // carried along

    bool operator==(const TUpdateRecord &) const = default;
};

using TUpdateRecords = std::vector<TUpdateRecord>;

// The registry name of this program in the version list and the update file.
inline const QString MainRegName = QStringLiteral("Tolvex_KVR731");
inline const QString MainAppName = QStringLiteral("Tolvex KVR731");
