// The simulated KVR731 as the program sees it through the tool's I2C commands.

#include "sim/ToolDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class SimChipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.SetupI2C();
        ASSERT_EQ(d.PowerOn(), 0);
    }
    uint16_t Read16(uint8_t reg)
    {
        // Two registers, low byte first.
        const Reply r = d.I2CRead(reg, 2);
        return uint16_t(r.Data(0) | (r.Data(1) << 8));
    }
    // The test-mode fuse sequences, byte for byte.
    void ProgramBank(uint8_t bank, uint8_t value)
    {
        // 0x2B takes the data byte. The two 0x0A writes arm the bank, and command 0x0E pulses the
        // burn. The final 0x0A write of 0 disarms the bank again.
        ASSERT_EQ(d.WriteRegs({0x2B, value}), 0);
        ASSERT_EQ(d.WriteRegs({0x0A, uint8_t(bank + 0x48)}), 0);
        ASSERT_EQ(d.WriteRegs({0x0A, uint8_t(bank + 0x68)}), 0);
        ASSERT_EQ(d.Command(0x0E, 4, {13, 55, 3, 2}).result, 0);
        ASSERT_EQ(d.WriteRegs({0x0A, 0x00}), 0);
    }
    uint8_t ReadBank(uint8_t bank)
    {
        // Each read sequence ends by writing 0 to 0x0A, so the next sequence starts from a cleared
        // register.
        d.WriteRegs({0x0A, bank});
        d.WriteRegs({0x0A, uint8_t(bank + 0x10)});
        d.WriteRegs({0x0B});
        const uint8_t value = d.Command(0x0A, 1, {1}).Data(0);
        d.WriteRegs({0x0A, 0x00});
        return value;
    }
    uint8_t MarginReadBank(uint8_t bank)
    {
        // The second supply is lowered only for this read and restored afterwards, so later normal
        // reads are unaffected.
        d.WriteRegs({0x0E, 0x06, 0x07});
        d.WriteRegs({0xE1});
        d.WriteRegs({0x0A, bank});
        d.Command(0x07, 2, {0x5B, 0x31}); // second supply 2.35 V
        d.WriteRegs({0x0A, uint8_t((bank + 0xD0) & 0xFF)});
        d.WriteRegs({0x0B});
        const uint8_t value = d.Command(0x0A, 1, {1}).Data(0);
        d.Command(0x07, 2, {0x00, 0x01});
        d.WriteRegs({0x0A, 0x00});
        return value;
    }
    void EnterTestMode()
    {
        // Command 0x04 is refused while the chip is powered, as the startup pulse test shows. The
        // register 0x0F marker confirms that test mode was reached.
        if (d.tool.IsPowerOn()) {
            ASSERT_EQ(d.PowerOff(), 0);
        }
        ASSERT_EQ(d.Command(0x04, 8, {0, 43, 0, 0, 0, 0, 0, 0}).result, 0);
        ASSERT_EQ(d.ReadReg(0x0F), SimChip::TestModeMarker);
    }
    uint8_t Indirect(uint8_t internal)
    {
        // 0xF0 selects the internal register, and the one-byte read from 0xF1 returns its value.
        d.WriteRegs({0xF0, internal});
        d.WriteRegs({0xF1});
        return d.Command(0x0A, 1, {1}).Data(0);
    }

    ToolDriver d;
};

TEST_F(SimChipTest, AtiBusyAfterPowerOnAndTheResetFlagUntilAcknowledged)
{
    // Bit 0x80 is the reset flag and 0x04 is ATI busy. Right after power-on both are set, and ATI
    // ends within 300 ms.
    EXPECT_EQ(d.ReadReg(0x10) & 0x84, 0x84) << "ATI busy and reset seen";
    d.tool.Advance(300);
    EXPECT_EQ(d.ReadReg(0x10) & 0x84, 0x80) << "ATI over, reset still flagged";
    ASSERT_EQ(d.WriteRegs({0xD0, 0x48}), 0); // acknowledge, comms in ATI
    EXPECT_EQ(d.ReadReg(0x10) & 0x80, 0);
    EXPECT_EQ(d.ReadReg(0xD0), 0x08) << "command bits read back as 0";

    // Redoing ATI sets busy again, but not the reset flag, which was acknowledged above.
    ASSERT_EQ(d.WriteRegs({0xD0, 0x0A}), 0); // redo ATI
    EXPECT_EQ(d.ReadReg(0x10) & 0x84, 0x04);
    d.tool.Advance(300);
    EXPECT_EQ(d.ReadReg(0x10) & 0x04, 0);

    ASSERT_EQ(d.WriteRegs({0xD3, 25}), 0);
    // A soft reset sets both flags again and restores register defaults, so 0xD3 returns from 25
    // to 10.
    ASSERT_EQ(d.WriteRegs({0xD0, 0x80}), 0); // soft reset
    EXPECT_EQ(d.ReadReg(0x10) & 0x84, 0x84);
    EXPECT_EQ(d.ReadReg(0xD3), 10) << "defaults back";
}

TEST_F(SimChipTest, VersionRegistersAndTheEarlierChip)
{
    EXPECT_EQ(d.ReadReg(0x01), 14);
    ASSERT_EQ(d.WriteRegs({0x7D, 0x20}), 0);
    EXPECT_EQ(d.ReadReg(0x7D), 0x20);
    ASSERT_EQ(d.WriteRegs({0xD9, 0x21}), 0);
    EXPECT_EQ(d.ReadReg(0xD9), 0x21);

    // The number set here is only taken at power-on, so it needs the power cycle below.
    d.tool.Chip().SetSoftwareNumber(SimChip::SoftwareEarlier);
    EXPECT_EQ(d.ReadReg(0x01), 14) << "the chip changes at the next power-on";
    ASSERT_EQ(d.PowerOff(), 0);
    ASSERT_EQ(d.PowerOn(), 0);
    d.tool.Advance(300);
    EXPECT_EQ(d.ReadReg(0x01), 12);
    for (uint8_t reg : {0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0xD8, 0x16, 0x17, 0x18}) {
        ASSERT_EQ(d.WriteRegs({reg, 0x55}), 0);
        EXPECT_EQ(d.ReadReg(reg), 0) << std::hex << int(reg) << " does not exist";
    }
    ASSERT_EQ(d.WriteRegs({0xD9, 0x21}), 0);
    EXPECT_EQ(d.ReadReg(0xD9), 0x01) << "no stream-option bit 5";
    // Only the low three bits of 0x70 are kept.
    ASSERT_EQ(d.WriteRegs({0x70, 0xFF}), 0);
    EXPECT_EQ(d.ReadReg(0x70), 0x07);
}

TEST_F(SimChipTest, AFingerCrossesTheProximityAndTouchThresholds)
{
    struct Case { double finger; bool prox; bool touch; };
    const Case cases[] = {
        {SimChip::FingerNone, false, false},
        {SimChip::FingerProximity, true, false},
        {SimChip::FingerTouch, true, true},
    };
    d.tool.Advance(300);
    for (int ch = 0; ch < SimChip::FingerChannels; ++ch) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "channel " << ch << " finger " << c.finger);
            d.tool.Chip().SetFinger(ch, c.finger);
            d.tool.Advance(200);
            const uint8_t pt = d.ReadReg(0x12);
            // Proximity bits are 1 << ch and touch bits are 16 << ch. For example, for channel 2
            // the mask 0x11 << ch is 0x44, and every other bit must be clear.
            EXPECT_EQ(bool(pt & (1 << ch)), c.prox);
            EXPECT_EQ(bool(pt & (16 << ch)), c.touch);
            EXPECT_EQ(pt & ~(0x11 << ch), 0) << "other channels quiet";
            if (ch < 2) {
                // A finger lowers the count; the chip's delta is LTA - count.
                const int delta = Read16(uint8_t(0x30 + 2 * ch)) - Read16(uint8_t(0x20 + 2 * ch));
                // Counts are at 0x20 + 2ch, LTAs at 0x30 + 2ch and proximity thresholds at 0x50 +
                // 2ch. This check covers channels 0 and 1 only.
                const int proxThreshold = d.ReadReg(uint8_t(0x50 + 2 * ch));
                EXPECT_EQ(delta > proxThreshold, c.prox) << "delta " << delta;
            }
        }
        d.tool.Chip().SetFinger(ch, SimChip::FingerNone);
        d.tool.Advance(200);
    }
}

TEST_F(SimChipTest, AFingerOfChosenStrengthAndChosenNoiseGiveKnownCounts)
{
    // The spread of the counts is the chosen noise, and a finger moves their mean by its
    // strength: what a signal-to-noise measurement relies on.
    struct Stats { double mean; int min; int max; };
    auto measure = [this](int channel) {
        Stats s{0.0, 65535, 0};
        // 500 samples taken 10 ms apart. The tolerance of 1 allows the extremes of the noise to be
        // missed.
        const int samples = 500;
        for (int i = 0; i < samples; ++i) {
            d.tool.Advance(10);
            const int count = Read16(uint8_t(0x20 + 2 * channel));
            s.mean += count / double(samples);
            s.min = std::min(s.min, count);
            s.max = std::max(s.max, count);
        }
        return s;
    };
    d.tool.Chip().SetNoisePeakToPeak(20.0);
    d.tool.Advance(300);
    for (int ch : {0, 1}) {
        SCOPED_TRACE(ch);
        const Stats quiet = measure(ch);
        EXPECT_NEAR(quiet.max - quiet.min, 20, 1);
        d.tool.Chip().SetFingerStrength(ch, ch == 0 ? 200.0 : 40.0);
        d.tool.Advance(200); // the finger settles
        const Stats touched = measure(ch);
        EXPECT_NEAR(quiet.mean - touched.mean, ch == 0 ? 200.0 : 40.0, 1.5);
        EXPECT_NEAR(touched.max - touched.min, 20, 1);
        d.tool.Chip().SetFingerStrength(ch, 0.0);
        d.tool.Advance(200);
    }
    d.tool.Chip().SetNoisePeakToPeak(0.0);
    const Stats still = measure(0);
    EXPECT_EQ(still.max, still.min) << "no noise: every count the same";
}

TEST_F(SimChipTest, TheLtaFollowsSlowlyAndAbsorbsAHeldFingerAfterTheHaltTime)
{
    ASSERT_EQ(d.WriteRegs({0x54, 2}), 0); // halt 1 s
    d.tool.Advance(300);
    const int lta0 = Read16(0x30);
    d.tool.Chip().SetFinger(0, SimChip::FingerTouch);
    // 800 ms is still within the 1 s halt, so the LTA must not have moved at all.
    d.tool.Advance(800);
    EXPECT_EQ(Read16(0x30), lta0) << "halted while touched";
    EXPECT_NE(d.ReadReg(0x12) & 0x10, 0);
    // After the halt, the LTA drifts down towards the lowered count until touch releases.
    d.tool.Advance(8000);
    EXPECT_LT(Read16(0x30), lta0 - 100) << "the LTA moved down towards the count";
    EXPECT_EQ(d.ReadReg(0x12) & 0x10, 0) << "touch released as the baseline caught up";
}

TEST_F(SimChipTest, ActiveChannelsSwitchChannelsOff)
{
    d.tool.Chip().SetFinger(1, SimChip::FingerTouch);
    d.tool.Advance(300);
    // 0x3D has bit 1 clear, which switches channel 1 off. Its count, LTA and both status bits
    // (0x22) read 0, while channel 0 keeps counting.
    ASSERT_EQ(d.WriteRegs({0xD1, 0x3D}), 0);
    d.tool.Advance(30);
    EXPECT_EQ(Read16(0x22), 0);
    EXPECT_EQ(Read16(0x32), 0);
    EXPECT_EQ(d.ReadReg(0x12) & 0x22, 0);
    EXPECT_GT(Read16(0x20), 0);
    EXPECT_EQ(d.ReadReg(0xD1), 0x3D);
}

TEST_F(SimChipTest, TestModeMarkerOnlyAfterTheStartupPulse)
{
    EXPECT_NE(d.ReadReg(0x0F), SimChip::TestModeMarker);
    // 0x0403 is the tool's refusal while the chip is powered.
    EXPECT_EQ(d.Command(0x04, 8, {0, 43, 0, 0, 0, 0, 0, 0}).result, 0x0403) << "power must be off";
    EnterTestMode();
    EXPECT_EQ(d.PowerOn(), 0x0203) << "test mode powers the chip";
}

TEST_F(SimChipTest, FuseBitsStayBurntAndBankZeroSetsTheAddressAtTheNextPowerOn)
{
    EnterTestMode();
    ProgramBank(0, 0x02);
    // A normal read and a margin read of a good bit agree.
    EXPECT_EQ(ReadBank(0), 0x02);
    EXPECT_EQ(MarginReadBank(0), 0x02);
    ProgramBank(0, 0x00);
    EXPECT_EQ(ReadBank(0), 0x02) << "a burnt bit cannot be cleared";
    ProgramBank(0, 0x01);
    // A burn only adds bits, so 0x02 then 0x01 read back as 0x03.
    EXPECT_EQ(ReadBank(0), 0x03) << "bits add up";
    EXPECT_EQ(ReadBank(3), SimChip::DefaultTrim);
    EXPECT_EQ(d.ReadReg(0x00), SimChip::ProductNumber) << "still at the old address until power-on";

    ASSERT_EQ(d.PowerOff(), 0);
    ASSERT_EQ(d.PowerOn(), 0);
    // Reading at the old address now fails with 0x1203.
    EXPECT_EQ(d.I2CRead(0x00, 2).result, 0x1203) << "0x44 is gone";
    ASSERT_EQ(d.Command(0x0F, 6, {3, 1, 0x47, 3, 2, 1}).result, 0);
    EXPECT_EQ(d.ReadReg(0x00), SimChip::ProductNumber);
    EXPECT_EQ((Indirect(0x10) & 0x0B) | 0x44, 0x47);
}

TEST_F(SimChipTest, WeakFuseBitsFailTheMarginReadUntilBurntAgain)
{
    d.tool.Chip().SetWeakFuseBits(0, 0x08);
    EnterTestMode();
    // A weak bit passes a normal read but fails the margin read until it is burnt a second time.
    ProgramBank(0, 0x08);
    EXPECT_EQ(ReadBank(0), 0x08);
    EXPECT_EQ(MarginReadBank(0), 0x00);
    ProgramBank(0, 0x08);
    EXPECT_EQ(MarginReadBank(0), 0x08);
}

TEST_F(SimChipTest, MarginReadFaultStaysUntilCleared)
{
    // A margin fault masks bit 0x04 on bank 1 only. Burning does not clear it; only resetting the
    // fault to 0 does.
    d.tool.Chip().SetMarginReadFault(1, 0x04);
    EnterTestMode();
    ProgramBank(0, 0x08);
    EXPECT_EQ(MarginReadBank(0), 0x08) << "other banks read true";
    EXPECT_EQ(MarginReadBank(1), 0x04);
    ProgramBank(1, 0x04);
    EXPECT_EQ(ReadBank(1), 0x04);
    EXPECT_EQ(MarginReadBank(1), 0x00) << "burning again does not help";
    d.tool.Chip().SetMarginReadFault(1, 0);
    EXPECT_EQ(MarginReadBank(1), 0x04);
}

TEST_F(SimChipTest, FuseBurnNeedsPowerAndAnArmedBank)
{
    ASSERT_EQ(d.PowerOff(), 0);
    // A burn on an unpowered chip is refused with 0x0E05. Each of the four parameters then has its
    // own error code, 0x0E01 to 0x0E04.
    EXPECT_EQ(d.Command(0x0E, 4, {13, 55, 3, 2}).result, 0x0E05);
    EnterTestMode();
    EXPECT_EQ(d.Command(0x0E, 4, {2, 55, 3, 2}).result, 0x0E01);
    EXPECT_EQ(d.Command(0x0E, 4, {13, 0, 3, 2}).result, 0x0E02);
    EXPECT_EQ(d.Command(0x0E, 4, {13, 55, 9, 2}).result, 0x0E03);
    EXPECT_EQ(d.Command(0x0E, 4, {13, 55, 3, 7}).result, 0x0E04);
    // The data byte is set but no bank is armed through 0x0A, so the accepted pulse burns nothing.
    ASSERT_EQ(d.WriteRegs({0x2B, 0x0F}), 0);
    ASSERT_EQ(d.Command(0x0E, 4, {13, 55, 3, 2}).result, 0);
    EXPECT_EQ(d.tool.Chip().FuseBank(0), 0) << "nothing armed, nothing burnt";
}

TEST_F(SimChipTest, BurnPulsesAreCounted)
{
    // Pulses on a powered chip count, armed or not; the refused ones never reached it.
    EnterTestMode();
    // This pulse is refused for its first parameter, so it is not counted.
    d.Command(0x0E, 4, {2, 55, 3, 2});
    EXPECT_EQ(d.tool.Chip().FuseBurnPulses(), 0);
    ASSERT_EQ(d.Command(0x0E, 4, {13, 55, 3, 2}).result, 0);
    ProgramBank(1, 0x01);
    // One unarmed pulse plus the one from ProgramBank gives 2.
    EXPECT_EQ(d.tool.Chip().FuseBurnPulses(), 2);
}

// A write the tool reports as failed: lost before the chip, or garbled on the bus.
TEST_F(SimChipTest, FailedWriteIsLostOrGarbled)
{
    EnterTestMode();
    ASSERT_EQ(d.WriteRegs({0x2B, 0x03}), 0);
    // Only the next write whose bytes start with the given prefix fails, and only once. Without a
    // third argument, the write never reaches the chip.
    d.tool.FailNextWrite({0x2B}, 0x0B03);
    EXPECT_EQ(d.WriteRegs({0x0A, 0x48}), 0) << "only a write that starts with the bytes fails";
    EXPECT_EQ(d.WriteRegs({0x2B, 0x08}), 0x0B03);
    EXPECT_EQ(d.tool.Chip().FuseDataIn(), 0x03);
    EXPECT_EQ(d.WriteRegs({0x2B, 0x08}), 0) << "once";
    // With a third argument, the write still fails, but the garbled byte 0xF7 reaches the chip in
    // place of 0x08.
    d.tool.FailNextWrite({0x2B, 0x08}, 0x0B03, 0xF7);
    EXPECT_EQ(d.WriteRegs({0x2B, 0x08}), 0x0B03);
    EXPECT_EQ(d.tool.Chip().FuseDataIn(), 0xF7);
}

TEST_F(SimChipTest, IndirectRegistersHoldTheAddressBitsAndTheTrim)
{
    // The low nibble of indirect 0x13 is the trim, 6 by default. Writing to it has no effect,
    // while 0x30 keeps what is written.
    EXPECT_EQ(Indirect(0x13) & 0x0F, 6);
    EXPECT_EQ(Indirect(0x10), 0);
    ASSERT_EQ(d.WriteRegs({0xF0, 0x13}), 0);
    ASSERT_EQ(d.WriteRegs({0xF1, 0x0C}), 0);
    EXPECT_EQ(Indirect(0x13), 6) << "the trim is read-only";
    ASSERT_EQ(d.WriteRegs({0xF0, 0x30}), 0);
    ASSERT_EQ(d.WriteRegs({0xF1, 0x5A}), 0);
    EXPECT_EQ(Indirect(0x30), 0x5A);

    // A factory fuse is read at power-on, so bank 3 = 9 only shows after the power cycle.
    d.tool.Chip().SetFactoryFuse(3, 0x09);
    ASSERT_EQ(d.PowerOff(), 0);
    ASSERT_EQ(d.PowerOn(), 0);
    EXPECT_EQ(Indirect(0x13), 9);
}

TEST_F(SimChipTest, PowerModesFollowPmuSettings)
{
    ASSERT_EQ(d.WriteRegs({0xD6, 2}), 0); // mode time 1 s
    d.tool.Advance(300);
    // Bits 3..4 of 0x10 give the power mode: 0 normal, 1 low power, 2 ultra-low power.
    EXPECT_EQ((d.ReadReg(0x10) >> 3) & 3, 0);
    d.tool.Advance(1200);
    EXPECT_EQ((d.ReadReg(0x10) >> 3) & 3, 1) << "idle: low power";
    // In low power, reports come every 0x30 = 48 ms.
    EXPECT_EQ(d.tool.Chip().ReportPeriodMs(), 0x30);
    ASSERT_EQ(d.WriteRegs({0xD2, 0x40}), 0); // ultra-low power allowed
    d.tool.Advance(1200);
    EXPECT_EQ((d.ReadReg(0x10) >> 3) & 3, 2);
    d.tool.Chip().SetFinger(0, SimChip::FingerTouch);
    d.tool.Advance(300);
    EXPECT_EQ((d.ReadReg(0x10) >> 3) & 3, 0) << "a touch wakes the chip";

    ASSERT_EQ(d.WriteRegs({0xD2, 0x38}), 0); // automatic off, halt
    d.tool.Advance(50);
    // Command 0x0C starts streaming from register 0x10. ClearInputs then empties the packets
    // gathered so far, so the next checks see only later ones.
    ASSERT_EQ(d.Command(0x0C, 2, {0x10, 0}).result, 0);
    d.ClearInputs();
    d.tool.Advance(500);
    EXPECT_TRUE(d.streamed.empty()) << "halted: nothing to report";
    ASSERT_EQ(d.WriteRegs({0xD2, 0x28}), 0); // automatic off, low power
    d.tool.Advance(500);
    // 500 ms at one packet per 48 ms gives about 10.4 packets.
    EXPECT_NEAR(double(d.streamed.size()), 500.0 / 0x30, 1.0);
    // Packet data starts at byte 4, which holds register 0x10, so its bits 3..4 give the power
    // mode.
    EXPECT_EQ((d.streamed.back().bytes[4] >> 3) & 3, 1);
}

TEST_F(SimChipTest, EventModeSendsPacketsOnlyWhenSomethingHappens)
{
    d.tool.Advance(300);
    ASSERT_EQ(d.WriteRegs({0xD0, 0x28}), 0); // event mode, comms in ATI
    // In event mode, packets come only on an event, so a quiet second streams nothing.
    ASSERT_EQ(d.Command(0x0C, 5, {0x10, 0, 0, 0, 0}).result, 0); // 0x10..0x14
    d.tool.Advance(100);
    d.ClearInputs();
    d.tool.Advance(1000);
    EXPECT_TRUE(d.streamed.empty());
    d.tool.Chip().SetFinger(2, SimChip::FingerTouch);
    d.tool.Advance(200);
    ASSERT_FALSE(d.streamed.empty());
    EXPECT_LE(d.streamed.size(), 3u);
    // Byte 5 holds register 0x11 and byte 8 holds 0x14, with bit 0x80 set for Hall movement.
    EXPECT_NE(d.streamed.front().bytes[5] & 0x01, 0) << "proximity event";
    d.ClearInputs();
    d.tool.Chip().Wheel().SetSpeed(100.0);
    d.tool.Advance(500);
    EXPECT_GE(d.streamed.size(), 40u) << "a turning wheel reports every sample";
    EXPECT_NE(d.streamed.back().bytes[5] & 0x04, 0) << "Hall event";
    EXPECT_NE(d.streamed.back().bytes[8] & 0x80, 0) << "Hall movement flag";
}

TEST_F(SimChipTest, WheelAngleCarriesAPeriodicErrorUntilThePhaseBytesMatch)
{
    auto worstError = [&] {
        double worst = 0.0;
        for (int a = 0; a < 360; a += 5) {
            d.tool.Chip().Wheel().SetAngle(a);
            d.tool.Advance(10);
            double e = std::fabs(Read16(0x80) - a);
            worst = std::max(worst, std::min(e, 360.0 - e));
        }
        return worst;
    };
    d.tool.Advance(300);
    EXPECT_GT(worstError(), 8.0) << "default phase bytes are for 45°, the magnet has 30°";
    const double p = 30.0 * 3.14159265358979 / 180.0;
    // For 30°, sin × 255 = 127.5 and cos × 255 ≈ 220.8, truncated to 127 and 220. Both are written
    // to 0x79 and 0x7A.
    ASSERT_EQ(d.WriteRegs({0x79, uint8_t(std::sin(p) * 255), uint8_t(std::cos(p) * 255)}), 0);
    EXPECT_LT(worstError(), 1.5);

    d.tool.Chip().Wheel().SetAngle(100);
    d.tool.Advance(20);
    // Zeroing takes the present angle as 0, so the reading lands within 1° of 0 on either side.
    ASSERT_EQ(d.WriteRegs({0x70, 0x20}), 0); // zero wheel
    d.tool.Advance(20);
    const int zeroed = Read16(0x80);
    EXPECT_TRUE(zeroed <= 1 || zeroed >= 359) << zeroed;
    // The correction is a 16-bit value at 0x88 (low byte) and 0x89 (high byte) with 8 fractional
    // bits. For example, 512 / 256 = 2.0.
    const int correction = d.ReadReg(0x89) * 256 + d.ReadReg(0x88);
    EXPECT_NEAR(correction / 256.0, 2.0, 0.02) << "1 / sin 30°";
}

} // namespace
