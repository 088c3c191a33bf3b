#pragma once
// The C header "KVR731_init.h" that configures the KVR731 from a host controller's
// firmware with the same register values as the Settings window, and the Hall wheel
// calibration tables it carries when the chip has a trim value. Plain functions: the
// main window collects the inputs and writes the text.

#include <QByteArray>

#include <array>
#include <cstdint>

// The fifteen entries of a calibration table, trim values 1..15 at indices 0..14.
using THallAtiTable = std::array<int32_t, 15>;

struct THeaderExportInputs {
    std::array<int32_t, 10> PxsSetup{};  // FPXSSetupValues
    std::array<int32_t, 5> PxsUI{};      // FPxsUIValues
    std::array<int32_t, 16> Hall{};      // FHallSetValues
    int32_t SystemSettings = 0;          // FDeviceSetValues[0]
    int32_t PmuSettings = 0;             // FDeviceSetValues[1]
    std::array<int32_t, 5> Timings{};    // FTimValues[0..4]
    std::array<bool, 6> Channels{true, true, true, true, true, true};  // CH0..CH5 ticked
    bool V11 = false;                    // FKVR731_V11
    // The calibration tables, written only for a chip with a trim value.
    bool WithTables = false;
    THallAtiTable Ch23Table{};           // CH2_3_HALL_ATI_SETTINGS
    THallAtiTable Ch45Table{};           // CH4_5_HALL_ATI_SETTINGS
};

namespace HeaderExport {

// ACTIVE_CHS: 0x3F with bit n cleared for every channel box n that is not ticked.
uint8_t ActiveChannels(const std::array<bool, 6> &Channels);

// One calibration table: entry i = round(Targets[i] / 32 + 64 x AtiBaseIndex), the
// division exact and ties to even. Targets are the ATI targets in counts per trim value
// (LeftTarget for channels 2/3, RightTarget for channels 4/5); AtiBaseIndex is the item
// of that pair's "ATI Base" choice (0..3).
THallAtiTable HallAtiSettings(const THallAtiTable &Targets, int AtiBaseIndex);

// The header's bytes: CR LF line ends (LF between the lines of the opening comment),
// tabs between the parts of a define, values as "0x" and upper-case hexadecimal.
QByteArray Text(const THeaderExportInputs &Inputs);

} // namespace HeaderExport
