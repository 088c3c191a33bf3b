/*
 * Checks the RegisterMap table that ties named chip registers to settings blocks and model
 * indices. Every row must lie inside its block's read window, addresses must ascend, and each
 * (block, index) pair may occur only once. The layout of each block is pinned: section name, model
 * length, read window and both write counts. Lookup by address is tested for named and unnamed
 * addresses. The test also pins which rows the C header lists, with and without version 1.1. Last,
 * it checks how FromRead maps a block's raw read onto model elements.
 */
#include "settings/RegisterMap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// The table is shared by the chip, the header and the transfers: a row in the wrong
// block, a duplicated index or an address outside its block's read would corrupt all.
TEST(RegisterMap, EveryRowFitsItsBlock)
{
    // Holds the (block, index) pairs already met; set::insert reports false for a repeat.
    std::set<std::pair<int, int>> seen;
    // Starting below zero lets a row at address 0x00 pass the ascending check.
    int previous = -1;
    for (const TRegisterInfo &r : RegisterMap::Registers()) {
        SCOPED_TRACE(r.Name);
        EXPECT_GT(r.Address, previous) << "addresses ascend without repeats";
        previous = r.Address;
        const TBlockInfo &b = RegisterMap::Block(r.Block);
        EXPECT_EQ(b.Block, r.Block);
        EXPECT_LT(r.Index, b.ModelLength);
        EXPECT_TRUE(seen.insert({int(r.Block), r.Index}).second) << "one register per model element";
        // Together with the next check, the address must lie in [ReadStart, ReadStart +
        // ReadLength). A block whose read length is 0 can therefore hold no rows, which matches
        // the zero register counts expected below.
        EXPECT_GE(r.Address, b.ReadStart);
        EXPECT_LT(r.Address, b.ReadStart + b.ReadLength);
    }
}

TEST(RegisterMap, BlocksAndTheirTransfers)
{
    // The section strings are the bracketed headings the settings file writes, such as [PXSUi].
    // Two write counts are pinned: write applies to version 1.1 and writeEarly to older chips. For
    // Hall they are 16 and 11. For PXSUi, nine bytes from 0x50 reach 0x58.
    struct Case { TSettingsBlock block; const char *section; int length; int readStart; int readLength;
                  int write; int writeEarly; size_t registers; };
    const Case cases[] = {
        {TSettingsBlock::sbPxsSetup, "PXSSetup", 10, 0x40, 10, 10, 10, 10},
        {TSettingsBlock::sbPxsUI, "PXSUi", 5, 0x50, 5, 9, 9, 5},  // 0x55..0x58 written as 0
        {TSettingsBlock::sbSarUI, "SARUi", 6, 0x60, 6, 6, 6, 6},
        {TSettingsBlock::sbHall, "Hall", 16, 0x70, 16, 16, 11, 16},
        {TSettingsBlock::sbAls, "", 7, 0, 0, 0, 0, 0},
        {TSettingsBlock::sbAcIR, "ActiveIR", 3, 0, 0, 0, 0, 0},
        {TSettingsBlock::sbThr, "MetalUI", 4, 0, 0, 0, 0, 0},
        {TSettingsBlock::sbTiming, "RRT", 6, 0xD3, 6, 6, 6, 6},
        {TSettingsBlock::sbDevice, "DevSetup", 3, 0xD0, 10, 0, 0, 3},
        {TSettingsBlock::sbChannels, "Channels", 1, 0xD1, 1, 1, 1, 1},
    };
    for (const Case &c : cases) {
        const TBlockInfo &b = RegisterMap::Block(c.block);
        SCOPED_TRACE(c.section);
        EXPECT_STREQ(b.Section, c.section);
        EXPECT_EQ(b.ModelLength, c.length);
        EXPECT_EQ(b.ReadStart, c.readStart);
        EXPECT_EQ(b.ReadLength, c.readLength);
        EXPECT_EQ(b.WriteCount, c.write);
        EXPECT_EQ(b.WriteCountEarly, c.writeEarly);
        EXPECT_EQ(RegisterMap::RegistersOf(c.block).size(), c.registers);
    }
}

TEST(RegisterMap, FindByAddress)
{
    struct Case { uint8_t address; const char *name; TSettingsBlock block; int index; bool v11Only; };
    const Case cases[] = {
        {0x40, "PXS_SETTINGS_0", TSettingsBlock::sbPxsSetup, 0, false},
        {0x54, "PXS_UI_SETTINGS_4", TSettingsBlock::sbPxsUI, 4, false},
        {0x7A, "HALL_SETTINGS_10", TSettingsBlock::sbHall, 10, false},
        {0x7B, "HALL_SETTINGS_11", TSettingsBlock::sbHall, 11, true},
        {0xD0, "SYSTEM_SETTINGS", TSettingsBlock::sbDevice, 0, false},
        {0xD1, "ACTIVE_CHS", TSettingsBlock::sbChannels, 0, false},
        {0xD2, "PMU_SETTINGS", TSettingsBlock::sbDevice, 1, false},
        {0xD7, "REPORT_RATES_TIMINGS_4", TSettingsBlock::sbTiming, 4, false},
        {0xD8, "RDY_TIMEOUT", TSettingsBlock::sbTiming, 5, true},
        {0xD9, "STREAM_OPTIONS", TSettingsBlock::sbDevice, 2, false},
    };
    for (const Case &c : cases) {
        const TRegisterInfo *r = RegisterMap::Find(c.address);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_STREQ(r->Name, c.name);
        EXPECT_EQ(r->Block, c.block) << c.name;
        EXPECT_EQ(r->Index, c.index) << c.name;
        EXPECT_EQ(r->V11Only, c.v11Only) << c.name;
    }
    // Covers gaps inside and just past named runs: 0x4A follows PXS_SETTINGS_9, 0x55 lies inside
    // the PXSUi write range, and 0xDA follows STREAM_OPTIONS.
    for (uint8_t unnamed : {0x00, 0x3F, 0x4A, 0x55, 0x66, 0x80, 0xDA, 0xF0, 0xFF})
        EXPECT_EQ(RegisterMap::Find(unnamed), nullptr) << int(unnamed);
}

// The header export walks the table in address order; its define list must be exactly
// the registers the C header carries, and the version 1.1 ones must be marked.
TEST(RegisterMap, HeaderRegistersInAddressOrder)
{
    // v11 collects every header row; early skips the V11Only rows. Each name is followed by a
    // space, so the expected strings end in one.
    std::string early, v11;
    for (const TRegisterInfo &r : RegisterMap::Registers()) {
        if (!r.InHeader)
            continue;
        v11 += std::string(r.Name) + " ";
        if (!r.V11Only)
            early += std::string(r.Name) + " ";
    }
    const std::string common =
        "PXS_SETTINGS_0 PXS_SETTINGS_1 PXS_SETTINGS_2 PXS_SETTINGS_3 PXS_SETTINGS_4 PXS_SETTINGS_5 PXS_SETTINGS_6 "
        "PXS_SETTINGS_7 PXS_SETTINGS_8 PXS_SETTINGS_9 PXS_UI_SETTINGS_0 PXS_UI_SETTINGS_1 PXS_UI_SETTINGS_2 "
        "PXS_UI_SETTINGS_3 PXS_UI_SETTINGS_4 HALL_SETTINGS_0 HALL_SETTINGS_1 HALL_SETTINGS_2 HALL_SETTINGS_3 "
        "HALL_SETTINGS_4 HALL_SETTINGS_5 HALL_SETTINGS_6 HALL_SETTINGS_7 HALL_SETTINGS_8 HALL_SETTINGS_9 "
        "HALL_SETTINGS_10 ";
    const std::string tail = "SYSTEM_SETTINGS ACTIVE_CHS PMU_SETTINGS REPORT_RATES_TIMINGS_0 REPORT_RATES_TIMINGS_1 "
                             "REPORT_RATES_TIMINGS_2 REPORT_RATES_TIMINGS_3 REPORT_RATES_TIMINGS_4 ";
    // Rows left out of both lists, such as RDY_TIMEOUT, STREAM_OPTIONS and the SARUi rows, must
    // have InHeader false.
    EXPECT_EQ(early, common + tail);
    EXPECT_EQ(v11, common + "HALL_SETTINGS_11 HALL_SETTINGS_12 HALL_SETTINGS_13 HALL_SETTINGS_14 HALL_SETTINGS_15 "
                   + tail);
}

TEST(RegisterMap, ModelArraysFromBlockReads)
{
    // Offset i holds 0xA0 + i, so each output value shows which offset of the read it came from.
    std::vector<uint8_t> device(10);
    for (size_t i = 0; i < device.size(); ++i)
        device[i] = uint8_t(0xA0 + i);
    // Byte 1 is ACTIVE_CHS and does not belong to the device block.
    EXPECT_EQ(RegisterMap::FromRead(TSettingsBlock::sbDevice, device), (std::vector<int32_t>{0xA0, 0xA2, 0xA9}));
    EXPECT_EQ(RegisterMap::FromRead(TSettingsBlock::sbChannels, std::vector<uint8_t>{0x2D}),
              std::vector<int32_t>{0x2D});

    std::vector<uint8_t> hall(16);
    for (size_t i = 0; i < hall.size(); ++i)
        hall[i] = uint8_t(i * 3);
    const std::vector<int32_t> model = RegisterMap::FromRead(TSettingsBlock::sbHall, hall);
    ASSERT_EQ(model.size(), 16u);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(model[i], int32_t(i * 3));

    // A short read leaves the missing elements 0 rather than reading past its end.
    EXPECT_EQ(RegisterMap::FromRead(TSettingsBlock::sbDevice, std::vector<uint8_t>{0x11, 0x22, 0x33}),
              (std::vector<int32_t>{0x11, 0x33, 0}));
    // The metal block has a read length of 0 and no rows, so any input leaves its four model
    // elements at 0.
    EXPECT_EQ(RegisterMap::FromRead(TSettingsBlock::sbThr, std::vector<uint8_t>{1, 2}), std::vector<int32_t>(4, 0));
}
