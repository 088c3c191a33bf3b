#pragma once
// Where the maker's tool firmware updater is installed and the minimum tool firmware
// versions it ships in its minver.ini; the tool setup window judges tools against them.

#include "link/ui/MinVer.h"

#include <QString>
#include <cstdint>

namespace Platform { class MachineRegistry; }


struct TFirmwareUpdater {
    // The registry key the updater's installer writes, and its program file.
    static constexpr const char *RegistryKey = "Tolvex_DfuWriter";

    QString FUpdaterPath;   // Install_Dir
    QString FUpdaterVersion;
    bool FUpdaterInstalled = false;
    TMinVer MinVer;
    bool FCheckVer = false; // MinVer was read completely

    // Looks the updater up; any failure leaves it not installed (or FCheckVer false).
    static TFirmwareUpdater Locate(const Platform::MachineRegistry &registry);
};
