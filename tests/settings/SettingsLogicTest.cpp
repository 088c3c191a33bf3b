// The plain rules behind the Settings window: derived labels, the phase angle and the
// writes that "Apply" makes.
#include "settings/BlockWrites.h"
#include "settings/DerivedLabels.h"
#include "settings/PhaseMath.h"

#include <gtest/gtest.h>

// Each label is a fixed scale of its raw byte. Percentage is n/256 with two decimals; 255/256 =
// 99.609375 is expected as "99.60", so the digits are cut rather than rounded. HalfSeconds is 500
// ms a step, TimesFour is x4, AtiTarget is x32 and UltraLowPowerRate is 16 ms a step. ModeTime is
// 0.5 s a step, and RdyTimeout is 0.32 ms a step (255 x 0.32 = 81.6).
TEST(DerivedLabels, Texts)
{
    struct Case { QString text; QString expected; };
    const Case cases[] = {
        {DerivedLabels::Percentage(16), "6.25%"},
        {DerivedLabels::Percentage(1), "0.39%"},
        {DerivedLabels::Percentage(255), "99.60%"},
        {DerivedLabels::Percentage(128), "50.00%"},
        {DerivedLabels::HalfSeconds(4), "2000ms"},
        {DerivedLabels::HalfSeconds(0), "0ms"},
        {DerivedLabels::TimesFour(255), "1020"},
        {DerivedLabels::AtiTarget(4), "128"},
        {DerivedLabels::ReportRate(12), "12 ms"},
        {DerivedLabels::UltraLowPowerRate(255), "4080 ms"},
        {DerivedLabels::ModeTime(255), "127.5 sec"},
        {DerivedLabels::ModeTime(0), "0.0 sec"},
        {DerivedLabels::ModeTime(3), "1.5 sec"},
        {DerivedLabels::RdyTimeout(1), "0.32ms"},
        {DerivedLabels::RdyTimeout(3), "0.96ms"},
        {DerivedLabels::RdyTimeout(255), "81.6ms"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text, c.expected);
}

// The sine and cosine registers are 255 times the sine or cosine of the angle, rounded: 255 x sin
// 45° = 180.3 gives 180.
TEST(PhaseMath, AngleAndRegisters)
{
    EXPECT_EQ(PhaseMath::SinRegister(45), 180);
    EXPECT_EQ(PhaseMath::CosRegister(45), 180);
    EXPECT_EQ(PhaseMath::SinRegister(90), 255);
    EXPECT_EQ(PhaseMath::CosRegister(90), 0);
    // Going back, 128/255 is the sine of 30.13°, and 255 x cos 30.13° = 220.6 rounds to 221.
    EXPECT_EQ(PhaseMath::CosRegister(PhaseMath::PhaseFromSin(128)), 221);
    EXPECT_EQ(PhaseMath::PhaseText(PhaseMath::PhaseFromSin(128)), "30.13");
    EXPECT_EQ(PhaseMath::PhaseText(PhaseMath::PhaseFromCos(0)), "90.00");
    EXPECT_EQ(PhaseMath::PhaseText(PhaseMath::PhaseFromSin(0)), "0.00");
}

TEST(PhaseMath, TypedText)
{
    // The phase text takes only digits and a single decimal point, so a second point, an exponent
    // or a sign is refused; an empty text takes a digit.
    EXPECT_TRUE(PhaseMath::AcceptsPhaseChar("12", '.'));
    EXPECT_FALSE(PhaseMath::AcceptsPhaseChar("1.2", '.'));
    EXPECT_FALSE(PhaseMath::AcceptsPhaseChar("1", 'e'));
    EXPECT_FALSE(PhaseMath::AcceptsPhaseChar("1", '-'));
    EXPECT_TRUE(PhaseMath::AcceptsPhaseChar("", '7'));
    // A lone point has no number, while a point with a digit on either side parses.
    EXPECT_FALSE(PhaseMath::ParsePhase(".").has_value());
    EXPECT_DOUBLE_EQ(*PhaseMath::ParsePhase("4."), 4.0);
    EXPECT_DOUBLE_EQ(*PhaseMath::ParsePhase(".5"), 0.5);
}

TEST(BlockWrites, ShapeOfEachBlock)
{
    TSettingsModel m;
    m.FPXSSetupValues = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    m.FPxsUIValues = {4, 16, 16, 16, 4};
    for (int i = 0; i < 16; ++i)
        m.FHallSetValues[size_t(i)] = 0x70 + i;
    m.FDeviceSetValues = {0x20, 0x18, 0x24};

    using B = TSettingsBlock;
    // Each transfer is the start register followed by the block's bytes. The UI block carries four
    // zero bytes after its five values.
    EXPECT_EQ(BlockWrites::For(m, B::sbPxsSetup, true).Transfers,
              (std::vector<std::vector<uint8_t>>{{0x40, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}));
    EXPECT_EQ(BlockWrites::For(m, B::sbPxsUI, true).Transfers,
              (std::vector<std::vector<uint8_t>>{{0x50, 4, 16, 16, 16, 4, 0, 0, 0, 0}}));
    // Before version 1.1 the Hall block writes only its first eleven registers, 0x70 to 0x7A, so
    // the transfer is 12 bytes; on 1.1 all sixteen go, making 17.
    const auto early = BlockWrites::For(m, B::sbHall, false).Transfers;
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0].size(), 12u);
    EXPECT_EQ(early[0].back(), 0x7A);
    EXPECT_EQ(BlockWrites::For(m, B::sbHall, true).Transfers[0].size(), 17u);
    EXPECT_EQ(BlockWrites::For(m, B::sbTiming, true).Transfers[0].size(), 7u);
    // On an earlier chip the device block goes out as three one-register writes to 0xD0, 0xD2 and
    // 0xD9, not as one run.
    EXPECT_EQ(BlockWrites::For(m, B::sbDevice, false).Transfers,
              (std::vector<std::vector<uint8_t>>{{0xD0, 0x20}, {0xD2, 0x18}, {0xD9, 0x24}}));
}

TEST(BlockWrites, PendingFollowsApplyOrder)
{
    TSettingsModel m;
    m.FDeviceSetChanged = true;
    m.FHallSetupChanged = true;
    m.FPxsUISetupChanged = true;
    m.FThrSetupChanged = true;  // register-less: never written
    // Pending yields changed blocks that own registers in apply order, whatever order the flags
    // were set in.
    std::vector<TSettingsBlock> order;
    for (const TBlockWrite &w : BlockWrites::Pending(m, true))
        order.push_back(w.Block);
    EXPECT_EQ(order, (std::vector<TSettingsBlock>{TSettingsBlock::sbPxsUI, TSettingsBlock::sbHall,
                                                  TSettingsBlock::sbDevice}));
}
