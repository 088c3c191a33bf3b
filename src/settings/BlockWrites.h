#pragma once
// The transfers that write one register block from the settings model to the chip,
// and the order in which "Apply" walks the blocks.

#include "settings/SettingsModel.h"

#include <array>
#include <cstdint>
#include <vector>

// One block write: each transfer is a start register followed by its values.
struct TBlockWrite {
    TSettingsBlock Block;
    std::vector<std::vector<uint8_t>> Transfers;
};

namespace BlockWrites {

// The register blocks that "Apply" writes, in the order it writes them.
inline constexpr std::array<TSettingsBlock, 6> kApplyOrder = {
    TSettingsBlock::sbPxsSetup, TSettingsBlock::sbPxsUI, TSettingsBlock::sbSarUI,
    TSettingsBlock::sbHall,     TSettingsBlock::sbTiming, TSettingsBlock::sbDevice,
};

// The transfers of a block from its current array. The Kinterra UI write pads with
// zeros to 0x58; the Hall write stops at 0x7A before version 1.1; the device block goes
// as three 2-byte writes (0xD0, 0xD2, 0xD9) without the one-shot command bits, which
// the writer adds.
TBlockWrite For(TSettingsModel &model, TSettingsBlock block, bool v11);

// The writes "Apply" would make now: every changed register block, in order.
std::vector<TBlockWrite> Pending(TSettingsModel &model, bool v11);

} // namespace BlockWrites
