#pragma once
// The settings file: every register block as hexadecimal text, the channel enables, the
// streaming selection and two Setup-page settings, in an INI file that may also
// have been written on Windows. Plain data and two functions; the windows fill and
// apply the data.

#include <QString>

#include <array>
#include <cstdint>

struct TSettingsFileData {
    std::array<int32_t, 3> DevSetup{};   // FDeviceSetValues: 0xD0, 0xD2, 0xD9
    std::array<int32_t, 3> ActiveIR{};   // FAcIRValues
    std::array<int32_t, 5> PXSUi{};      // FPxsUIValues
    std::array<int32_t, 6> SARUi{};      // FSarUIValues
    std::array<int32_t, 4> MetalUI{};    // FThrValues
    std::array<int32_t, 16> Hall{};      // FHallSetValues, all 16 on every chip
    std::array<int32_t, 10> PXSSetup{};  // FPXSSetupValues
    std::array<int32_t, 6> RRT{};        // the timing values last read, written or loaded
    bool DeltaOnly = false;              // "Baseline View"
    int Comms = 0;                       // "Comms Type:" item
    std::array<bool, 6> Channels{true, true, true, true, true, true};  // CH0..CH5
    bool CS = true;                      // "Count Samples"
    bool LT = true;                      // "Long Term Averages (LTA)"
    bool PT = true;                      // "Prox && Touch"

    bool operator==(const TSettingsFileData &) const = default;
};

enum class TSettingsFileResult {
    sfOk,
    sfWrongDevice,  // [IC] Device is not exactly "KVR731" (or the file is missing)
    sfBadValue,     // a value that is not hexadecimal, a boolean or a "Comms Type:" item
};

namespace SettingsFile {

inline constexpr const char *kDeviceName = "KVR731";

// Writes every section key by key into the file: keys already there are replaced, any
// other content stays. One write to disk; false when it failed (the file is then as it was).
bool Save(const QString &path, const TSettingsFileData &data);

// Reads the whole file before anything is used: on a result other than sfOk, data is
// left as it was. Missing keys take their defaults (registers 0, "DeltaOnly" and "Comms"
// 0, channels and streaming ticked).
TSettingsFileResult Load(const QString &path, TSettingsFileData &data);

// A register value: hexadecimal digits without prefix, any number of them, as long as
// the value fits 32 bits. False for anything else, the empty text included.
bool ParseHex(const QString &text, int32_t &value);

} // namespace SettingsFile
