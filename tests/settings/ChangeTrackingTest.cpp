/*
 * Tests the per-block change tracking in TSettingsModel. Each block pairs an array of current
 * values with an array of previous values and a changed flag. The Get/Set calls fill the current
 * values, and UpdateChanged compares them with the previous ones and sets the flag. TakeAsPrevious
 * copies current into previous and clears the flag. AnyChanged reports whether any block's flag is
 * set.
 */
#include "settings/SettingsModel.h"

#include <gtest/gtest.h>

TEST(ChangeTracking, ChangeAndChangeBack)
{
    TSettingsModel m;
    TPxsUIFields f;
    m.GetPxsUIValues(f);
    // The freshly filled values become the baseline, so nothing counts as changed until a field
    // moves.
    m.TakeAsPrevious(TSettingsBlock::sbPxsUI);

    f.ProxThreshold[1] = 50;
    m.GetPxsUIValues(f);
    EXPECT_TRUE(m.UpdateChanged(TSettingsBlock::sbPxsUI));
    EXPECT_TRUE(m.FPxsUISetupChanged);
    EXPECT_TRUE(m.AnyChanged());

    // The default fields hold 16 here, so setting 16 again makes the block equal its previous copy
    // and the flag drops.
    f.ProxThreshold[1] = 16;
    m.GetPxsUIValues(f);
    EXPECT_FALSE(m.UpdateChanged(TSettingsBlock::sbPxsUI));
    EXPECT_FALSE(m.AnyChanged());
}

TEST(ChangeTracking, EveryBlockHasItsOwnArraysAndFlag)
{
    // Each case points at the last element of a block's current array, its twin in the previous
    // array and its flag, so one loop can check every block the same way.
    struct Case { TSettingsBlock block; int32_t *value; int32_t *prev; bool *changed; };
    TSettingsModel m;
    const Case cases[] = {
        {TSettingsBlock::sbPxsSetup, &m.FPXSSetupValues[9], &m.FPrevPXSSetupValues[9], &m.FPXSSetupChanged},
        {TSettingsBlock::sbPxsUI, &m.FPxsUIValues[4], &m.FPrevPxsUIValues[4], &m.FPxsUISetupChanged},
        {TSettingsBlock::sbSarUI, &m.FSarUIValues[5], &m.FPrevSarUIValues[5], &m.FSarUISetupChanged},
        {TSettingsBlock::sbHall, &m.FHallSetValues[15], &m.FPrevHallSetValues[15], &m.FHallSetupChanged},
        {TSettingsBlock::sbAls, &m.FAlsSetValues[6], &m.FPrevAlsSetValues[6], &m.FAlsSetupChanged},
        {TSettingsBlock::sbAcIR, &m.FAcIRValues[2], &m.FPrevAcIRValues[2], &m.FAcIRSetupChanged},
        {TSettingsBlock::sbThr, &m.FThrValues[3], &m.FPrevThrValues[3], &m.FThrSetupChanged},
        {TSettingsBlock::sbTiming, &m.FTimValues[5], &m.FPrevTimValues[5], &m.FTimSetupChanged},
        {TSettingsBlock::sbDevice, &m.FDeviceSetValues[2], &m.FPrevDeviceSetValues[2], &m.FDeviceSetChanged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.block));
        *c.value = 0x5A;  // the last element, so a short span would miss it
        EXPECT_TRUE(m.UpdateChanged(c.block));
        EXPECT_TRUE(*c.changed);
        // Each earlier case was reset by TakeAsPrevious, so a count of exactly 1 means the write
        // lit only this block's flag.
        int others = 0;
        for (const Case &o : cases)
            others += *o.changed;
        EXPECT_EQ(others, 1) << "no other flag moves";
        m.TakeAsPrevious(c.block);
        EXPECT_EQ(*c.prev, 0x5A);
        EXPECT_FALSE(*c.changed);
    }
    // sbChannels has no values to compare, so UpdateChanged finds no difference and reports false.
    EXPECT_TRUE(m.Block(TSettingsBlock::sbChannels).Values.empty());
    EXPECT_FALSE(m.UpdateChanged(TSettingsBlock::sbChannels));
}

TEST(ChangeTracking, PreviousFromAReadOrLoad)
{
    TSettingsModel m;
    // The array is filled with 9s first so that the zero fill from a short source shows in the
    // result.
    m.FPrevTimValues = {9, 9, 9, 9, 9, 9};
    m.SetPrevious(TSettingsBlock::sbTiming, std::vector<int32_t>{1, 2, 3});
    EXPECT_EQ(m.FPrevTimValues, (std::array<int32_t, 6>{1, 2, 3, 0, 0, 0})) << "a short source fills with 0";
    m.SetPrevious(TSettingsBlock::sbDevice, std::vector<int32_t>{1, 2, 3, 4, 5});
    EXPECT_EQ(m.FPrevDeviceSetValues, (std::array<int32_t, 3>{1, 2, 3})) << "a long source is cut";
    EXPECT_FALSE(m.FTimSetupChanged);
}

TEST(ChangeTracking, RegisterlessArrays)
{
    TSettingsModel m;
    // SetThrValues fills the current array directly, and previous is still all zeros, so the block
    // counts as changed until TakeAsPrevious.
    m.SetThrValues({1, 2, 3, 4});
    EXPECT_EQ(m.FThrValues, (std::array<int32_t, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(m.UpdateChanged(TSettingsBlock::sbThr));
    m.TakeAsPrevious(TSettingsBlock::sbThr);
    EXPECT_FALSE(m.UpdateChanged(TSettingsBlock::sbThr));
}

TEST(ChangeTracking, ClearReturnsToCreation)
{
    TSettingsModel m;
    // Hall current and previous and a pending Timing flag are all set up so that Clear must reset
    // values, previous copies and flags together.
    m.GetHallSetValues({}, true);
    m.TakeAsPrevious(TSettingsBlock::sbHall);
    m.FTimValues[0] = 7;
    m.UpdateChanged(TSettingsBlock::sbTiming);
    m.Clear();
    EXPECT_EQ(m.FHallSetValues, (std::array<int32_t, 16>{}));
    EXPECT_EQ(m.FPrevHallSetValues, (std::array<int32_t, 16>{}));
    EXPECT_EQ(m.FTimValues[0], 0);
    EXPECT_FALSE(m.AnyChanged());
}
