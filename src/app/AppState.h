#pragma once
// The per-user app-state file <local data>/Tolvex/KVR731/TolvexKVR731.ini: the main
// window's placement and options ([MainForm]) and the engineering addresses and extra
// bars ([Debug]). Other windows keep their own sections in the same file.

#include "platform/WindowPlacement.h"

#include <QList>
#include <QRect>
#include <QString>
#include <array>

// What the main window keeps in the file, in the order it is read.
struct TAppStateValues {
    static constexpr int AddressCount = 22;

    bool Hints = true;       // menu "Show hover hints"
    bool Tips = true;        // FShowTips
    bool NotifyReset = true; // menu "Notify on device reset"
    bool Updates = false;    // update window "Don't show updates on startup"
    bool Updates1 = true;    // update window "Only show if an update ..."
    std::array<QString, AddressCount> Adr; // engineering-address edits 0..21
    bool Bar1 = false;       // CH6Check
    bool Bar2 = false;       // CH7Check
};

class AppState {
public:
    enum class TLoadResult { Loaded, Created, Failed };

    // The file below the given local data folder (normally Platform::LocalDataFolder()).
    explicit AppState(const QString &localDataFolder);

    const QString &IniFilePath() const { return FIniFilePath; }

    // First activation. values holds the window's current (design) values on entry; it
    // takes the file's values in file order and, on a failure, keeps what was read before
    // it and its design values for the rest. An existing file also yields the placement
    // to apply. A missing file is created holding [MainForm] Width = currentGeometry's
    // width, and the defaults of Tips, Updates1 and NotifyReset are applied.
    TLoadResult Load(const QRect &currentGeometry, const QList<QRect> &monitors, TAppStateValues &values,
                     Platform::TSavedPlacement &placement) const;

    // Close: every key of the two sections. False when the file could not be written.
    bool Save(const QRect &geometry, bool maximized, const TAppStateValues &values) const;

    // Deletes the file (a requested reset); false when it existed and could not be removed.
    bool Remove() const;

    static constexpr const char *LoadErrorText = "Error loading saved settings!";

private:
    QString FIniFilePath;
};
