// Each fault the simulated tool can inject produces what the link promises for it.

#include "SimLinkRig.h"

#include <gtest/gtest.h>

namespace E2E {
namespace {

// A list longer than one report: the design blocks and twenty engineering addresses.
TEngineeringAddresses TwentyAddresses()
{
    // Fills every debug slot with hex text counting up from 0x40, for example "40", "41" and so
    // on.
    TEngineeringAddresses a;
    for (int j = 0; j < TEngineeringAddresses::DebugCount; ++j)
        a.Texts[size_t(j)] = QString::number(0x40 + j, 16);
    return a;
}

struct StreamFault {
    const char *name;
    bool longPacket;                 // stream more than one report per packet
    void (SimTool::*inject)();
    int missed;                      // data-missed events
    // Counted as packets sent minus packets delivered after the fault is injected.
    int lost;                        // packets the link does not deliver
};

void PrintTo(const StreamFault &f, std::ostream *os) { *os << f.name; }

class StreamFaults : public ::testing::TestWithParam<StreamFault> {};

TEST_P(StreamFaults, ReportedAndTheStreamGoesOn)
{
    const StreamFault f = GetParam();
    SimLinkRig rig;
    rig.PowerUp();
    // The long case uses twenty addresses so its stream length is over 32 bytes, which needs more
    // than one report per packet. The assertion below checks that each case really has the length
    // it claims.
    const TStreamSetup setup = f.longPacket ? DesignSetup(true, TwentyAddresses()) : DesignSetup(true);
    ASSERT_EQ(setup.FStreamLength > 32, f.longPacket) << "one report carries 32 list bytes";
    ASSERT_EQ(rig.StartLong(setup), 0);
    rig.Run(200);
    // Streams cleanly for 200 ms first, so the fault starts from a healthy stream.
    ASSERT_EQ(rig.Missed, 0);
    // Takes these counts now, so only traffic after the injection is compared.
    const uint32_t sentBefore = rig.ToolSim().PacketsSent();
    const size_t deliveredBefore = rig.Packets.size();

    (rig.ToolSim().*f.inject)();
    rig.Run(500);
    const uint32_t sent = rig.ToolSim().PacketsSent() - sentBefore;
    EXPECT_EQ(rig.Missed, f.missed);
    // For example, DroppedPacket gives one data-missed event and one packet fewer than were sent.
    // RepeatedCounter is reported as missed even though every packet is delivered.
    EXPECT_EQ(rig.Packets.size() - deliveredBefore, sent - uint32_t(f.lost));
    // Whatever was delivered is whole and correct.
    for (size_t i = deliveredBefore; i < rig.Packets.size(); ++i)
        ASSERT_EQ(SimLinkRig::Values(rig.Packets[i], setup.FStreamLength),
                  SimLinkRig::Expected(setup.List(), rig.Packets[i].Regs))
            << "packet " << i;
    // Faults show up only as missed-data events, never as stream errors.
    EXPECT_TRUE(rig.StreamErrors.empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, StreamFaults,
                         ::testing::Values(StreamFault{"DroppedPacket", false, &SimTool::DropNextStreamPacket, 1, 1},
                                           StreamFault{"RepeatedCounter", false, &SimTool::RepeatNextCounter, 1, 0},
                                           StreamFault{"CutLongPacket", true, &SimTool::CutNextLongPacket, 1, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReplyFaults, StalledReplyTimesOutAndTheNextExchangeGetsItsOwnReply)
{
    SimLinkRig rig;
    rig.PowerUp();
    // A 40 ms read-thread timeout makes the stalled reply time out quickly. The test expects
    // GetCTFWVersion to return 3 in that case.
    rig.Tool->SetReadThreadTimeout(40);
    rig.ToolSim().StallNextReply(); // never answered
    uint32_t version = 0;
    EXPECT_EQ(rig.Tool->GetCTFWVersion(version), 3);

    // A reply that comes late is not taken for the answer to the next command.
    rig.ToolSim().StallNextReply(20);
    EXPECT_EQ(rig.Tool->I2CRead(uint8_t(0x00), 3, rig.Data), 3);
    rig.Run(30);
    EXPECT_EQ(rig.Tool->I2CRead(uint8_t(0xD0), 1, rig.Data), 0);
    EXPECT_EQ(rig.Data[0], rig.Chip().ReadRegister(0xD0));
    // Register 0 reads as the product number, so a late reply to the first read would show up here
    // as that value.
    EXPECT_NE(rig.Data[0], SimChip::ProductNumber);
}

TEST(ReplyFaults, ErrorReplyGivesItsCodeAndNothingIsDone)
{
    struct Case {
        uint16_t code;
    };
    // Each error code gets a new rig, so no state carries from one case to the next.
    for (const Case c : {Case{0x0201}, Case{0x00FF}, Case{0x1A02}}) {
        SimLinkRig rig;
        // SetupCT succeeds before the fault is set, so the fault hits the first command sent by
        // PowerOn.
        ASSERT_EQ(rig.Device.SetupCT(), 0);
        rig.ToolSim().FailNextCommand(c.code);
        // PowerOn returns the tool's error code unchanged, and the chip stays powered off.
        EXPECT_EQ(rig.Device.PowerOn(), c.code) << "the first step fails";
        EXPECT_FALSE(rig.ToolSim().IsPowerOn());
        // The fault applies to one command only, so the next PowerOn succeeds.
        EXPECT_EQ(rig.Device.PowerOn(), 0) << "only the next command fails";
    }
}

TEST(ToolLoss, UnplugRaisesADeviceChangeAndTheToolIsGone)
{
    SimLinkRig rig;
    rig.PowerUp();
    ASSERT_EQ(rig.StartLong(DesignSetup(true)), 0);
    rig.Run(100);
    const int changes = rig.DeviceChanges;

    // The tool is unplugged while streaming. Pump delivers the resulting device change.
    rig.ToolSim().Unplug();
    rig.Pump();
    EXPECT_EQ(rig.DeviceChanges, changes + 1);
    EXPECT_EQ(rig.List->HidDevices().Count, 0);
    EXPECT_FALSE(rig.Tool->Connected());
    uint32_t version = 0;
    EXPECT_EQ(rig.Tool->GetCTFWVersion(version), 2) << "hardware not found";
    const size_t delivered = rig.Packets.size();
    rig.Run(100);
    // No more packets arrive once the tool is gone.
    EXPECT_EQ(rig.Packets.size(), delivered);

    rig.ToolSim().Replug();
    rig.Pump();
    EXPECT_EQ(rig.DeviceChanges, changes + 2);
    ASSERT_EQ(rig.List->HidDevices().Count, 1);
    EXPECT_EQ(rig.Tool->GetCTFWVersion(version), 0);
    EXPECT_EQ(version, 0x0106u);
    // After the replug the chip is off, so PowerOn starts from scratch and succeeds.
    EXPECT_EQ(rig.Device.PowerOn(), 0) << "back as a fresh tool, chip off";
}

} // namespace
} // namespace E2E
