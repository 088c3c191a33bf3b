#pragma once
// The KVR731 configuration registers: one table of address, name, block and reset
// value that the settings model, the simulated chip, the header export and the
// direct register access all read, so no second list can drift from it.

#include <cstdint>
#include <span>
#include <vector>

// The arrays of the settings model, in the order change tracking walks them; the
// channel-enable register is kept by the main window, not by the model.
enum class TSettingsBlock : uint8_t {
    sbPxsSetup,  // Kinterra sensor settings, 0x40..0x49
    sbPxsUI,     // Kinterra UI settings, 0x50..0x54
    sbSarUI,     // SAR UI settings, 0x60..0x65
    sbHall,      // Hall settings, 0x70..0x7F
    sbAls,       // no registers
    sbAcIR,      // no registers
    sbThr,       // no registers
    sbTiming,    // report rates and timings, 0xD3..0xD8
    sbDevice,    // 0xD0, 0xD2, 0xD9
    sbChannels,  // ACTIVE_CHS (0xD1), outside the model
};

inline constexpr int kModelBlockCount = 9;  // sbPxsSetup .. sbDevice

struct TRegisterInfo {
    uint8_t Address;
    const char *Name;
    TSettingsBlock Block;
    int Index;        // element of the block's model array
    uint8_t Reset;    // power-on value of a version 1.1 chip
    uint8_t EarlyBits;  // bits a chip before version 1.1 carries; the others are 0 there
    bool V11Only;     // the register exists only on a version 1.1 chip
    bool InHeader;    // exported as a C define

    uint8_t ResetFor(bool v11) const { return v11 ? Reset : uint8_t(Reset & EarlyBits); }
};

struct TBlockInfo {
    TSettingsBlock Block;
    const char *Section;  // settings-file section; empty when the block is not stored
    int ModelLength;      // elements of the model array
    uint8_t ReadStart;    // one register read of ReadLength bytes from here fills it
    int ReadLength;
    // Value bytes following the start register in the block's one write, on a
    // version 1.1 chip and on an earlier one; 0 when the block is not written in one
    // piece (the device block goes register by register).
    int WriteCount;
    int WriteCountEarly;
};

// Command bits: never part of the model; only the write that issues the command sets them.
inline constexpr int kReseedBit = 0;      // SYSTEM_SETTINGS
inline constexpr int kRedoAtiBit = 1;     // SYSTEM_SETTINGS
inline constexpr int kAckResetBit = 6;    // SYSTEM_SETTINGS
inline constexpr int kSoftResetBit = 7;   // SYSTEM_SETTINGS
inline constexpr int kZeroWheelBit = 5;   // HALL_SETTINGS_0

// Bits of HALL_SETTINGS_0 and HALL_SETTINGS_1 that a chip before version 1.1 carries.
inline constexpr uint8_t kHall0EarlyBits = 0x07;
inline constexpr uint8_t kHall1EarlyBits = 0x33;

inline constexpr uint8_t kSystemSettingsAddress = 0xD0;
inline constexpr uint8_t kActiveChannelsAddress = 0xD1;
inline constexpr uint8_t kPmuSettingsAddress = 0xD2;
inline constexpr uint8_t kStreamOptionsAddress = 0xD9;

namespace RegisterMap {

// Every configuration register, in address order.
std::span<const TRegisterInfo> Registers();

// The register at an address; nullptr when the table does not name it.
const TRegisterInfo *Find(uint8_t address);

// The registers of one block, in address order.
std::vector<const TRegisterInfo *> RegistersOf(TSettingsBlock block);

// Length, reads, writes and settings-file section of a block.
const TBlockInfo &Block(TSettingsBlock block);

// The block's model array as the chip holds it after power-on (0 where no register).
std::vector<int32_t> ResetValues(TSettingsBlock block, bool v11);

// The model array of a register block taken from its register read (ReadLength bytes
// from ReadStart); elements without a register stay 0.
std::vector<int32_t> FromRead(TSettingsBlock block, std::span<const uint8_t> readBytes);

} // namespace RegisterMap
