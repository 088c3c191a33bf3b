/*
 * For turns a block's model values into transfers of a start register followed by each value's low
 * byte, and Pending does so for every changed block in kApplyOrder.
 */
#include "settings/BlockWrites.h"

namespace BlockWrites {

TBlockWrite For(TSettingsModel &model, TSettingsBlock block, bool v11)
{
    TBlockWrite write{block, {}};
    const std::span<const int32_t> values = model.Block(block).Values;
    if (block == TSettingsBlock::sbDevice) {
        const uint8_t addresses[] = {kSystemSettingsAddress, kPmuSettingsAddress, kStreamOptionsAddress};
        // The first three values go to the three device registers, one {address, value} transfer
        // each.
        for (size_t i = 0; i < 3; ++i)
            write.Transfers.push_back({addresses[i], uint8_t(values[i] & 0xFF)});
        return write;
    }
    const TBlockInfo &info = RegisterMap::Block(block);
    const int count = v11 ? info.WriteCount : info.WriteCountEarly;
    std::vector<uint8_t> bytes(size_t(count) + 1, 0);
    bytes[0] = info.ReadStart;
    // Values past the end of the model array stay zero, so the transfer always has count values
    // after its start register.
    for (int i = 0; i < count && i < int(values.size()); ++i)
        bytes[size_t(i) + 1] = uint8_t(values[size_t(i)] & 0xFF);
    write.Transfers.push_back(std::move(bytes));
    return write;
}

std::vector<TBlockWrite> Pending(TSettingsModel &model, bool v11)
{
    std::vector<TBlockWrite> writes;
    for (TSettingsBlock block : kApplyOrder)
        if (model.Block(block).Changed)
            writes.push_back(For(model, block, v11));
    return writes;
}

} // namespace BlockWrites
