// Every tool command as written on the wire, and what the commands make of the replies.

#include "HidToolRig.h"

#include <gtest/gtest.h>

#include <functional>

using FakeHid::Report;

namespace {

// Data whose every byte is non-zero and tells its position: 0x80 + i.
TTvxByteArray Pattern()
{
    // The braces zero the whole array before the loop fills its first 200 bytes, so any byte past
    // that stays zero.
    TTvxByteArray a{};
    for (size_t i = 0; i < 200; ++i)
        a[i] = static_cast<uint8_t>(0x80 + i);
    return a;
}

// Bytes from offset 2 of one report: code, count, parameters (the message ID is checked
// apart, as it depends on the position in the sequence).
Report Cmd(std::initializer_list<uint8_t> head, int from = 0, int n = 0)
{
    // The n appended bytes equal Pattern() bytes from..from+n-1, so a Cmd is the header followed
    // by that slice of the data. For example, Cmd({0x0B, 8}, 32, 8) is 0x0B, 8, 0xA0 … 0xA7.
    Report r(head);
    for (int i = 0; i < n; ++i)
        r.push_back(static_cast<uint8_t>(0x80 + from + i));
    return r;
}

// One command under test. Name labels failures, Op runs the command on the tool and returns its
// status, and Expected lists every report the command must write, in send order.
struct WireCase {
    const char *Name;
    std::function<uint16_t(TTolvexHidTool &)> Op;
    std::vector<Report> Expected;
};

// A CommsWrite of more than 32 bytes frames its 32-byte chunks with these two reports. sbOff goes
// before the first chunk and sbRestore goes just before the last. For 70 bytes that gives sbOff,
// 32, 32, sbRestore, 6. Writes of 32 bytes or fewer go out as a single 0x0B report with neither.
const Report sbOff = {0x13, 1, 0};
const Report sbRestore = {0x13, 1, 1};
// A parameterless 0x09 request. All three GetCTFWVersion forms send it, as do GetTesterFWVersion
// and IsTesterInit. StartStreaming and StopStreaming are expected to send it before their own
// reports.
const Report version = {0x09, 0};

// Multi-byte values go out most significant byte first. For example, TesterStamp's 2024 is sent as
// 0x07, 0xE8, and ReadLongBuffer's 300 as 0x01, 0x2C, after 1 or 2 giving the address width. Long
// transfers are numbered per packet: StartLongStreaming puts packet index 0, 1, 2 in the count
// byte, so 70 bytes go as 32, 32, 6. WriteLongBuffer sends indexed 0x1C chunks, then one 0x1D
// report with target, address and length.
std::vector<WireCase> WireCases()
{
    using T = TTolvexHidTool;
    // Static storage lets the capture-free lambdas below use d directly, and Pattern() is built
    // only once.
    static const TTvxByteArray d = Pattern();
    // Worked encodings from this table: Comms_I2C_Custom_Speed(400) sends 0x06 0x1A 0x80, which is
    // 400000. For the DAC form of SetDUTVoltage, 2.0 V becomes 0x4D9 (1241) in the top 12 bits and
    // 5.0 V becomes 0xC1F. 9.0 V is held at 0xFFF, and −1.0 V sends zero. The low nibble is 0 for
    // the DUT and 1 for the PSU. The step form sends 85 for 2.0 V and is held at 255 for 7.0 V.
    // Config1WireBus sends true as 2 and false as 1.
    return {
        // Chip family, power, supplies.
        {"SetICType enum", [](T &t) { return t.SetICType(TICType::it506); }, {{0x01, 2, 0, 3}}},
        {"SetICType word", [](T &t) { return t.SetICType(uint16_t{0x1234}); }, {{0x01, 2, 0x12, 0x34}}},
        {"PowerOnDUT", [](T &t) { return t.PowerOnDUT(); }, {{0x02, 0}}},
        {"PowerOnPSU", [](T &t) { return t.PowerOnPSU(); }, {{0x02, 1, 1}}},
        {"PowerOffDUT", [](T &t) { return t.PowerOffDUT(); }, {{0x03, 0}}},
        {"PowerOffPSU", [](T &t) { return t.PowerOffPSU(); }, {{0x03, 1, 1}}},
        {"EnterTM eight", [](T &t) { return t.EnterTM(1, 2, 3, 4, 5, 6, 7, 8); }, {{0x04, 8, 1, 2, 3, 4, 5, 6, 7, 8}}},
        {"EnterTM two", [](T &t) { return t.EnterTM(0xAB, 0xCD); }, {{0x04, 2, 0xAB, 0xCD}}},
        {"SetupComms", [](T &t) { return t.SetupComms(TCommsType::ctI2C, TCommsSpeed::csMedium); }, {{0x05, 2, 4, 2}}},
        {"Comms_I2C_Custom_Speed 400 kHz", [](T &t) { return t.Comms_I2C_Custom_Speed(400); },
         {{0x05, 5, 4, 4, 0x06, 0x1A, 0x80}}},
        {"SetLSVoltage", [](T &t) { return t.SetLSVoltage(TVoltageFollow::vfVDDHI); }, {{0x06, 1, 2}}},
        {"SetDUTVoltage 3.3 V fixed", [](T &t) { return t.SetDUTVoltage(TDUTVoltage::dv3_3V); }, {{0x07, 1, 1}}},
        {"SetDUTVoltage 5 V fixed", [](T &t) { return t.SetDUTVoltage(TDUTVoltage::dv5V); }, {{0x07, 1, 2}}},
        {"SetDUTVoltage DAC 2.0 V", [](T &t) { return t.SetDUTVoltage(2.0); }, {{0x07, 2, 0x4D, 0x90}}},
        {"SetDUTVoltage DAC 5.0 V", [](T &t) { return t.SetDUTVoltage(5.0); }, {{0x07, 2, 0xC1, 0xF0}}},
        {"SetDUTVoltage DAC above full scale", [](T &t) { return t.SetDUTVoltage(9.0); }, {{0x07, 2, 0xFF, 0xF0}}},
        {"SetDUTVoltage DAC negative", [](T &t) { return t.SetDUTVoltage(-1.0); }, {{0x07, 2}}},
        {"SetPSUVoltage DAC 2.0 V", [](T &t) { return t.SetPSUVoltage(2.0); }, {{0x07, 2, 0x4D, 0x91}}},
        {"SetDUTVoltage steps 2.0 V", [](T &t) { double v; return t.SetDUTVoltage(2.0, v); }, {{0x07, 1, 85}}},
        {"SetDUTVoltage steps above range", [](T &t) { double v; return t.SetDUTVoltage(7.0, v); }, {{0x07, 1, 255}}},
        {"SetCTID", [](T &t) { return t.SetCTID(5); }, {{0x08, 1, 5}}},
        {"GetCTFWVersion", [](T &t) { uint32_t v; return t.GetCTFWVersion(v); }, {version}},
        {"GetCTFWVersion build", [](T &t) { uint32_t v; uint8_t b; return t.GetCTFWVersion(v, b); }, {version}},
        {"GetCTFWVersion release",
         [](T &t) { uint32_t v; uint8_t b, r; return t.GetCTFWVersion(v, b, r); }, {version}},
        // Chip access.
        {"CommsRead", [](T &t) { TTvxByteArray r; return t.CommsRead(3, r); }, {{0x0A, 1, 3}}},
        {"CommsWrite 3", [](T &t) { auto x = d; return t.CommsWrite(uint8_t{3}, x); }, {Cmd({0x0B, 3}, 0, 3)}},
        {"CommsWrite 32", [](T &t) { auto x = d; return t.CommsWrite(uint8_t{32}, x); }, {Cmd({0x0B, 32}, 0, 32)}},
        {"CommsWrite 40", [](T &t) { auto x = d; return t.CommsWrite(uint8_t{40}, x); },
         {sbOff, Cmd({0x0B, 32}, 0, 32), sbRestore, Cmd({0x0B, 8}, 32, 8)}},
        {"CommsWrite 64", [](T &t) { auto x = d; return t.CommsWrite(uint16_t{64}, x); },
         {sbOff, Cmd({0x0B, 32}, 0, 32), sbRestore, Cmd({0x0B, 32}, 32, 32)}},
        {"CommsWrite 70", [](T &t) { auto x = d; return t.CommsWrite(uint16_t{70}, x); },
         {sbOff, Cmd({0x0B, 32}, 0, 32), Cmd({0x0B, 32}, 32, 32), sbRestore, Cmd({0x0B, 6}, 64, 6)}},
        {"FuseBurnConnect", [](T &t) { return t.FuseBurnConnect(1, 2, 3, 4); }, {{0x0E, 4, 1, 2, 3, 4}}},
        {"IORead", [](T &t) { uint8_t s = 0; return t.IORead(2, s); }, {{0x10, 1, 2}}},
        {"IOWrite", [](T &t) { return t.IOWrite(2, 1); }, {{0x11, 2, 2, 1}}},
        {"ConfigI2C six",
         [](T &t) {
             // The byte expected for each argument: RDY_ActiveLow is 3, prNotConnected is 1, the
             // address 0x44 is sent as is, rpPin10 is 3, scUseStop is 2 and ipNoPolling is 1.
             return t.ConfigI2C(TI2CType::RDY_ActiveLow, TPullUpResistors::prNotConnected, 0x44, TReadyPin::rpPin10,
                                TI2CStopCommand::scUseStop, TI2CPolling::ipNoPolling);
         },
         {{0x0F, 6, 3, 1, 0x44, 3, 2, 1}}},
        {"ConfigI2C seven",
         [](T &t) {
             // With the extra address-size argument the count becomes 7. Here SDA_Sync is 4,
             // prConnected is 2, rpPin6 is 1, scNoStop is 1, ipPollingByAddress is 2 and as16Bit
             // is 1.
             return t.ConfigI2C(TI2CType::SDA_Sync, TPullUpResistors::prConnected, 0x20, TReadyPin::rpPin6,
                                TI2CStopCommand::scNoStop, TI2CPolling::ipPollingByAddress, TI2CAddressSize::as16Bit);
         },
         {{0x0F, 7, 4, 2, 0x20, 1, 1, 2, 1}}},
        {"I2CRead word address", [](T &t) { TTvxByteArray r; return t.I2CRead(uint16_t{0x1234}, 5, r); },
         {{0x12, 2, 0x12, 0x34, 5}}},
        {"I2CRead byte address", [](T &t) { TTvxByteArray r; return t.I2CRead(uint8_t{0x44}, 5, r); },
         {{0x12, 1, 0x44, 5}}},
        {"I2CRead address list",
         [](T &t) { TTvxByteArray a{}, r; a[0] = 0x0A; a[1] = 0x0B; a[2] = 0x0C; return t.I2CRead(3, a, 7, r); },
         {{0x12, 3, 0x0A, 0x0B, 0x0C, 7}}},
        {"StopBitControl", [](T &t) { return t.StopBitControl(TStopBitControl::sbRestore); }, {sbRestore}},
        // Streaming.
        {"StartStreaming 40", [](T &t) { return t.StartStreaming(40, d); },
         {version, Cmd({0x0C, 40}, 0, 32), Cmd({0x0C, 8}, 32, 8)}},
        {"StopStreaming", [](T &t) { return t.StopStreaming(); }, {version, {0x0D, 0}}},
        {"SetLongStreamingLength", [](T &t) { return t.SetLongStreamingLength(70); }, {{0x14, 2, 0, 70}}},
        {"SetLongStreamingLength with setup", [](T &t) { return t.SetLongStreamingLength(70, 40); },
         {{0x14, 4, 0, 70, 0, 40}}},
        {"StartLongStreaming 70",
         [](T &t) { const uint16_t r = t.SetLongStreamingLength(70); return r ? r : t.StartLongStreaming(d); },
         {{0x14, 2, 0, 70}, Cmd({0x15, 0}, 0, 32), Cmd({0x15, 1}, 32, 32), Cmd({0x15, 2}, 64, 6)}},
        {"StartLongStreaming 64 with a 40-byte setup list",
         [](T &t) { const uint16_t r = t.SetLongStreamingLength(64, 40); return r ? r : t.StartLongStreaming(d); },
         {{0x14, 4, 0, 64, 0, 40}, Cmd({0x15, 0}, 0, 32), Cmd({0x15, 1}, 32, 8)}},
        // Event mode, LED, reset.
        {"EventMode on", [](T &t) { return t.EventMode(true); }, {{0x1A, 1, 1}}},
        {"EventMode off with wait", [](T &t) { return t.EventMode(false, 500); }, {{0x1A, 3, 0, 0x01, 0xF4}}},
        {"EventMode eight", [](T &t) { return t.EventMode(uint8_t{1}, 240, 2000, 60, 1); },
         {{0x1A, 8, 1, 0x00, 0xF0, 0x07, 0xD0, 0x00, 0x3C, 1}}},
        {"EventMode seven", [](T &t) { return t.EventMode(uint8_t{1}, 60, 1000, 0x0102); },
         {{0x1A, 7, 1, 0x00, 0x3C, 0x03, 0xE8, 0x01, 0x02}}},
        {"WaitForRdy", [](T &t) { return t.WaitForRdy(true); }, {{0x30, 1, 1}}},
        {"SetLED lc410Green", [](T &t) { return t.SetLED(TLedColor::lc410Green); }, {{0xC1, 1, 1}}},
        {"SetLED lcAmber", [](T &t) { return t.SetLED(TLedColor::lcAmber); }, {{0xC1, 1, 3}}},
        {"ShowSelectedDevice", [](T &t) { return t.ShowSelectedDevice(); },
         {{0xC1, 1, 1}, {0xC1, 1, 2}, {0xC1, 1, 1}, {0xC1, 1, 2}, {0xC1, 1, 1}, {0xC1, 1, 2}}},
        {"SoftReset", [](T &t) { return t.SoftReset(); }, {{0xFE, 0}}},
        {"EnterDFU", [](T &t) { return t.EnterDFU(); }, {{0xFF, 0}}},
        // Tester, relay, programming and service commands.
        {"LogicType", [](T &t) { return t.LogicType(TLogicType::ltPositive); }, {{0x01, 1, 1}}},
        {"GetStart", [](T &t) { bool s; return t.GetStart(s); }, {{0x02, 0}}},
        {"SendBins", [](T &t) { return t.SendBins(1, 2, 3, 4); }, {{0x03, 4, 1, 2, 3, 4}}},
        {"GetTesterFWVersion",
         [](T &t) { uint32_t v; uint8_t b, ab; uint16_t p, n; return t.GetTesterFWVersion(v, b, ab, p, n); },
         {version}},
        {"IsTesterInit", [](T &t) { bool i; return t.IsTesterInit(i); }, {version}},
        {"DetectRFModule", [](T &t) { bool x; return t.DetectRFModule(x); }, {{0x16, 0}}},
        {"InStreamingWrite", [](T &t) { return t.InStreamingWrite(4, 1, 2, 0x30, d); },
         {Cmd({0x1B, 7, 1, 2, 0x30}, 0, 4)}},
        {"WriteLongBuffer 40", [](T &t) { return t.WriteLongBuffer(2, 0x1234, 40, d); },
         {Cmd({0x1C, 0}, 0, 32), Cmd({0x1C, 1}, 32, 8), {0x1D, 5, 2, 0x12, 0x34, 0, 40}}},
        {"WriteLongBuffer 64", [](T &t) { return t.WriteLongBuffer(1, 0x0010, 64, d); },
         {Cmd({0x1C, 0}, 0, 32), Cmd({0x1C, 1}, 32, 32), {0x1D, 5, 1, 0x00, 0x10, 0, 64}}},
        {"WriteLongBuffer 10", [](T &t) { return t.WriteLongBuffer(1, 0x0010, 10, d); },
         {Cmd({0x1C, 0}, 0, 10), {0x1D, 5, 1, 0x00, 0x10, 0, 10}}},
        {"ReadLongBuffer byte address", [](T &t) { return t.ReadLongBuffer(uint8_t{0x44}, 300); },
         {{0x1E, 6, 2, 1, 0, 0x44, 0x01, 0x2C}}},
        {"ReadLongBuffer word address", [](T &t) { return t.ReadLongBuffer(uint16_t{0x1234}, 300); },
         {{0x1E, 6, 2, 2, 0x12, 0x34, 0x01, 0x2C}}},
        {"Config1WireBus", [](T &t) { return t.Config1WireBus(1, true, 3, 4, 5, 6, 7, 0x0809, 10, 11, 12, 13); },
         {{0x1F, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}}},
        {"Config1WireBus second argument off",
         [](T &t) { return t.Config1WireBus(1, false, 3, 4, 5, 6, 7, 0x0809, 10, 11, 12, 13); },
         {{0x1F, 12, 1, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}}},
        {"TesterStamp", [](T &t) { return t.TesterStamp(2024, 5, 6, 7, 8, 9); },
         {{0x2E, 7, 0x07, 0xE8, 5, 6, 7, 8, 9}}},
        {"InitTester", [](T &t) { return t.InitTester(0x01020304, 5, 6, 0x0708); },
         {{0x2F, 8, 1, 2, 3, 4, 5, 6, 7, 8}}},
        {"DeInitTester", [](T &t) { return t.DeInitTester(); }, {{0x2F, 0}}},
        {"PassReply", [](T &t) { return t.PassReply(true); }, {{0x30, 1, 1}}},
        {"GetChecksums", [](T &t) { uint16_t a, b; return t.GetChecksums(a, b); }, {{0x40, 0}}},
        {"LoadBuffer", [](T &t) { return t.LoadBuffer(0x1234, 3, d); }, {Cmd({0x41, 5, 0x12, 0x34}, 0, 3)}},
        {"SwimProgram", [](T &t) { return t.SwimProgram(0x8000); }, {{0x42, 2, 0x80, 0x00}}},
        {"SwimEnterTM", [](T &t) { return t.SwimEnterTM(); }, {{0x43, 0}}},
        {"WOTF", [](T &t) { return t.WOTF(3, 0x00123456, d); }, {Cmd({0x44, 0, 3, 0x12, 0x34, 0x56}, 0, 3)}},
        {"ROTF", [](T &t) { TTvxByteArray r; return t.ROTF(3, 0x00123456, r); }, {{0x45, 0, 3, 0x12, 0x34, 0x56}}},
        {"SwimEntry", [](T &t) { return t.SwimEntry(); }, {{0x50, 0}}},
        {"SwimExit", [](T &t) { uint16_t a, b; return t.SwimExit(a, b); }, {{0x51, 0}}},
        {"ConnectDevice", [](T &t) { uint8_t x; return t.ConnectDevice(x); }, {{0x53, 0}}},
        {"Swim_GetCRC", [](T &t) { uint16_t c; return t.Swim_GetCRC(c); }, {{0x54, 0}}},
        {"SelectDUT", [](T &t) { return t.SelectDUT(3); }, {{0x81, 1, 3}}},
        {"SetRelaySelection", [](T &t) { return t.SetRelaySelection(1, 2); }, {{0x82, 2, 1, 2}}},
        {"SetSelectedRelays", [](T &t) { return t.SetSelectedRelays(1, 2, 3); }, {{0x83, 3, 1, 2, 3}}},
        {"GetSelectedRelays", [](T &t) { uint8_t a, b; return t.GetSelectedRelays(4, a, b); }, {{0x84, 1, 4}}},
        {"LK400HwCheck", [](T &t) { return t.LK400HwCheck(); }, {{0xC2, 0}}},
        {"AddOnCheck", [](T &t) { uint8_t a; return t.AddOnCheck(a); }, {{0xC3, 0}}},
        {"SetDataTime", [](T &t) { return t.SetDataTime(2024, 5, 6, 7, 8, 9); },
         {{0xCF, 13, 0x07, 0xE8, 5, 6, 7, 8, 9, 1, 8, 1, 10, 0, 4, 0}}},
        {"SetHaltCharge", [](T &t) { return t.SetHaltCharge(true); }, {{0xD1, 1, 1}}},
    };
}

} // namespace

// Each report: report ID 0, the next message ID, then exactly the expected bytes and
// zeros up to the output report length.
TEST(HidToolWire, EveryCommandByteExact)
{
    // Each case builds a fresh rig, so message IDs start over and Written holds only that
    // command's reports.
    for (const WireCase &c : WireCases()) {
        SCOPED_TRACE(c.Name);
        HidToolRig rig;
        const FakeHid::FakeDevice &dev = *rig.Devices[0];
        // Every listed command must return 0 against the rig's default replies.
        EXPECT_EQ(c.Op(*rig.Tool), 0);
        // ASSERT rather than EXPECT, so that a wrong report count ends the case before Written[k]
        // could be read out of range.
        ASSERT_EQ(dev.Written.size(), c.Expected.size());
        for (size_t k = 0; k < c.Expected.size(); ++k) {
            SCOPED_TRACE(k);
            const Report &w = dev.Written[k];
            // 65 bytes: the report ID byte plus 64 bytes of report.
            ASSERT_EQ(w.size(), 65u);
            EXPECT_EQ(w[0], 0);
            // The first report of a fresh rig carries message ID 2, and each later report in the
            // sequence carries one more.
            EXPECT_EQ(w[1], 2 + k);
            // The slice has exactly the expected length. The cast gives the iterator offset a
            // signed type.
            const Report body(w.begin() + 2, w.begin() + 2 + static_cast<long>(c.Expected[k].size()));
            EXPECT_EQ(body, c.Expected[k]);
            // Checking the padding also checks parameters that are meant to be zero but are left
            // out of Expected, such as the two DAC bytes for −1.0 V.
            for (size_t i = 2 + c.Expected[k].size(); i < w.size(); ++i)
                EXPECT_EQ(w[i], 0) << "at offset " << i;
        }
    }
}

// A command whose first exchange fails sends nothing more.
TEST(HidToolWire, MultiExchangeStopsAtFirstFailure)
{
    // Each case gives the command and how many reports must be on the device after the failure.
    const TTvxByteArray d = Pattern();
    struct Case {
        const char *Name;
        std::function<uint16_t(TTolvexHidTool &)> Op;
        size_t Written;
    } cases[] = {
        // The stop-bit result is ignored; after the failed chunk the stop is restored.
        {"CommsWrite 40 (chunk fails)", [&](TTolvexHidTool &t) { auto x = d; return t.CommsWrite(uint8_t{40}, x); }, 3},
        {"StartStreaming 40", [&](TTolvexHidTool &t) { return t.StartStreaming(40, d); }, 1},
        {"WriteLongBuffer 40", [&](TTolvexHidTool &t) { return t.WriteLongBuffer(1, 0, 40, d); }, 1},
        {"ShowSelectedDevice", [](TTolvexHidTool &t) { return t.ShowSelectedDevice(); }, 1},
    };
    // Fail makes the device answer with code 0x0B02, and each command must pass that code back
    // unchanged. StartStreaming stops after its version request, WriteLongBuffer after its first
    // chunk, and ShowSelectedDevice after its first SetLED.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        HidToolRig rig;
        HidToolRig::Fail(rig.Devices[0], 0x0B02);
        EXPECT_EQ(c.Op(*rig.Tool), 0x0B02);
        EXPECT_EQ(rig.Devices[0]->Written.size(), c.Written);
    }
}

// Sizes beyond the fixed buffers are refused before anything is sent.
TEST(HidToolWire, OversizedTransfersAreRefused)
{
    const TTvxByteArray d = Pattern();
    struct Case {
        const char *Name;
        std::function<uint16_t(TTolvexHidTool &)> Op;
    } cases[] = {
        {"CommsWrite 40000", [&](TTolvexHidTool &t) { auto x = d; return t.CommsWrite(uint16_t{40000}, x); }},
        {"WriteLongBuffer 40000", [&](TTolvexHidTool &t) { return t.WriteLongBuffer(1, 0, 40000, d); }},
        {"SetLongStreamingLength 32766", [](TTolvexHidTool &t) { return t.SetLongStreamingLength(uint16_t{32766}); }},
        {"SetLongStreamingLength 64 with setup 40000",
         [](TTolvexHidTool &t) { return t.SetLongStreamingLength(uint16_t{64}, uint16_t{40000}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        HidToolRig rig;
        // 0x00FE is the refusal status. The first two cases have 40000-byte sizes.
        // SetLongStreamingLength is refused at 32766 as a stream length, and also when 40000 is
        // given as the setup length.
        EXPECT_EQ(c.Op(*rig.Tool), 0x00FE);
        EXPECT_TRUE(rig.Devices[0]->Written.empty());
    }
}

TEST(HidToolReplies, FirmwareVersionBuildReleaseAndToolID)
{
    HidToolRig rig;
    // Echo sets a standing successful reply that carries device ID 7 and these data bytes.
    HidToolRig::Echo(rig.Devices[0], 7, {0x00, 0x00, 0x01, 0x06, 42, 11});
    uint32_t version = 99;
    uint8_t build = 0, release = 0;
    // The first four data bytes form the version, most significant first: 00 00 01 06 gives
    // 0x0106. The next two bytes give build and release.
    EXPECT_EQ(rig.Tool->GetCTFWVersion(version, build, release), 0);
    EXPECT_EQ(version, 0x0106u);
    EXPECT_EQ(build, 42);
    EXPECT_EQ(release, 11);
    // The device ID from the reply is kept and read back through LastDevID.
    EXPECT_EQ(rig.Tool->LastDevID(), 7);

    HidToolRig::Fail(rig.Devices[0], 0x00FF);
    build = 5;
    // On failure the version is reset to 0, but build keeps its earlier value and LastDevID stays
    // at 7.
    EXPECT_EQ(rig.Tool->GetCTFWVersion(version, build), 0x00FF);
    EXPECT_EQ(version, 0u);
    EXPECT_EQ(build, 5);
    EXPECT_EQ(rig.Tool->LastDevID(), 7);
}

TEST(HidToolReplies, TesterVersionAndInit)
{
    HidToolRig rig;
    // Data layout read by GetTesterFWVersion: 4 bytes of version, then build, then ab, then two
    // bytes of product, then two bytes of tester. The trailing 1 follows these.
    HidToolRig::Echo(rig.Devices[0], 2, {0, 0, 0x02, 0x01, 9, 10, 0x12, 0x34, 0x56, 0x78, 1});
    uint32_t v = 0;
    uint8_t build = 0, ab = 0;
    uint16_t product = 0, tester = 0;
    EXPECT_EQ(rig.Tool->GetTesterFWVersion(v, build, ab, product, tester), 0);
    EXPECT_EQ(v, 0x0201u);
    EXPECT_EQ(build, 9);
    EXPECT_EQ(ab, 10);
    EXPECT_EQ(product, 0x1234);
    EXPECT_EQ(tester, 0x5678);
    EXPECT_EQ(rig.Tool->LastDevID(), 2);
    bool init = false;
    // The echoed reply is still in place, so IsTesterInit is answered from the same bytes and must
    // report true.
    EXPECT_EQ(rig.Tool->IsTesterInit(init), 0);
    EXPECT_TRUE(init);
}

// The read-back of every chunk lands in Data in order; a failure leaves Data alone.
TEST(HidToolReplies, CommsWriteReturnsReadBackOfAllChunks)
{
    HidToolRig rig;
    FakeHid::FakeDevice *dev = rig.Devices[0];
    // A reply built for the message ID in w[1]. For a 0x0B report (code at w[2], count at w[3]) it
    // returns the complement of each data byte from offset 4. Every other report gets the plain
    // reply.
    dev->Replier = [dev](const Report &w) {
        Report r = dev->MakeReply(w[1]);
        if (w[2] == 0x0B)
            for (int i = 0; i < w[3]; ++i)
                r[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(~w[static_cast<size_t>(4 + i)]);
        return std::vector<Report>{r};
    };
    TTvxByteArray data = Pattern();
    // Each 32-byte chunk's read-back must be copied into data at that chunk's own offset. Bytes
    // 0–31 come from the first chunk and 32–39 from the second.
    EXPECT_EQ(rig.Tool->CommsWrite(uint8_t{40}, data), 0);
    for (size_t i = 0; i < 40; ++i)
        EXPECT_EQ(data[i], static_cast<uint8_t>(~(0x80 + i))) << i;
    EXPECT_EQ(data[40], 0x80 + 40); // beyond Size untouched

    HidToolRig::Fail(dev, 0x0B03);
    TTvxByteArray kept = Pattern();
    // The failing case uses the 16-bit Size overload. Only 3 bytes are involved, so it is a single
    // exchange.
    EXPECT_EQ(rig.Tool->CommsWrite(uint16_t{3}, kept), 0x0B03);
    EXPECT_EQ(kept, Pattern());
}

TEST(HidToolReplies, ReadsCopyReplyData)
{
    HidToolRig rig;
    HidToolRig::Echo(rig.Devices[0], 0, {0x11, 0x22, 0x33});
    TTvxByteArray out;
    out.fill(0xEE);
    // CommsRead clears the first 80 bytes of out and then copies count reply bytes into them. A
    // count of 2 therefore leaves out[2] at zero and out[80] still 0xEE.
    EXPECT_EQ(rig.Tool->CommsRead(2, out), 0);
    EXPECT_EQ(out[0], 0x11);
    EXPECT_EQ(out[1], 0x22);
    EXPECT_EQ(out[2], 0); // first 80 bytes cleared
    EXPECT_EQ(out[80], 0xEE);

    out.fill(0xEE);
    // With count 3, the third reply byte is copied and the cleared area begins at index 3.
    EXPECT_EQ(rig.Tool->I2CRead(uint8_t{0x10}, 3, out), 0);
    EXPECT_EQ(out[2], 0x33);
    EXPECT_EQ(out[3], 0);

    HidToolRig::Fail(rig.Devices[0], 0x1203);
    out.fill(0xEE);
    EXPECT_EQ(rig.Tool->I2CRead(uint16_t{0x10}, 3, out), 0x1203);
    EXPECT_EQ(out[0], 0xEE); // untouched on failure
}

TEST(HidToolReplies, OutputsOfServiceCommands)
{
    HidToolRig rig;
    // The same four data bytes answer every query below. Each check shows which bytes that command
    // reads.
    HidToolRig::Echo(rig.Devices[0], 0, {0x12, 0x34, 0x56, 0x78});
    uint16_t a = 0, b = 0;
    // Two 16-bit results, each most significant byte first: bytes 0–1 give 0x1234 and bytes 2–3
    // give 0x5678.
    EXPECT_EQ(rig.Tool->GetChecksums(a, b), 0);
    EXPECT_EQ(a, 0x1234);
    EXPECT_EQ(b, 0x5678);
    uint8_t msb = 0, lsb = 0, device = 0, addOn = 0;
    // GetSelectedRelays takes its two outputs from data bytes 0 and 1.
    EXPECT_EQ(rig.Tool->GetSelectedRelays(1, msb, lsb), 0);
    EXPECT_EQ(msb, 0x12);
    EXPECT_EQ(lsb, 0x34);
    // ConnectDevice and AddOnCheck both read data byte 0.
    EXPECT_EQ(rig.Tool->ConnectDevice(device), 0);
    EXPECT_EQ(device, 0x12);
    EXPECT_EQ(rig.Tool->AddOnCheck(addOn), 0);
    EXPECT_EQ(addOn, 0x12);
    uint16_t crc = 0;
    EXPECT_EQ(rig.Tool->Swim_GetCRC(crc), 0);
    EXPECT_EQ(crc, 0x1234);
    TTvxByteArray r{};
    // ROTF copies as many data bytes as it was asked for, so with 4 the last one, 0x78, lands in
    // r[3].
    EXPECT_EQ(rig.Tool->ROTF(4, 0, r), 0);
    EXPECT_EQ(r[3], 0x78);

    HidToolRig::Fail(rig.Devices[0], 0x8401);
    // On failure these outputs are set to zero rather than left at their earlier values.
    EXPECT_EQ(rig.Tool->GetSelectedRelays(1, msb, lsb), 0x8401);
    EXPECT_EQ(msb, 0);
    EXPECT_EQ(lsb, 0);
    EXPECT_EQ(rig.Tool->ConnectDevice(device), 0x8401);
    EXPECT_EQ(device, 0);
}

TEST(HidToolReplies, FlagsFromReplies)
{
    struct Case {
        const char *Name;
        bool Error;
        // Code and Byte4 are alternatives. Fail uses Code, and Echo puts Byte4 first in the data,
        // at reply offset 4.
        uint16_t Code;      // error code when Error
        uint8_t Byte4;      // reply byte 4 otherwise
        bool Detected;
        bool Start;
    } cases[] = {
        {"module answers 1", false, 0, 1, true, true},
        {"module answers 0", false, 0, 0, false, false},
        {"RF comms timeout", true, 0x16FD, 0, true, false},
        {"other error", true, 0x1601, 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        HidToolRig rig;
        if (c.Error)
            HidToolRig::Fail(rig.Devices[0], c.Code);
        else
            HidToolRig::Echo(rig.Devices[0], 0, {c.Byte4});
        // Each output starts at the opposite of the expected value, so a call that never writes
        // its output fails the check.
        bool detected = !c.Detected, start = !c.Start;
        // The status codes are ignored here; only the outputs are checked.
        rig.Tool->DetectRFModule(detected);
        rig.Tool->GetStart(start);
        EXPECT_EQ(detected, c.Detected);
        EXPECT_EQ(start, c.Start);
    }
}

TEST(HidToolReplies, IOReadTakesOnlyStatesOneAndTwo)
{
    // Only replies 1 and 2 change state; 0 and 7 must leave the starting 9 unchanged. The call
    // still returns 0 for every reply.
    for (uint8_t reply : {uint8_t{1}, uint8_t{2}, uint8_t{0}, uint8_t{7}}) {
        HidToolRig rig;
        HidToolRig::Echo(rig.Devices[0], 0, {reply});
        uint8_t state = 9;
        EXPECT_EQ(rig.Tool->IORead(2, state), 0);
        EXPECT_EQ(state, reply == 1 || reply == 2 ? reply : 9);
    }
}

// 85 steps of 3/128 V are 1.9921875 V, reported truncated to hundredths.
TEST(HidToolReplies, StepVoltageReportsTheVoltageSet)
{
    HidToolRig rig;
    double selected = -1;
    // 2.0 V × 128 / 3 is 85.33 steps, sent as 85, so the voltage reported is 1.99.
    EXPECT_EQ(rig.Tool->SetDUTVoltage(2.0, selected), 0);
    EXPECT_DOUBLE_EQ(selected, 1.99);
    EXPECT_EQ(rig.Tool->SetDUTVoltage(3.0, selected), 0); // 128 steps, exactly 3 V
    EXPECT_DOUBLE_EQ(selected, 3.0);
    // 7.0 V would need 298 steps, so 255 is sent, and 255 × 3 / 128 = 5.9765625 is reported as
    // 5.97.
    EXPECT_EQ(rig.Tool->SetDUTVoltage(7.0, selected), 0); // clamped to 255 steps
    EXPECT_DOUBLE_EQ(selected, 5.97);
    HidToolRig::Fail(rig.Devices[0], 0x0701);
    EXPECT_EQ(rig.Tool->SetDUTVoltage(2.0, selected), 0x0701);
    // A failed exchange reports a selected voltage of zero.
    EXPECT_EQ(selected, 0.0);
}

TEST(HidToolReplies, PowerStateFollowsTheSupply)
{
    HidToolRig rig;
    TTolvexHidTool &t = *rig.Tool;
    EXPECT_FALSE(t.IsPowerOn());
    // Switching on the PSU does not change IsPowerOn; only the DUT commands do.
    EXPECT_EQ(t.PowerOnPSU(), 0);
    EXPECT_FALSE(t.IsPowerOn());
    EXPECT_EQ(t.PowerOnDUT(), 0);
    EXPECT_TRUE(t.IsPowerOn());
    EXPECT_EQ(t.PowerOffDUT(), 0);
    EXPECT_FALSE(t.IsPowerOn());

    // "Already on" / "already off": the supply is in the state asked for.
    HidToolRig::Fail(rig.Devices[0], 0x0203);
    EXPECT_EQ(t.PowerOnDUT(), 0x0203);
    EXPECT_TRUE(t.IsPowerOn());
    HidToolRig::Fail(rig.Devices[0], 0x0301);
    EXPECT_EQ(t.PowerOffDUT(), 0x0301);
    EXPECT_FALSE(t.IsPowerOn());
    // 0x0201 is not one of the "already" codes, so the failed PowerOnDUT leaves power off. It was
    // off after the PowerOffDUT above.
    HidToolRig::Fail(rig.Devices[0], 0x0201);
    EXPECT_EQ(t.PowerOnDUT(), 0x0201);
    EXPECT_FALSE(t.IsPowerOn());
}

TEST(HidToolReplies, SetupListShorterThanFourIsRefusedUnsent)
{
    HidToolRig rig;
    // A setup list of 3 bytes is below the minimum of four. It is refused with 0x00FE and nothing
    // is sent.
    EXPECT_EQ(rig.Tool->SetLongStreamingLength(64, 3), 0x00FE);
    EXPECT_TRUE(rig.Devices[0]->Written.empty());
    EXPECT_EQ(rig.Tool->SetLongStreamingLength(64, 33), 0);
    EXPECT_EQ(rig.List->LongStreamingLength(), 64);
    EXPECT_EQ(rig.List->LongStreamingSetupLength(), 33);
    // 33 setup bytes in 32-byte packets need 2 packets.
    EXPECT_EQ(rig.List->LongStreamingSetupPackets(), 2);
    // Setting a length with no setup list clears the setup length and packet count stored from the
    // previous call.
    EXPECT_EQ(rig.Tool->SetLongStreamingLength(70), 0);
    EXPECT_EQ(rig.List->LongStreamingSetupLength(), 0);
    EXPECT_EQ(rig.List->LongStreamingSetupPackets(), 0);
}
