#pragma once
// Where the maker's tool firmware updater is installed and the minimum tool firmware
// versions it ships in its minver.ini; the tool setup window judges tools against them.

#include <QString>
#include <cstdint>

namespace Platform { class MachineRegistry; }

// Minimum firmware per tool model, from section [CT] of minver.ini.
struct TMinVer {
    int32_t LK400 = 0;
    int32_t RM300 = 0;
    int32_t VN250 = 0;
    int32_t LK420 = 0;
    int32_t LK410 = 0;
    int32_t LK410A = 0;
    int32_t LK410N = 0;
    int32_t RM300N = 0;
};

struct TFirmwareUpdater {
    // The registry key the updater's installer writes, and its program file.
    static constexpr const char *RegistryKey = "Tolvex_DfuWriter";
    static const QString &ProgramFileName();

    QString FUpdaterPath;   // Install_Dir
    QString FUpdaterVersion;
    bool FUpdaterInstalled = false;
    TMinVer MinVer;
    bool FCheckVer = false; // MinVer was read completely

    // Looks the updater up; any failure leaves it not installed (or FCheckVer false).
    static TFirmwareUpdater Locate(const Platform::MachineRegistry &registry);
};
