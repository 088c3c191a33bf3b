// The tool's command protocol, at the byte level.

#include "sim/ToolDriver.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh driver with nothing set up, so a test that needs I2C or power asks for it
// itself.
class SimToolTest : public ::testing::Test {
protected:
    ToolDriver d;
};

TEST_F(SimToolTest, IdentityAndVersionReply)
{
    EXPECT_EQ(d.tool.VendorID(), 0x2150);
    EXPECT_EQ(d.tool.ProductID(), 0x0108);
    EXPECT_EQ(d.tool.ProductName(), QStringLiteral("LK410"));
    EXPECT_FALSE(d.tool.SerialNumber().isEmpty());
    // Both report lengths are 65, which ToolDriver sends and stores as whole reports.
    EXPECT_EQ(d.tool.InputReportLength(), 65);
    EXPECT_EQ(d.tool.OutputReportLength(), 65);

    // Command 0x08 sets the tool ID that comes back in the high nibble of byte 1 of every reply.
    ASSERT_EQ(d.Command(0x08, 1, {5}).result, 0);
    const Reply v = d.Command(0x09, 0);
    ASSERT_TRUE(v.received);
    EXPECT_EQ(v.result, 0);
    EXPECT_EQ(v.bytes[0], 0);
    EXPECT_EQ(v.bytes[1] >> 4, 5) << "tool ID in the high nibble";
    const uint8_t expected[] = {0x00, 0x00, 0x01, 0x06, 20, 0x0B};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v.Data(i), expected[i]) << "version byte " << i;

    // An ID of 16 does not fit in that nibble and is refused with 0x0801.
    EXPECT_EQ(d.Command(0x08, 1, {16}).result, 0x0801);
    EXPECT_EQ(d.Command(0x09, 0).bytes[1] >> 4, 5) << "a refused ID changes nothing";
}

TEST_F(SimToolTest, EveryReplyCarriesTheMessageIDAndUnknownCommandsAreRefused)
{
    const Reply r = d.Command(0x77, 0);
    ASSERT_TRUE(r.received);
    // Byte 1's low nibble 0x0E marks a reply; every result puts the command code in the high byte
    // and an error number in the low byte, and 0 means success, so an unknown code gives 0x00FF
    // and a bad LED value for 0xC1 gives 0xC101.
    EXPECT_EQ(r.bytes[1] & 0x0F, 0x0E);
    EXPECT_EQ(r.result, 0x00FF);
    EXPECT_EQ(d.Command(0xC1, 1, {9}).result, 0xC101);
    EXPECT_EQ(d.Command(0xC1, 1, {2}).result, 0);
}

TEST_F(SimToolTest, PowerOnAndOffReportWhenNothingChanges)
{
    d.SetupI2C();
    struct Step { uint8_t code; uint8_t count; std::initializer_list<uint8_t> params; uint16_t result; };
    // The steps depend on each other's order: each one sees the power state the previous one left,
    // and repeating an on or off is refused with 0x0203 or 0x0301.
    const Step steps[] = {
        {0x03, 0, {}, 0x0301},  // already off
        {0x02, 0, {}, 0},
        {0x02, 0, {}, 0x0203},  // already on
        {0x03, 0, {}, 0},
        {0x03, 0, {}, 0x0301},
        {0x02, 1, {1}, 0},      // the second supply, on its own
        {0x02, 1, {1}, 0x0203},
        {0x03, 1, {1}, 0},
        {0x03, 1, {1}, 0x0301},
    };
    for (const Step &s : steps)
        EXPECT_EQ(d.Command(s.code, s.count, s.params).result, s.result) << "code " << int(s.code) << " count " << int(s.count);
    // Only the second supply was switched last, and the chip supply was already off before it.
    EXPECT_FALSE(d.tool.Chip().IsPowered()) << "the second supply does not power the chip";
}

TEST_F(SimToolTest, SupplyVoltageEncodings)
{
    struct Case { uint8_t count; std::initializer_list<uint8_t> params; uint16_t result; };
    // With one parameter, 1 and 2 pick fixed voltages and other values count steps of 3/128 V: 85
    // × 3 / 128 = 1.99 V is accepted, 20 × 3 / 128 = 0.47 V is refused with 0x0701.
    const Case cases[] = {
        {1, {1}, 0},            // 3.3 V
        {1, {2}, 0},            // 5 V
        {1, {85}, 0},           // 85 steps of 3/128 V = 1.99 V
        {1, {20}, 0x0701},      // 0.47 V is no supply
        {2, {0x4D, 0x90}, 0},   // DAC 2.0 V, chip supply
        {2, {0xC1, 0xF0}, 0},   // DAC 5.0 V
        {2, {0x5B, 0x31}, 0},   // DAC 2.35 V on the second supply
        {2, {0x00, 0x01}, 0},   // second supply back to 0 V
        {2, {0xFF, 0xF0}, 0x0701},
        {2, {0x4D, 0x92}, 0x0701}, // no third output
    };
    for (const Case &c : cases)
        EXPECT_EQ(d.Command(0x07, c.count, c.params).result, c.result) << int(*c.params.begin());
}

TEST_F(SimToolTest, StreamingNeedsPowerAndStopNeedsAStream)
{
    d.SetupI2C();
    // Without power, 0x0C and the 0x15 chunk are both refused with 0x0C05, while 0x14, which only
    // gives the list length, is accepted.
    EXPECT_EQ(d.Command(0x0C, 2, {0x10, 0}).result, 0x0C05);
    ASSERT_EQ(d.Command(0x14, 2, {0, 2}).result, 0);
    EXPECT_EQ(d.Command(0x15, 0, {0x10, 0}).result, 0x0C05);
    // Stop (0x0D) is refused with 0x0D01 whenever no stream runs, powered or not, and again right
    // after a successful stop.
    EXPECT_EQ(d.Command(0x0D, 0).result, 0x0D01);
    ASSERT_EQ(d.PowerOn(), 0);
    EXPECT_EQ(d.Command(0x0D, 0).result, 0x0D01);
    EXPECT_EQ(d.Command(0x0C, 2, {0x10, 0}).result, 0);
    EXPECT_TRUE(d.tool.IsStreaming());
    EXPECT_EQ(d.Command(0x0D, 0).result, 0);
    EXPECT_EQ(d.Command(0x0D, 0).result, 0x0D01);
}

TEST_F(SimToolTest, I2CReadAndWriteOnlyAtTheChipsAddress)
{
    d.SetupI2C(0x44);
    // With the chip off nothing acknowledges the address, giving 0x1203.
    EXPECT_EQ(d.I2CRead(0x00, 3).result, 0x1203) << "chip off: nobody answers";
    ASSERT_EQ(d.PowerOn(), 0);

    const Reply version = d.I2CRead(0x00, 3);
    ASSERT_EQ(version.result, 0);
    EXPECT_EQ(version.Data(0), SimChip::ProductNumber);
    EXPECT_EQ(version.Data(1), 14);
    EXPECT_EQ(version.Data(2), SimChip::HardwareNumber);
    // Byte 3 of a read reply holds the number of data bytes.
    EXPECT_EQ(version.bytes[3], 3) << "reply data length";

    // One write with two data bytes fills 0xD3 and then 0xD4, as the second read shows.
    EXPECT_EQ(d.WriteRegs({0xD3, 20, 0x30}), 0);
    const Reply rates = d.I2CRead(0xD3, 2);
    EXPECT_EQ(rates.Data(0), 20);
    EXPECT_EQ(rates.Data(1), 0x30);
    // Reading on from the pointer, and the 16-bit address form.
    ASSERT_EQ(d.WriteRegs({0xD3}), 0);
    EXPECT_EQ(d.Command(0x0A, 1, {1}).Data(0), 20);
    EXPECT_EQ(d.Command(0x12, 2, {0x00, 0xD4, 1}).Data(0), 0x30);
    // A 62-byte read exceeds what a reply can carry and is refused with 0x1202.
    EXPECT_EQ(d.I2CRead(0x00, 62).result, 0x1202);

    // Moving the tool to address 0x45, where no chip answers, makes every I2C command below fail
    // with its own code.
    ASSERT_EQ(d.Command(0x0F, 6, {3, 1, 0x45, 3, 2, 1}).result, 0);
    EXPECT_EQ(d.I2CRead(0x00, 2).result, 0x1203);
    EXPECT_EQ(d.WriteRegs({0xD3, 5}), 0x0B03);
    EXPECT_EQ(d.Command(0x0A, 1, {1}).result, 0x0A03);
    EXPECT_EQ(d.Command(0x0C, 2, {0x10, 0}).result, 0x0C03);
    EXPECT_EQ(d.tool.Chip().ReadRegister(0xD3), 20) << "the refused write reached nothing";
}

TEST_F(SimToolTest, ConfigurationCommandsCheckTheirParameters)
{
    // The comms type needs the IC type first, and 0x0F needs I2C comms; the errors 0x0F02, 0x0F03
    // and 0x0F04 follow the position of the bad parameter, and 0x80 lies outside the 7-bit I2C
    // address range.
    EXPECT_EQ(d.Command(0x05, 2, {4, 1}).result, 0x0503) << "no IC type yet";
    EXPECT_EQ(d.Command(0x01, 2, {0, 9}).result, 0x0101);
    ASSERT_EQ(d.Command(0x01, 2, {0, 3}).result, 0);
    EXPECT_EQ(d.Command(0x0F, 6, {3, 1, 0x44, 3, 2, 1}).result, 0x0F01) << "comms not I2C";
    EXPECT_EQ(d.Command(0x05, 2, {6, 1}).result, 0x0501);
    EXPECT_EQ(d.Command(0x05, 2, {4, 7}).result, 0x0502);
    ASSERT_EQ(d.Command(0x05, 5, {4, 4, 0x06, 0x1A, 0x80}).result, 0) << "custom 400 kHz";
    EXPECT_EQ(d.Command(0x0F, 6, {7, 1, 0x44, 3, 2, 1}).result, 0x0F02);
    EXPECT_EQ(d.Command(0x0F, 6, {3, 5, 0x44, 3, 2, 1}).result, 0x0F03);
    EXPECT_EQ(d.Command(0x0F, 6, {3, 1, 0x80, 3, 2, 1}).result, 0x0F04);
    // A seventh 0x0F parameter is accepted.
    EXPECT_EQ(d.Command(0x0F, 7, {3, 1, 0x44, 3, 2, 1, 0}).result, 0);
    EXPECT_EQ(d.Command(0x06, 1, {3}).result, 0x0601);
    // Command 0x11 sets a value that 0x10 reads back for the same first parameter; 9 is refused by
    // both.
    EXPECT_EQ(d.Command(0x11, 2, {2, 1}).result, 0);
    EXPECT_EQ(d.Command(0x10, 1, {2}).Data(0), 1);
    EXPECT_EQ(d.Command(0x11, 2, {2, 3}).result, 0x1103);
    EXPECT_EQ(d.Command(0x11, 2, {9, 1}).result, 0x1101);
    EXPECT_EQ(d.Command(0x10, 1, {9}).result, 0x1001);
    ASSERT_EQ(d.PowerOn(), 0);
    EXPECT_EQ(d.Command(0x01, 2, {0, 4}).result, 0) << "set up again with the chip powered";
    EXPECT_EQ(d.Command(0x1A, 8, {1, 0, 60, 0x03, 0xE8, 0, 60, 0}).result, 0);
    EXPECT_EQ(d.Command(0x1A, 1, {0}).result, 0);
}

TEST_F(SimToolTest, CommsWriteOfFortyBytesInChunksWithTheStopBitCommands)
{
    d.SetupI2C();
    ASSERT_EQ(d.PowerOn(), 0);
    // Address 0x50, then 39 data bytes reaching 0x50..0x76; the second chunk's bytes
    // (0x6F..0x76) only land right if the first chunk left the transfer open.
    std::vector<uint8_t> data{0x50};
    for (int i = 1; i < 40; ++i)
        data.push_back(uint8_t(0x80 + i));
    // 0x13 with 0 before the first chunk leaves the transfer open after it; 0x13 with 1 before the
    // last chunk makes that one end it.
    ASSERT_EQ(d.Command(0x13, 1, {0}).result, 0);
    const Reply first = d.Command(0x0B, 32, std::vector<uint8_t>(data.begin(), data.begin() + 32));
    ASSERT_EQ(first.result, 0);
    ASSERT_EQ(d.Command(0x13, 1, {1}).result, 0);
    const Reply last = d.Command(0x0B, 8, std::vector<uint8_t>(data.begin() + 32, data.end()));
    ASSERT_EQ(last.result, 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(last.Data(i), data[size_t(32 + i)]) << "the tool sends the written bytes back";

    const SimChip &chip = d.tool.Chip();
    for (int reg = 0x50; reg <= 0x76; ++reg) {
        // Registers outside these ranges are skipped: they do not keep written values.
        const bool writable = reg <= 0x58 || (reg >= 0x60 && reg <= 0x65) || reg >= 0x70;
        if (writable) {
            // Bit 5 of 0x70 is the zero-wheel command and reads back as 0.
            const uint8_t expected = data[size_t(reg - 0x4F)] & (reg == 0x70 ? ~0x20 : 0xFF);
            EXPECT_EQ(chip.ReadRegister(uint8_t(reg)), expected) << std::hex << reg;
        }
    }
    // The transfer is closed again: the next write starts with an address.
    ASSERT_EQ(d.WriteRegs({0xD4, 0x22}), 0);
    EXPECT_EQ(chip.ReadRegister(0xD4), 0x22);
    // A write chunk holds at most 32 bytes; 33 is refused with 0x0B02.
    EXPECT_EQ(d.Command(0x0B, 33, std::vector<uint8_t>(33, 0x50)).result, 0x0B02);
}

TEST_F(SimToolTest, NormalStreamingOfAFortyByteList)
{
    d.SetupI2C();
    ASSERT_EQ(d.Command(0x08, 1, {7}).result, 0);
    ASSERT_EQ(d.PowerOn(), 0);
    std::vector<uint8_t> list(40, 0);
    // A zero entry means the register after the previous entry, as ExpectedPacket applies, so each
    // non-zero entry starts a run.
    list[0] = 0x10;  // 0x10..0x19
    list[10] = 0x20; // 0x20..0x2B
    list[22] = 0x30; // 0x30..0x33
    list[26] = 0x40; // 0x40..0x49
    list[36] = 0x80;
    list[37] = 0x81;
    list[38] = 0x88; // 0x88, 0x89
    // The first 0x0C gives the full length 40 with only 32 list bytes; streaming waits for the
    // remaining 8.
    ASSERT_EQ(d.Command(0x0C, 40, std::vector<uint8_t>(list.begin(), list.begin() + 32)).result, 0);
    EXPECT_FALSE(d.tool.IsStreaming()) << "eight list bytes still to come";
    ASSERT_EQ(d.Command(0x0C, 8, std::vector<uint8_t>(list.begin() + 32, list.end())).result, 0);
    ASSERT_TRUE(d.tool.IsStreaming());

    d.tool.Advance(300);
    ASSERT_GE(d.streamed.size(), 20u);
    // Each packet arrives as a pair of reports, so the count must be even.
    ASSERT_EQ(d.streamed.size() % 2, 0u);
    for (size_t i = 0; i < d.streamed.size(); i += 2) {
        const Report &a = d.streamed[i].bytes;
        const Report &b = d.streamed[i + 1].bytes;
        // 0x7F is tool ID 7 in the high nibble and 0x0F, streamed data, in the low one.
        EXPECT_EQ(a[1], 0x7F) << "tool ID 7, streamed data";
        EXPECT_EQ(b[1], 0x7F);
        EXPECT_EQ(a[3], 40);
        EXPECT_EQ(b[3], 8);
        EXPECT_EQ(a[2], b[2]) << "one counter per packet";
        EXPECT_EQ(a[2], uint8_t(i / 2)) << "counter starts at 0 and moves by one";
        std::vector<uint8_t> packet = d.StreamedData(i, 32);
        const std::vector<uint8_t> tail = d.StreamedData(i + 1, 8);
        packet.insert(packet.end(), tail.begin(), tail.end());
        EXPECT_EQ(packet, ExpectedPacket(list, d.streamed[i].registers)) << "packet " << i / 2;
        // The second report carries 8 data bytes after its 4 header bytes, so everything from byte
        // 12 on is zero.
        EXPECT_TRUE(std::all_of(b.begin() + 12, b.end(), [](uint8_t x) { return x == 0; })) << "unused tail is zero";
    }
}

TEST_F(SimToolTest, LongStreamingPacketsEqualTheRegisters)
{
    // Software 12 takes a list starting with 6 entries from 0x10, software 14 one with 10; both
    // continue with runs at 0x20, 0x30, 0x80 and 0x88.
    struct Case { uint8_t software; std::vector<uint8_t> list; };
    auto designList = [](bool v11) {
        std::vector<uint8_t> list(v11 ? 10 : 6, 0);
        list[0] = 0x10;
        std::vector<uint8_t> rest(20, 0);
        rest[0] = 0x20;
        rest[12] = 0x30;
        rest[16] = 0x80;
        rest[18] = 0x88;
        list.insert(list.end(), rest.begin(), rest.end());
        return list;
    };
    const Case cases[] = {{12, designList(false)}, {14, designList(true)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list.size());
        ToolDriver t;
        t.tool.Chip().SetSoftwareNumber(c.software);
        // The spinning wheel and the touch make registers change between packets, so each packet
        // is compared with the register snapshot taken when it arrived.
        t.tool.Chip().Wheel().SetSpeed(90.0);
        t.tool.Chip().SetFinger(0, SimChip::FingerTouch);
        t.SetupI2C();
        ASSERT_EQ(t.PowerOn(), 0);
        ASSERT_EQ(t.StartLong(c.list), 0);
        ASSERT_TRUE(t.tool.IsLongStreaming());
        t.tool.Advance(500);
        ASSERT_GE(t.streamed.size(), 45u);
        for (size_t i = 0; i < t.streamed.size(); ++i) {
            const Report &r = t.streamed[i].bytes;
            // Both lists fit within one 32-byte chunk.
            EXPECT_EQ(r[3], 0) << "a single chunk, numbered 0";
            EXPECT_EQ(r[2], uint8_t(i));
            EXPECT_EQ(t.StreamedData(i, int(c.list.size())), ExpectedPacket(c.list, t.streamed[i].registers));
        }
    }
    EXPECT_EQ(designList(false).size(), 26u);
    EXPECT_EQ(designList(true).size(), 30u);
}

TEST_F(SimToolTest, LongStreamingCutsPacketsIntoNumberedChunks)
{
    d.SetupI2C();
    ASSERT_EQ(d.PowerOn(), 0);
    std::vector<uint8_t> list(70, 0);
    list[0] = 0x10;
    ASSERT_EQ(d.StartLong(list), 0);
    // Thirty units give three packets of three chunks each, 9 reports.
    d.tool.Advance(30);
    ASSERT_EQ(d.streamed.size(), 9u);
    for (size_t i = 0; i < d.streamed.size(); ++i) {
        EXPECT_EQ(d.streamed[i].bytes[3], i % 3) << "chunks 0, 1, 2";
        EXPECT_EQ(d.streamed[i].bytes[2], i / 3) << "counter per packet";
    }
    // The last chunk carries 6 bytes (registers 0x50..0x55), then zeros.
    const std::vector<uint8_t> last = d.StreamedData(2, 8);
    EXPECT_EQ(last[0], d.streamed[2].registers[0x50]);
    EXPECT_EQ(last[6], 0);
    EXPECT_EQ(d.Command(0x15, 1, std::vector<uint8_t>(32, 0)).result, 0x15FE) << "chunk out of order";
}

TEST_F(SimToolTest, EnterDfuAndSoftResetReattachWithTheSameSerial)
{
    struct Case { uint8_t code; int delayMs; };
    // DFU (0xFF) and soft reset (0xFE) behave alike except for the reattach delay.
    for (const Case c : {Case{0xFF, SimTool::DfuDelayMs}, Case{0xFE, SimTool::SoftResetDelayMs}}) {
        ToolDriver t;
        int detached = 0, attached = 0;
        t.tool.OnDetach = [&] { ++detached; };
        t.tool.OnAttach = [&] { ++attached; };
        const QString serial = t.tool.SerialNumber();
        t.SetupI2C();
        ASSERT_EQ(t.Command(0x08, 1, {3}).result, 0);
        ASSERT_EQ(t.PowerOn(), 0);
        const Reply r = t.Command(c.code, 0);
        // The reply is in before OnDetach fires; while detached, commands get no reply.
        EXPECT_TRUE(r.received) << "answered before leaving";
        EXPECT_EQ(detached, 1);
        EXPECT_FALSE(t.tool.IsPluggedIn());
        EXPECT_FALSE(t.Command(0x09, 0).received) << "gone: no reply";
        // Reattach happens exactly at the delay, not one unit earlier.
        t.tool.Advance(c.delayMs - 1);
        EXPECT_EQ(attached, 0);
        t.tool.Advance(1);
        EXPECT_EQ(attached, 1);
        EXPECT_EQ(t.tool.SerialNumber(), serial);
        EXPECT_FALSE(t.tool.IsPowerOn()) << "the tool starts afresh";
        EXPECT_EQ(t.Command(0x09, 0).bytes[1] >> 4, 3) << "the tool ID is kept";
        // Power and I2C setup are gone after reattach, so a read fails with 0x1201, while serial
        // and tool ID stay.
        EXPECT_EQ(t.I2CRead(0, 1).result, 0x1201) << "setup lost";
    }
}

TEST_F(SimToolTest, UnplugAndReplug)
{
    int detached = 0, attached = 0;
    d.tool.OnDetach = [&] { ++detached; };
    d.tool.OnAttach = [&] { ++attached; };
    d.SetupI2C();
    ASSERT_EQ(d.PowerOn(), 0);
    ASSERT_EQ(d.Command(0x0C, 2, {0x10, 0}).result, 0);
    d.tool.Unplug();
    // A second unplug while already unplugged fires no second detach.
    d.tool.Unplug();
    EXPECT_EQ(detached, 1);
    d.ClearInputs();
    d.tool.Advance(100);
    EXPECT_TRUE(d.inputs.empty()) << "an unplugged tool sends nothing";
    d.tool.Replug();
    EXPECT_EQ(attached, 1);
    // Replugging does not resume the stream that ran before.
    EXPECT_FALSE(d.tool.IsStreaming());
    EXPECT_TRUE(d.Command(0x09, 0).received);
}

} // namespace
