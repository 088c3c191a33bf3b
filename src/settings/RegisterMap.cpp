/*
 * Holds the register table and the block table as constexpr arrays and answers lookups on them by
 * address, by block and for a block's layout. ResetValues and FromRead build a block's model array
 * by placing each register's byte at its Index, so the model does not depend on a block's
 * addresses being contiguous. Blocks without registers still get arrays of their ModelLength, all
 * zero.
 */
#include "settings/RegisterMap.h"

#include <algorithm>
#include <array>

namespace {

using B = TSettingsBlock;

// Reset values are what the Settings window packs from its initial controls on a
// version 1.1 chip, so a freshly powered chip and a fresh window agree.
constexpr TRegisterInfo kRegisters[] = {
    {0x40, "PXS_SETTINGS_0", B::sbPxsSetup, 0, 0x00, 0xFF, false, true},
    {0x41, "PXS_SETTINGS_1", B::sbPxsSetup, 1, 0x00, 0xFF, false, true},
    {0x42, "PXS_SETTINGS_2", B::sbPxsSetup, 2, 0x00, 0xFF, false, true},
    {0x43, "PXS_SETTINGS_3", B::sbPxsSetup, 3, 0x04, 0xFF, false, true},
    {0x44, "PXS_SETTINGS_4", B::sbPxsSetup, 4, 0x04, 0xFF, false, true},
    {0x45, "PXS_SETTINGS_5", B::sbPxsSetup, 5, 0x00, 0xFF, false, true},
    {0x46, "PXS_SETTINGS_6", B::sbPxsSetup, 6, 0x04, 0xFF, false, true},
    {0x47, "PXS_SETTINGS_7", B::sbPxsSetup, 7, 0x04, 0xFF, false, true},
    {0x48, "PXS_SETTINGS_8", B::sbPxsSetup, 8, 0x00, 0xFF, false, true},
    {0x49, "PXS_SETTINGS_9", B::sbPxsSetup, 9, 0x00, 0xFF, false, true},

    {0x50, "PXS_UI_SETTINGS_0", B::sbPxsUI, 0, 0x04, 0xFF, false, true},
    {0x51, "PXS_UI_SETTINGS_1", B::sbPxsUI, 1, 0x10, 0xFF, false, true},
    {0x52, "PXS_UI_SETTINGS_2", B::sbPxsUI, 2, 0x10, 0xFF, false, true},
    {0x53, "PXS_UI_SETTINGS_3", B::sbPxsUI, 3, 0x10, 0xFF, false, true},
    {0x54, "PXS_UI_SETTINGS_4", B::sbPxsUI, 4, 0x04, 0xFF, false, true},

    {0x60, "SAR_UI_SETTINGS_0", B::sbSarUI, 0, 0x00, 0xFF, false, false},
    {0x61, "SAR_UI_SETTINGS_1", B::sbSarUI, 1, 0x00, 0xFF, false, false},
    {0x62, "SAR_UI_SETTINGS_2", B::sbSarUI, 2, 0x00, 0xFF, false, false},
    {0x63, "SAR_UI_SETTINGS_3", B::sbSarUI, 3, 0x00, 0xFF, false, false},
    {0x64, "SAR_UI_SETTINGS_4", B::sbSarUI, 4, 0x00, 0xFF, false, false},
    {0x65, "SAR_UI_SETTINGS_5", B::sbSarUI, 5, 0x00, 0xFF, false, false},

    // The four inverted UI enables start at "Disabled", hence 0xD8.
    {0x70, "HALL_SETTINGS_0", B::sbHall, 0, 0xD8, kHall0EarlyBits, false, true},
    {0x71, "HALL_SETTINGS_1", B::sbHall, 1, 0x00, kHall1EarlyBits, false, true},
    {0x72, "HALL_SETTINGS_2", B::sbHall, 2, 0x04, 0xFF, false, true},
    {0x73, "HALL_SETTINGS_3", B::sbHall, 3, 0x04, 0xFF, false, true},
    {0x74, "HALL_SETTINGS_4", B::sbHall, 4, 0x04, 0xFF, false, true},
    {0x75, "HALL_SETTINGS_5", B::sbHall, 5, 0x04, 0xFF, false, true},
    {0x76, "HALL_SETTINGS_6", B::sbHall, 6, 0x00, 0xFF, false, true},
    {0x77, "HALL_SETTINGS_7", B::sbHall, 7, 0x00, 0xFF, false, true},
    {0x78, "HALL_SETTINGS_8", B::sbHall, 8, 0x00, 0xFF, false, true},
    {0x79, "HALL_SETTINGS_9", B::sbHall, 9, 0x04, 0xFF, false, true},
    {0x7A, "HALL_SETTINGS_10", B::sbHall, 10, 0x04, 0xFF, false, true},
    {0x7B, "HALL_SETTINGS_11", B::sbHall, 11, 0x04, 0xFF, true, true},
    {0x7C, "HALL_SETTINGS_12", B::sbHall, 12, 0x84, 0xFF, true, true},
    {0x7D, "HALL_SETTINGS_13", B::sbHall, 13, 0x00, 0xFF, true, true},
    {0x7E, "HALL_SETTINGS_14", B::sbHall, 14, 0x00, 0xFF, true, true},
    {0x7F, "HALL_SETTINGS_15", B::sbHall, 15, 0x00, 0xFF, true, true},

    {0xD0, "SYSTEM_SETTINGS", B::sbDevice, 0, 0x00, 0xFF, false, true},
    // All six channels enabled, as the main window's channel boxes start.
    {0xD1, "ACTIVE_CHS", B::sbChannels, 0, 0x3F, 0xFF, false, true},
    {0xD2, "PMU_SETTINGS", B::sbDevice, 1, 0x00, 0xFF, false, true},
    {0xD3, "REPORT_RATES_TIMINGS_0", B::sbTiming, 0, 0x00, 0xFF, false, true},
    {0xD4, "REPORT_RATES_TIMINGS_1", B::sbTiming, 1, 0x00, 0xFF, false, true},
    {0xD5, "REPORT_RATES_TIMINGS_2", B::sbTiming, 2, 0x00, 0xFF, false, true},
    {0xD6, "REPORT_RATES_TIMINGS_3", B::sbTiming, 3, 0x00, 0xFF, false, true},
    {0xD7, "REPORT_RATES_TIMINGS_4", B::sbTiming, 4, 0x00, 0xFF, false, true},
    {0xD8, "RDY_TIMEOUT", B::sbTiming, 5, 0x00, 0xFF, true, false},
    {0xD9, "STREAM_OPTIONS", B::sbDevice, 2, 0x00, 0xFF, false, false},
};

// Entries are Block, Section, ModelLength, ReadStart, ReadLength, WriteCount, WriteCountEarly.
// Hall writes 16 bytes on a version 1.1 chip but 11 earlier, because its last five registers,
// 0x7B..0x7F, are V11Only. The device block reads 10 bytes from 0xD0 to reach STREAM_OPTIONS at
// 0xD9, though only three of them land in its model.
constexpr TBlockInfo kBlocks[] = {
    {B::sbPxsSetup, "PXSSetup", 10, 0x40, 10, 10, 10},
    // The UI write also clears 0x55..0x58.
    {B::sbPxsUI, "PXSUi", 5, 0x50, 5, 9, 9},
    {B::sbSarUI, "SARUi", 6, 0x60, 6, 6, 6},
    {B::sbHall, "Hall", 16, 0x70, 16, 16, 11},
    {B::sbAls, "", 7, 0, 0, 0, 0},
    {B::sbAcIR, "ActiveIR", 3, 0, 0, 0, 0},
    {B::sbThr, "MetalUI", 4, 0, 0, 0, 0},
    {B::sbTiming, "RRT", 6, 0xD3, 6, 6, 6},
    {B::sbDevice, "DevSetup", 3, 0xD0, 10, 0, 0},
    {B::sbChannels, "Channels", 1, 0xD1, 1, 1, 1},
};

// Block indexes this array by the enum's value, so entries must follow the enum order; the assert
// catches only a missing or extra entry.
static_assert(std::size(kBlocks) == size_t(B::sbChannels) + 1);

} // namespace

namespace RegisterMap {

std::span<const TRegisterInfo> Registers()
{
    return kRegisters;
}

const TRegisterInfo *Find(uint8_t address)
{
    // Linear search; an address between the ranges, such as 0x55, gives nullptr.
    const auto *it = std::find_if(std::begin(kRegisters), std::end(kRegisters),
                                  [address](const TRegisterInfo &r) { return r.Address == address; });
    return it == std::end(kRegisters) ? nullptr : it;
}

std::vector<const TRegisterInfo *> RegistersOf(TSettingsBlock block)
{
    // The pointers point into the static table and stay valid for the whole program; sbAls, sbAcIR
    // and sbThr get an empty list.
    std::vector<const TRegisterInfo *> result;
    for (const TRegisterInfo &r : kRegisters)
        if (r.Block == block)
            result.push_back(&r);
    return result;
}

const TBlockInfo &Block(TSettingsBlock block)
{
    return kBlocks[size_t(block)];
}

std::vector<int32_t> ResetValues(TSettingsBlock block, bool v11)
{
    // Starting from zeros leaves elements without a register, and V11Only registers on an earlier
    // chip, at 0.
    std::vector<int32_t> values(size_t(Block(block).ModelLength), 0);
    for (const TRegisterInfo *r : RegistersOf(block))
        if (v11 || !r->V11Only)
            values[size_t(r->Index)] = r->ResetFor(v11);
    return values;
}

std::vector<int32_t> FromRead(TSettingsBlock block, std::span<const uint8_t> readBytes)
{
    const TBlockInfo &info = Block(block);
    std::vector<int32_t> values(size_t(info.ModelLength), 0);
    for (const TRegisterInfo *r : RegistersOf(block)) {
        // A byte's place in the read is its address less ReadStart: for STREAM_OPTIONS, 0xD9 -
        // 0xD0 = 9, stored at element 2.
        const size_t offset = size_t(r->Address - info.ReadStart);
        // A short read leaves registers past its end at 0 instead of reading beyond the span.
        if (offset < readBytes.size())
            values[size_t(r->Index)] = readBytes[offset];
    }
    return values;
}

} // namespace RegisterMap
