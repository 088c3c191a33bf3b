// The link against the simulated tool: set-up, power, chip access and long streaming,
// byte for byte through the device list, the command component and the device class.

#include "SimLinkRig.h"

#include <gtest/gtest.h>

namespace E2E {
namespace {

TEST(LinkSim, SetupCTAndPowerOnReachTheChip)
{
    // The rig's constructor has already activated the device list and pumped the dispatcher, so
    // the one simulated tool is listed and connected before any command is sent.
    SimLinkRig rig;
    ASSERT_EQ(rig.List->HidDevices().Count, 1);
    EXPECT_EQ(rig.List->HidDevices().Name.value(0), QStringLiteral("LK410"));
    EXPECT_EQ(rig.Tool->Connected(), true);

    EXPECT_EQ(rig.Tool->I2CRead(uint8_t(0), 1, rig.Data), 0x1201) << "before the set-up: no comms type";
    ASSERT_EQ(rig.Device.SetupCT(), 0);
    // SetupCT alone changes the error code but does not power the chip, so the read still fails
    // until PowerOn.
    EXPECT_EQ(rig.Tool->I2CRead(uint8_t(0), 1, rig.Data), 0x1203) << "chip still off: nobody answers";
    ASSERT_EQ(rig.Device.PowerOn(), 0);
    EXPECT_TRUE(rig.ToolSim().IsPowerOn());
    EXPECT_TRUE(rig.Chip().IsPowered());
    // A second PowerOn, or a second PowerOff, returns its own nonzero code rather than 0, so
    // callers can tell a repeat from a success.
    EXPECT_EQ(rig.Device.PowerOn(), 0x0203) << "Power already on";
    EXPECT_EQ(rig.Device.PowerOff(), 0);
    EXPECT_EQ(rig.Device.PowerOff(), 0x0301) << "Power already off";
}

TEST(LinkSim, ReadsTheThreeVersionBytes)
{
    // Each software number gets a fresh rig, so the chip setting from one pass cannot carry into
    // the next.
    for (const uint8_t software : {SimChip::SoftwareV11, SimChip::SoftwareEarlier}) {
        SimLinkRig rig;
        rig.Chip().SetSoftwareNumber(software);
        rig.PowerUp();
        // One three-byte read from register 0 returns the product, software and hardware numbers
        // in that order.
        ASSERT_EQ(rig.Tool->I2CRead(uint8_t(0), 3, rig.Data), 0);
        EXPECT_EQ(rig.Data[0], SimChip::ProductNumber);
        EXPECT_EQ(rig.Data[1], software);
        EXPECT_EQ(rig.Data[2], SimChip::HardwareNumber);
    }
}

TEST(LinkSim, CommsWriteOfFortyBytesReachesTheRegisters)
{
    SimLinkRig rig;
    rig.PowerUp();
    // Register 0x40 and 39 values: two chunks, the second carried on without a new pointer.
    rig.Data[0] = 0x40;
    for (int i = 1; i < 40; ++i)
        rig.Data[size_t(i)] = uint8_t(0xA0 + i);
    // The whole register map is taken first, because registers outside the writable ranges must
    // still hold their old values after the write.
    const Registers before = rig.ChipRegisters();
    const TTvxByteArray sent = rig.Data;
    // The count includes the pointer byte: 40 is pointer 0x40 plus 39 values, aimed at registers
    // 0x40 to 0x66.
    ASSERT_EQ(rig.Tool->CommsWrite(uint16_t(40), rig.Data), 0);
    EXPECT_TRUE(std::equal(sent.begin(), sent.begin() + 40, rig.Data.begin())) << "the bytes come back";

    ASSERT_EQ(rig.Tool->I2CRead(uint8_t(0x40), 39, rig.Data), 0);
    // Only these three ranges take the written values; register 0x4A, for example, is expected to
    // read back as it was before.
    const auto writable = [](int reg) {
        return (reg >= 0x40 && reg <= 0x49) || (reg >= 0x50 && reg <= 0x58) || (reg >= 0x60 && reg <= 0x65);
    };
    for (int reg = 0x40; reg < 0x40 + 39; ++reg) {
        // sent[0] is the pointer, so register reg gets sent[reg - 0x40 + 1]; register 0x45 expects
        // sent[6] = 0xA5.
        const uint8_t want = writable(reg) ? sent[size_t(reg - 0x40 + 1)] : before[size_t(reg)];
        EXPECT_EQ(rig.Data[size_t(reg - 0x40)], want) << "register 0x" << std::hex << reg;
    }
}

// v11 picks the design setup, software the chip's software number, and length the number of
// register bytes each packet carries.
struct StreamCase {
    bool v11;
    uint8_t software;
    int length;
};

class LongStreaming : public ::testing::TestWithParam<StreamCase> {};

TEST_P(LongStreaming, PacketsCarryTheRegistersAndTheCounterRunsOn)
{
    const StreamCase c = GetParam();
    SimLinkRig rig;
    rig.Chip().SetSoftwareNumber(c.software);
    rig.PowerUp();
    const TStreamSetup setup = DesignSetup(c.v11);
    // The setup computes its own stream length from the list, so this checks that it agrees with
    // the expected count.
    ASSERT_EQ(setup.FStreamLength, c.length);
    // Something moves: the wheel turns, a finger comes close.
    rig.Chip().Wheel().SetSpeed(90.0);
    rig.Chip().SetFinger(1, SimChip::FingerProximity);

    ASSERT_EQ(rig.StartLong(setup), 0);
    rig.Run(3000); // more than 256 packets: the counter wraps
    // More than 280 packets means byte 1 has passed 255 at least once.
    ASSERT_GT(rig.Packets.size(), 280u);
    EXPECT_EQ(rig.Missed, 0);
    EXPECT_TRUE(rig.StreamErrors.empty());
    for (size_t i = 0; i < rig.Packets.size(); ++i) {
        const Packet &p = rig.Packets[i];
        ASSERT_GE(p.Data.size(), size_t(setup.PacketLength())) << "packet " << i;
        // StartLong cleared Packets, so index i is the i-th packet and byte 1 must equal i
        // truncated to 8 bits: packet 256 carries 0.
        EXPECT_EQ(p.Data[1], uint8_t(i)) << "counter of packet " << i;
        // Values takes bytes 3 to 3 + length. Expected walks the list, where a zero entry means
        // the register after the previous one. It reads from the registers the rig saved under
        // that packet's counter.
        ASSERT_EQ(SimLinkRig::Values(p, c.length), SimLinkRig::Expected(setup.List(), p.Regs)) << "packet " << i;
    }
    // The angle moved while streaming, and the packets show it.
    const Packet &first = rig.Packets.front();
    const Packet &last = rig.Packets.back();
    const int at = setup.HallOutputStartIndex;
    // The Hall output is a little-endian word: the low byte comes at the index and the high byte
    // follows. Since << binds tighter than |, each side is low | high << 8.
    EXPECT_NE(first.Data[size_t(at)] | first.Data[size_t(at + 1)] << 8, last.Data[size_t(at)] | last.Data[size_t(at + 1)] << 8);

    ASSERT_EQ(rig.Tool->StopStreaming(), 0);
    // The first 100 ms let reports already under way arrive. After that, 200 ms more must add no
    // packet.
    rig.Run(100);
    const size_t stopped = rig.Packets.size();
    rig.Run(200);
    EXPECT_EQ(rig.Packets.size(), stopped);
}

// Each case is named by its length, giving Entries26 and Entries30.
INSTANTIATE_TEST_SUITE_P(Lists, LongStreaming,
                         ::testing::Values(StreamCase{false, SimChip::SoftwareEarlier, 26},
                                           StreamCase{true, SimChip::SoftwareV11, 30}),
                         [](const auto &info) { return "Entries" + std::to_string(info.param.length); });

} // namespace
} // namespace E2E
