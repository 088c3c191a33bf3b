// Injected faults and the real-time drive of the simulated tool.

#include "sim/TestApp.h"
#include "sim/ToolDriver.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class SimFaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.SetupI2C();
        // ASSERT inside SetUp stops the test before its body runs if the chip does not power on,
        // so every test below starts with I2C set up, the chip powered and 300 units of simulated
        // time already passed.
        ASSERT_EQ(d.PowerOn(), 0);
        d.tool.Advance(300);
    }
    // Byte 2 of each streamed report is the packet counter; Chunks reads byte 3, the chunk number
    // within a packet.
    std::vector<int> Counters() const
    {
        std::vector<int> out;
        for (const StreamedReport &s : d.streamed)
            out.push_back(s.bytes[2]);
        return out;
    }
    std::vector<int> Chunks() const
    {
        std::vector<int> out;
        for (const StreamedReport &s : d.streamed)
            out.push_back(s.bytes[3]);
        return out;
    }

    ToolDriver d;
};

// Five packets go out over the 50 units; the dropped one is missing, but its counter value 2 is
// still used up, so the counter jumps from 1 to 3.
TEST_F(SimFaultTest, DroppedPacketLeavesAGapInTheCounter)
{
    ASSERT_EQ(d.StartLong({0x10, 0, 0}), 0);
    d.tool.Advance(20);
    d.tool.DropNextStreamPacket();
    d.tool.Advance(30);
    EXPECT_EQ(Counters(), (std::vector<int>{0, 1, 3, 4}));
}

// The repeated value is not made up afterwards: the sequence carries on from the repeat, 1, 1, 2,
// so one more packet appears than with the drop above.
TEST_F(SimFaultTest, RepeatedCounter)
{
    ASSERT_EQ(d.StartLong({0x10, 0, 0}), 0);
    d.tool.Advance(20);
    d.tool.RepeatNextCounter();
    d.tool.Advance(30);
    EXPECT_EQ(Counters(), (std::vector<int>{0, 1, 1, 2, 3}));
}

// Seventy list entries make three chunks per packet (32, 32 and 6 bytes); the cut packet, counter
// 1, ends after its chunk 0, and the next packet, counter 2, is whole again.
TEST_F(SimFaultTest, LongPacketCutShort)
{
    std::vector<uint8_t> list(70, 0);
    list[0] = 0x20;
    ASSERT_EQ(d.StartLong(list), 0);
    d.tool.Advance(10);
    d.tool.CutNextLongPacket();
    d.tool.Advance(20);
    EXPECT_EQ(Chunks(), (std::vector<int>{0, 1, 2, 0, 0, 1, 2}));
    EXPECT_EQ(Counters(), (std::vector<int>{0, 0, 0, 1, 2, 2, 2}));
}

TEST_F(SimFaultTest, StalledReplyComesLateOrNever)
{
    // Without an argument the stalled reply never arrives; with one, it arrives after that much
    // simulated time.
    d.tool.StallNextReply();
    EXPECT_FALSE(d.Command(0x09, 0).received);
    EXPECT_TRUE(d.Command(0x09, 0).received) << "only the next reply";

    d.tool.StallNextReply(50);
    d.ClearInputs();
    d.Command(0x12, 1, {0x00, 3});
    // Read now, because any later command takes a new message ID; byte 2 of the late reply must
    // match this one.
    const uint8_t stalledID = d.LastMessageID();
    ASSERT_TRUE(d.inputs.empty());
    d.tool.Advance(49);
    ASSERT_TRUE(d.inputs.empty());
    d.tool.Advance(1);
    ASSERT_EQ(d.inputs.size(), 1u);
    EXPECT_EQ(d.inputs[0][4], SimChip::ProductNumber) << "the reply to the stalled read";
    EXPECT_EQ(d.inputs[0][2], stalledID);
}

TEST_F(SimFaultTest, ErrorReplyInsteadOfTheCommand)
{
    // The error replaces the command for one command only, so the second identical write goes
    // through.
    d.tool.FailNextCommand(0x0B03);
    EXPECT_EQ(d.WriteRegs({0xD3, 33}), 0x0B03);
    EXPECT_EQ(d.ReadReg(0xD3), 10) << "the failed write was not carried out";
    EXPECT_EQ(d.WriteRegs({0xD3, 33}), 0);
    EXPECT_EQ(d.ReadReg(0xD3), 33);
}

TEST_F(SimFaultTest, StreamRateSettings)
{
    ASSERT_EQ(d.StartLong({0x10, 0}), 0);
    // At a fixed 4-unit interval, 100 units give 100 / 4 = 25 reports.
    d.tool.SetStreamIntervalMs(4);
    d.tool.Advance(100);
    EXPECT_EQ(d.streamed.size(), 25u);
    d.ClearInputs();
    // The interval goes back to 0 before max rate is switched on, so that once max rate is off
    // again the chip's own rate applies; max rate gives one report per unit, 100 in 100.
    d.tool.SetStreamIntervalMs(0);
    d.tool.SetMaxRate(true);
    d.tool.Advance(100);
    EXPECT_EQ(d.streamed.size(), 100u);
    d.ClearInputs();
    d.tool.SetMaxRate(false);
    ASSERT_EQ(d.WriteRegs({0xD3, 20}), 0); // the chip's own rate
    d.tool.Advance(200);
    // With register 0xD3 at 20, 200 units give 200 / 20 = 10 reports, allowed one either way.
    EXPECT_NEAR(double(d.streamed.size()), 10.0, 1.0);
}

TEST(SimRealTime, FollowsTheClockAndCatchesUpWithoutFlooding)
{
    TestApp();
    // The fake clock becomes the platform clock; the inner block ends the driver before the clock
    // is unregistered and destroyed.
    Platform::FakeClock clock;
    Platform::SetClock(&clock);
    {
        ToolDriver d;
        d.tool.StartRealTime();
        d.SetupI2C();
        ASSERT_EQ(d.PowerOn(), 0);
        // Bit 0x04 of register 0x10 is set just after power-on and clear once 1500 units of clock
        // time have passed, which the tool only sees by catching up when the next command arrives.
        EXPECT_NE(d.ReadReg(0x10) & 0x04, 0);
        Platform::Sleep(1500); // the program's wait after power-on
        EXPECT_EQ(d.ReadReg(0x10) & 0x04, 0) << "time caught up before the command";

        ASSERT_EQ(d.StartLong({0x10, 0}), 0);
        clock.Advance(100);
        // The short real sleep and processEvents give the real-time drive the chance to run its
        // queued work for the clock jump.
        QThread::msleep(5);
        QCoreApplication::processEvents();
        EXPECT_NEAR(double(d.streamed.size()), 10.0, 1.0);

        d.ClearInputs();
        clock.Advance(10000); // the GUI thread was blocked for 10 s
        QThread::msleep(5);
        QCoreApplication::processEvents();
        // A 10 s jump at the default rate would be about a thousand reports; the tool catches up
        // with at most 26.
        EXPECT_LE(d.streamed.size(), 26u);
        EXPECT_GE(d.streamed.size(), 20u);
        d.tool.StopRealTime();
    }
    Platform::SetClock(nullptr);
}

} // namespace
