/*
 * Checks through GoogleTest how TStreamDecoder turns raw stream packets into channel values,
 * flags, engineering bytes and wheel angles, and how it drops packets or ends them. Each test
 * builds packets by hand with TPacket at offsets taken from the TStreamSetup in use, then calls
 * HandlePacket. It then compares the decoder's public fields with expected values. The fixture
 * replaces every window hook with a lambda that appends a short text to Log or counts calls, so
 * the order of side effects can be compared as a list. Calling Build again mid-test rebuilds the
 * shared setup, which moves the offsets for later packets.
 */
#include "stream/StreamDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A packet for the current stream setup, built by hand.
struct TPacket {
    // Raw packet bytes. They start zeroed, so any offset not written decodes as 0.
    std::array<uint8_t, 96> B{};
    // Length passed to HandlePacket. Tests shorten it to check the length guard.
    uint16_t Size;

    // Size follows the setup's current packet length, so a packet built before a Build call may
    // not match a later layout.
    TPacket(const TStreamSetup &s, int toolId = 0)
        : Size(static_cast<uint16_t>(s.PacketLength()))
    {
        // The tool id goes in the high nibble of byte 0 with the low nibble all ones; with the
        // default id 0 that byte is 0x0F.
        B[0] = static_cast<uint8_t>(toolId << 4 | 0x0F);
    }
    // Returns *this so writes can be chained in one expression.
    TPacket &Byte(int offset, uint8_t v)
    {
        B[static_cast<size_t>(offset)] = v;
        return *this;
    }
    TPacket &Word(int offset, uint16_t v)
    {
        // Little-endian: Word(11, 300) writes 0x2C at 11 and 0x01 at 12.
        return Byte(offset, v & 0xFF).Byte(offset + 1, v >> 8);
    }
    // Writes the system flags at offset 3 and the event byte at offset 4.
    TPacket &Flags(uint8_t sys, uint8_t events = 0) { return Byte(3, sys).Byte(4, events); }
};

// A decoder on a stream setup whose hooks write what the windows would do into a log.
class StreamDecoderTest : public ::testing::Test {
protected:
    // Builds the default layout before the hooks are installed. Every later Build reuses the same
    // S that D points to.
    void SetUp() override
    {
        Build(TStreamOptions{}, false);
        // Messages are logged with an "error:" or "info:" prefix, so tests can check both the text
        // and its severity.
        D.OnMessage = [this](const char *text, bool error) { Log.push_back((error ? "error:" : "info:") + std::string(text)); };
        D.OnWarningDialog = [this](const char *text) { Log.push_back("dialog:" + std::string(text)); };
        D.OnAckResetReported = [this] { Log.push_back("enable show reset"); };
        D.OnReadFromDevice = [this] {
            Log.push_back("read");
            // The return value is the read's success, which lets tests force a failed read through
            // ReadSucceeds.
            return ReadSucceeds;
        };
        // Records whether the display was blocked at the time of the call, which shows the order
        // of the load step and the unblocking.
        D.OnLoadSettings = [this] { Log.push_back(R.FBlockDisplay ? "load (display blocked)" : "load"); };
        D.OnResetChangeState = [this] { Log.push_back("reset changes"); };
        // Not logged, because it only answers a question; ErrorPanelVisible picks the answer.
        D.IsATIErrorPanelVisible = [this] { return ErrorPanelVisible; };
        D.OnShowUpdatePanel = [this] { Log.push_back("update panel"); };
        D.OnShowATIErrorPanel = [this] { Log.push_back("ati error panel"); };
        D.OnAbortStreaming = [this] { Log.push_back("abort"); };
        D.OnClearGraphBackImage = [this] { Log.push_back("clear back image"); };
        D.OnStartWheelDemoTimer = [this] { Log.push_back("wheel demo timer"); };
        D.OnLogPacket = [this] { ++Logged; };
        D.OnUpdateDisplay = [this] { ++Displayed; };
    }

    // Rebuilds the stream layout for the given options, flag and engineering addresses. It fails
    // the test at once if SetupStreaming returns false.
    void Build(const TStreamOptions &options, bool v11, const TEngineeringAddresses &a = {})
    {
        ASSERT_TRUE(S.SetupStreaming(options, a, v11));
        // Keeps the decoder's version flag in step with the layout just built.
        D.FKVR731_V11 = v11;
    }

    TPacketResult Send(const TPacket &p) { return D.HandlePacket(p.Size, p.B.data()); }
    // Builds a packet with tool id 0 for the layout in force at the time of the call.
    TPacket Packet() const { return TPacket(S); }

    TStreamSetup S;
    TPacketRequests R; // the controller's record in the program
    // Decodes against S and R through pointers, so changes to either between packets take effect
    // on the next packet.
    TStreamDecoder D{&S, &R};
    std::vector<std::string> Log;
    // Read hook result.
    bool ReadSucceeds = true;
    // Error panel visibility answer.
    bool ErrorPanelVisible = false;
    // Counts the logging and display hooks, to show which packets got through to those steps.
    int Logged = 0;
    int Displayed = 0;
};

using Chs = std::array<int32_t, 6>;

// Decodes six counts from 9 and two LTAs from 21, then derives deltas as count minus LTA:
// 1400-1280 = 120 and 100-150 = -50. Bytes 0x78,0x05 make 0x0578 = 1400.
TEST_F(StreamDecoderTest, ChannelsCountsLtasAndDeltas)
{
    // Counts at 9, LTAs at 21 with all blocks streamed.
    auto p = Packet();
    p.Byte(9, 0x78).Byte(10, 0x05);  // channel 0: 1400
    p.Word(11, 100).Word(13, 0xFFFF).Word(15, 300).Word(17, 400).Word(19, 500);
    p.Word(21, 1280).Word(23, 150);
    ASSERT_EQ(Send(p), TPacketResult::prDecoded);
    EXPECT_EQ(D.FCurrentChs, (Chs{1400, 100, 65535, 300, 400, 500}));
    // With only two LTA words in the packet, channels 2..5 take their LTAs from the counts, so
    // their deltas are 0.
    EXPECT_EQ(D.FLTAChs, (Chs{1280, 150, 65535, 300, 400, 500}));
    EXPECT_EQ(D.FDeltaChs, (Chs{120, -50, 0, 0, 0, 0}));
    EXPECT_EQ(D.FLPcsCH, 1400);
    EXPECT_EQ(D.FLPltaCH, 1280);
    // CurChannel1..4 mirror channels 2..5 of the counts.
    EXPECT_EQ(D.CurChannel1, 65535);
    EXPECT_EQ(D.CurChannel2, 300);
    EXPECT_EQ(D.CurChannel3, 400);
    EXPECT_EQ(D.CurChannel4, 500);
}

// The first packet fills counts 1000..1005 and LTAs 900 and 901 with every block on. The rebuilt
// layouts then move the remaining block to offset 9.
TEST_F(StreamDecoderTest, BlocksNotStreamedKeepOrClearTheirValues)
{
    auto p = Packet();
    for (int i = 0; i < 6; ++i)
        p.Word(9 + 2 * i, static_cast<uint16_t>(1000 + i));
    p.Word(21, 900).Word(23, 901);
    ASSERT_EQ(Send(p), TPacketResult::prDecoded);

    // LTAs only: counts keep their last values, channels 2..5 copy them, no deltas.
    Build({true, false, true}, false);
    ASSERT_EQ(Send(Packet().Word(9, 700).Word(11, 701)), TPacketResult::prDecoded);
    EXPECT_EQ(D.FCurrentChs, (Chs{1000, 1001, 1002, 1003, 1004, 1005}));
    EXPECT_EQ(D.FLTAChs, (Chs{700, 701, 1002, 1003, 1004, 1005}));
    EXPECT_EQ(D.FDeltaChs, (Chs{}));
    // The count-side value for channel 0 drops to 0 when counts are not streamed, though
    // FCurrentChs keeps its values.
    EXPECT_EQ(D.FLPcsCH, 0);
    EXPECT_EQ(D.FLPltaCH, 700);

    // Counts only: LTAs keep theirs, no deltas.
    Build({true, true, false}, false);
    ASSERT_EQ(Send(Packet().Word(9, 5).Word(19, 6)), TPacketResult::prDecoded);
    // Counts not written in the packet are zero bytes, so they decode as 0. Offset 19 is channel
    // 5.
    EXPECT_EQ(D.FCurrentChs, (Chs{5, 0, 0, 0, 0, 6}));
    EXPECT_EQ(D.FLTAChs, (Chs{700, 701, 1002, 1003, 1004, 1005}));
    EXPECT_EQ(D.FDeltaChs, (Chs{}));
    EXPECT_EQ(D.FLPcsCH, 5);
    EXPECT_EQ(D.FLPltaCH, 0);
}

// Byte 5 carries proximity in its low nibble and touch in its high nibble. 0x21 gives prox 1 and
// touch 2, and bit i sets flag i. Only the first four flags take part: 0xFF sets four of each.
// Without the block, everything stays 0.
TEST_F(StreamDecoderTest, ProximityAndTouch)
{
    struct TCase {
        uint8_t byte;
        bool streamed;
        uint16_t prox, touch;
        std::array<bool, 6> proxBools, touchBools;
    };
    const std::vector<TCase> cases{
        {0x21, true, 0x1, 0x2, {true, false, false, false, false, false}, {false, true, false, false, false, false}},
        {0xFF, true, 0xF, 0xF, {true, true, true, true, false, false}, {true, true, true, true, false, false}},
        {0x84, true, 0x4, 0x8, {false, false, true, false, false, false}, {false, false, false, true, false, false}},
        {0xFF, false, 0, 0, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.byte));
        // Rebuilding per row makes each case start from its own layout, not from the previous
        // row's state.
        Build({c.streamed, true, true}, false);
        ASSERT_EQ(Send(Packet().Byte(5, c.byte)), TPacketResult::prDecoded);
        EXPECT_EQ(D.FProx, c.prox);
        EXPECT_EQ(D.FTouch, c.touch);
        EXPECT_EQ(D.FProxBools, c.proxBools);
        EXPECT_EQ(D.FTouchBools, c.touchBools);
    }
}

// Each row sends flags and events and checks the raw bytes together with the derived ATI,
// low-power, mode, reset and event states. An event byte of 0xFF sets all eight event flags.
TEST_F(StreamDecoderTest, SystemFlagsAndEvents)
{
    struct TCase {
        uint8_t sys, events;
        bool ati, lp;
        uint8_t mode;
        bool np, global, reset;
        std::array<bool, 8> ev;  // Pxs, SAR, Hall, Metal, Sys, Pmu, SarActive, HallClosed
    };
    const std::vector<TCase> cases{
        {0x1C, 0x00, true, true, 3, false, false, false, {}},
        {0x83, 0x01, false, false, 0, true, true, true, {true}},
        {0x08, 0xA4, false, true, 1, false, false, false, {false, false, true, false, false, true, false, true}},
        {0x10, 0x5A, false, true, 2, false, false, false, {false, true, false, true, true, false, true, false}},
        {0x00, 0xFF, false, false, 0, false, false, false, {true, true, true, true, true, true, true, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.sys));
        ASSERT_EQ(Send(Packet().Flags(c.sys, c.events)), TPacketResult::prDecoded);
        EXPECT_EQ(D.FSysFlags, c.sys);
        EXPECT_EQ(D.FSysEvents, c.events);
        EXPECT_EQ(D.FATIBusy, c.ati);
        EXPECT_EQ(D.FLP, c.lp);
        EXPECT_EQ(D.FPowerMode, c.mode);
        EXPECT_EQ(D.FSegNPActive, c.np);
        EXPECT_EQ(D.FEGlobal, c.global);
        EXPECT_EQ(D.FShowReset, c.reset);
        const std::array<bool, 8> ev{D.FEPxs, D.FESAR, D.FEHall, D.FEMetal, D.FESys, D.FEPmu, D.FESarActive, D.FEHallClosed};
        EXPECT_EQ(ev, c.ev);
        // Leave the ATI idle again for the next row.
        Send(Packet());
    }
}

// Byte 7 is the Hall byte: 0x80 sets movement and 0x40 sets direction. Each packet sets both flags
// again from its own bits.
TEST_F(StreamDecoderTest, HallFlags)
{
    Send(Packet().Byte(7, 0x80));
    EXPECT_TRUE(D.FHallMov);
    EXPECT_FALSE(D.FHallDir);
    Send(Packet().Byte(7, 0x40));
    EXPECT_FALSE(D.FHallMov);
    EXPECT_TRUE(D.FHallDir);
}

// Dropped packets leave FCurrentChs[0] at 0 and do not reach logging or display. So after four
// drops and one good packet, each counter is 1.
TEST_F(StreamDecoderTest, GuardsDropPacketsWithoutTouchingTheValues)
{
    D.ToolID = 5;
    auto good = TPacket(S, 5).Word(9, 1234);
    auto other = TPacket(S, 4).Word(9, 1);
    auto shortOne = TPacket(S, 5).Word(9, 2);
    // One byte short of the layout's length.
    shortOne.Size = static_cast<uint16_t>(S.PacketLength() - 1);

    EXPECT_EQ(Send(other), TPacketResult::prDropped);
    EXPECT_EQ(Send(shortOne), TPacketResult::prDropped);
    EXPECT_EQ(D.HandlePacket(0, nullptr), TPacketResult::prDropped);
    EXPECT_EQ(D.FCurrentChs[0], 0);
    EXPECT_EQ(Send(good), TPacketResult::prDecoded);
    EXPECT_EQ(D.FCurrentChs[0], 1234);
    // The byte pointer is not held after HandlePacket returns.
    EXPECT_EQ(D.FBytes, nullptr);

    // A decoder made without a setup or record drops every packet.
    TStreamDecoder unattached;
    EXPECT_EQ(unattached.HandlePacket(good.Size, good.B.data()), TPacketResult::prDropped);

    // Once closing is set, packets are dropped even with a valid tool id and length.
    D.FClosing = true;
    EXPECT_EQ(Send(TPacket(S, 5).Word(9, 3)), TPacketResult::prDropped);
    EXPECT_EQ(D.FCurrentChs[0], 1234);
    EXPECT_EQ(Displayed, 1);
    EXPECT_EQ(Logged, 1);
}

// With the restart flag set and the count at 5, six packets in a row are dropped and the flag is
// cleared. Only the seventh is decoded.
TEST_F(StreamDecoderTest, SixPacketsAreDiscardedAfterARestart)
{
    R.FStreamingRestart = true;
    R.FStreamingRestartCount = 5;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Send(Packet().Word(9, static_cast<uint16_t>(i + 1))), TPacketResult::prDropped);
    }
    EXPECT_FALSE(R.FStreamingRestart);
    EXPECT_EQ(D.FCurrentChs[0], 0);
    EXPECT_EQ(Send(Packet().Word(9, 7)), TPacketResult::prDecoded);
    EXPECT_EQ(D.FCurrentChs[0], 7);
}

// Engineering bytes and the extra bar words are decoded only in engineering mode. Each byte goes
// to FEngValues and to OnEngineeringValue under its address index.
TEST_F(StreamDecoderTest, EngineeringValuesAndExtraBars)
{
    TEngineeringAddresses a;
    a.Texts[0] = "12";
    a.Texts[19] = "FF";
    a.Texts[TEngineeringAddresses::Bar1] = "30";
    a.Texts[TEngineeringAddresses::Bar2] = "40";
    // Ticking both boxes here gets the bar words into the built layout. The decoder's own
    // CH6Check/CH7Check are set apart below.
    a.CH6Check = a.CH7Check = true;
    Build(TStreamOptions{}, false, a);
    // Address 0 at 29, address 19 at 30, bar 1 at 31..32, bar 2 at 33..34.
    ASSERT_EQ(S.AdrStartIndexArray[TEngineeringAddresses::Bar2], 33);
    std::vector<std::pair<int, int>> seen;
    D.OnEngineeringValue = [&](int index, uint8_t value) { seen.emplace_back(index, value); };
    auto p = Packet().Byte(29, 0x12).Byte(30, 0xA5).Word(31, 4321).Word(33, 77);

    // Outside engineering mode nothing of it is decoded.
    Send(p);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(D.Bar1Val, 0);

    // The decoder needs its own ticks as well as the ones given to the build.
    D.EngineeringMode = true;
    D.CH6Check = true;
    D.CH7Check = true;
    Send(p);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0x12}, {19, 0xA5}}));
    EXPECT_EQ(D.FEngValues[19], 0xA5);
    EXPECT_EQ(D.Bar1Val, 4321);
    EXPECT_TRUE(D.Bar1Shown);
    EXPECT_EQ(D.Bar2Val, 77);

    // A bar whose box was unticked after the build shows "N/A" and 0.
    D.CH7Check = false;
    Send(p);
    EXPECT_EQ(D.Bar1Val, 4321);
    EXPECT_EQ(D.Bar2Val, 0);
    EXPECT_FALSE(D.Bar2Shown);

    // Formats a byte as eight binary digits, then 0x and two upper-case hex digits.
    EXPECT_EQ(TStreamDecoder::EngineeringValueText(0x12), "00010010 0x12");
    EXPECT_EQ(TStreamDecoder::EngineeringValueText(0xA5), "10100101 0xA5");
    EXPECT_EQ(TStreamDecoder::EngineeringValueText(0x00), "00000000 0x00");
}

// The wheel: Hall output at 25 and correction factor at 27 with all blocks streamed.
class WheelTest : public StreamDecoderTest {
protected:
    // Marks calibration done and turns the lock off, so each Angle call runs the wheel step and
    // counts one output.
    void SetUp() override
    {
        StreamDecoderTest::SetUp();
        D.FCalDone = true;
        D.WheelLockTicked = false;
        D.OnWheelOutput = [this] { ++Outputs; };
        D.OnWheelLockEngaged = [this] { Log.push_back("arrows hidden"); };
        D.OnWheelLockIndicator = [this](bool locked) { Log.push_back(locked ? "red" : "grey"); };
    }
    // Sends the Hall angle at 25 and the Hall flags at 7, and requires the packet to be decoded.
    void Angle(uint16_t degrees, uint8_t hallFlags = 0) { ASSERT_EQ(Send(Packet().Word(25, degrees).Byte(7, hallFlags)), TPacketResult::prDecoded); }
    int Outputs = 0;
};

// After ResetWheelFilter the next packet only stores channels 3 and 4 (offsets 17 and 19) as
// previous values. It gives no output and leaves WheelValRaw at 0.
TEST_F(WheelTest, FirstPacketAfterACaptureOnlyRecordsTheHallCounts)
{
    D.ResetWheelFilter();
    ASSERT_EQ(Send(Packet().Word(17, 400).Word(19, 500).Word(25, 90)), TPacketResult::prDecoded);
    EXPECT_EQ(D.Ch3PrevVal, 400.0f);
    EXPECT_EQ(D.Ch4PrevVal, 500.0f);
    EXPECT_EQ(Outputs, 0);
    EXPECT_EQ(D.WheelValRaw, 0.0f);

    // The next one starts without a previous angle: no filter.
    Angle(90);
    EXPECT_EQ(D.WheelVal1, 90.0f);
    EXPECT_EQ(D.FinalWheelVal, 90);
    EXPECT_EQ(D.PrevWheelVal, 90.0f);
    EXPECT_EQ(Outputs, 1);
}

TEST_F(WheelTest, NoWheelStepWithoutCalibration)
{
    D.FCalDone = false;
    Angle(90);
    EXPECT_EQ(Outputs, 0);
    EXPECT_EQ(D.WheelValRaw, 0.0f);
}

// 2 after 359 is unwrapped to 362. 0.8*362 + 0.2*359 = 361.4, which is 2.4 over the previous
// angle. Then 0.6*361.4 + 0.4*359 = 360.44, which wraps to 0.44.
TEST_F(WheelTest, FilterAcrossTheWrapAndWhileCreeping)
{
    Angle(359);
    EXPECT_EQ(D.WheelVal1, 359.0f);
    Angle(2);
    EXPECT_EQ(D.WheelValRaw, 2.0f);
    EXPECT_NEAR(D.WheelVal1, 0.44f, 1e-4);
    EXPECT_NEAR(D.ActualWheelDelta, 2.4f, 1e-4);
    EXPECT_EQ(D.WHEEL_BETA, 0.6f);
    EXPECT_EQ(D.FinalWheelVal, 0);

    // Small steps creep with weight 0.01.
    D.PrevWheelVal = 99.6f;
    // 0.8*100 + 0.2*99.6 = 99.92, a step of 0.32. That small step gets weight 0.01 instead of 0.6.
    Angle(100);
    EXPECT_NEAR(D.WheelVal1, 0.01 * 99.92 + 0.99 * 99.6, 1e-4);
    EXPECT_EQ(D.WHEEL_BETA, 0.01f);
    EXPECT_EQ(D.FinalWheelVal, 100);

    // Going down through 0: the previous angle moves up a turn.
    D.PrevWheelVal = 1.0f;
    // With the previous angle at 361: 0.8*358 + 0.2*361 = 358.6, then 0.6*358.6 + 0.4*361 =
    // 359.56.
    Angle(358);
    EXPECT_NEAR(D.WheelVal1, 0.6 * (0.8 * 358 + 0.2 * 361) + 0.4 * 361, 1e-3);
    EXPECT_EQ(D.FinalWheelVal, 0);  // 359.56 rounds to 360, which is 0

    // A negative filtered angle is brought into 0..359.
    D.PrevWheelVal = 358.0f;
    // Going up through 0 leaves a filtered value below -0.5. It rounds to a negative whole degree,
    // which FinalWheelVal maps into 0..359, here 359.
    Angle(0);
    EXPECT_LT(D.WheelVal1, -0.5f);
    EXPECT_EQ(D.FinalWheelVal, 359);
}

// The correction factor is the word at 27, consistent with dividing by 256: 0x0180 = 384 gives
// 1.5. The version 1.1 value 0x0240 = 576 gives 2.25. The filtered value is set only in version
// 1.1.
TEST_F(WheelTest, CorrectionFactorAndVersion11Values)
{
    Send(Packet().Byte(27, 0x80).Byte(28, 0x01));
    EXPECT_DOUBLE_EQ(D.RotationCorrectionFactor, 1.5);
    EXPECT_EQ(D.WheelValFiltered, 0.0f);

    // Version 1.1: Hall output at 29, filtered value at 9, interval at 11.
    Build(TStreamOptions{}, true);
    // The 1.1 layout reads the Hall output at 29, the filtered value at 9, the interval byte at 11
    // and the factor at 31.
    Send(Packet().Word(29, 10).Word(9, 345).Byte(11, 17).Byte(31, 0x40).Byte(32, 0x02));
    EXPECT_EQ(D.WheelValRaw, 10.0f);
    EXPECT_EQ(D.WheelValFiltered, 345.0f);
    EXPECT_EQ(D.WheelIntervalValue, 17.0f);
    EXPECT_DOUBLE_EQ(D.RotationCorrectionFactor, 2.25);
}

// With the box ticked, the lock engages on a filtered, non-moving packet. It holds the angle at
// the lock origin and hides the arrows once. It turns the indicator red, then grey when the
// filtered angle leaves the lock.
TEST_F(WheelTest, LockFreezesTheAngleUntilARealMove)
{
    D.WheelLockTicked = true;
    Angle(100);  // no previous angle: no filter, no lock yet
    EXPECT_FALSE(D.WheelLock);
    Angle(100, 0x80);  // moving: no lock
    EXPECT_FALSE(D.WheelLock);
    Angle(100);
    EXPECT_TRUE(D.WheelLock);
    EXPECT_EQ(D.WheelOri, 100.0f);
    EXPECT_EQ(D.WheelLockStart, 100.0f);
    EXPECT_EQ(Log, (std::vector<std::string>{"arrows hidden", "red"}));

    Angle(101);  // jitter: held at the lock angle
    EXPECT_EQ(D.WheelVal1, 100.0f);
    EXPECT_EQ(D.PrevWheelVal, 100.0f);
    // 0.8*110 + 0.2*100 = 108, then 0.6*108 + 0.4*100 = 104.8. That is far enough from 100 to
    // release, and it rounds to 105.
    Angle(110);  // 104.8 after filtering: released
    EXPECT_FALSE(D.WheelLock);
    EXPECT_NEAR(D.WheelVal1, 104.8f, 1e-3);
    EXPECT_EQ(D.FinalWheelVal, 105);
    EXPECT_EQ(Log.back(), "grey");
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "arrows hidden"), 1);

    // With the box unticked the lock never engages.
    D.WheelLockTicked = false;
    Angle(110);
    EXPECT_FALSE(D.WheelLock);
}

TEST_F(WheelTest, LockHoldsAcrossTheWrap)
{
    // The lock and its origin are set by hand. No lock start is sent through a packet.
    D.WheelLock = true;
    D.WheelOri = 359.5f;
    Angle(1);  // no previous angle, so unfiltered: 358.5 away, 1.5 across the wrap
    EXPECT_TRUE(D.WheelLock);
    EXPECT_EQ(D.WheelVal1, 359.5f);
    // 359.5 rounds to the even 360, which is 0.
    EXPECT_EQ(D.FinalWheelVal, 0);

    // A previous angle far from the origin makes the filtered result leave the lock.
    D.PrevWheelVal = 400.0f;
    Angle(2);
    EXPECT_FALSE(D.WheelLock);
    EXPECT_EQ(D.FinalWheelVal, 2);
}

// A pending lock with a move away from its origin is cleared without engaging. Nothing is logged
// and the new angle passes through.
TEST_F(WheelTest, PendingLockIsClearedBeforeTheLockIsReleased)
{
    D.WheelShouldLock = true;
    D.WheelOri = 50.0f;
    Angle(60);
    EXPECT_FALSE(D.WheelShouldLock);
    EXPECT_FALSE(D.WheelLock);
    EXPECT_EQ(D.WheelVal1, 60.0f);
    EXPECT_TRUE(Log.empty());
}

// The capture hook sees CurChannel1..4 from the words at 13..19. When it returns false, the packet
// ends as prEnded before the wheel step, the system flags, logging and display. A pending device
// read is left set.
TEST_F(StreamDecoderTest, FailedCaptureEndsThePacket)
{
    D.FCalDone = true;
    int wheel = 0;
    D.OnWheelOutput = [&] { ++wheel; };
    bool ok = true;
    std::array<uint16_t, 4> got{};
    D.OnCalibrationCapture = [&] {
        got = {D.CurChannel1, D.CurChannel2, D.CurChannel3, D.CurChannel4};
        return ok;
    };
    auto p = Packet().Word(13, 11).Word(15, 12).Word(17, 13).Word(19, 14);
    EXPECT_EQ(Send(p), TPacketResult::prDecoded);
    EXPECT_EQ(got, (std::array<uint16_t, 4>{11, 12, 13, 14}));
    EXPECT_EQ(wheel, 1);

    ok = false;
    R.FReadDevice = true;
    EXPECT_EQ(Send(p.Flags(0x80)), TPacketResult::prEnded);
    EXPECT_EQ(wheel, 1);
    EXPECT_FALSE(D.FShowReset);  // system flags not reached
    EXPECT_TRUE(R.FReadDevice);
    EXPECT_EQ(Logged, 1);
    EXPECT_EQ(Displayed, 1);
}

// After ArmResetAck, a reset flag on the first five packets only counts them. The sixth reports it
// once, with a dialog because NotifyOnReset is set, and then runs the device read and its
// follow-ups. Later reset flags report nothing.
TEST_F(StreamDecoderTest, ResetAcknowledgeFromTheSixthPacketOn)
{
    D.NotifyOnReset = true;
    D.ArmResetAck();
    for (int i = 1; i <= 5; ++i)
        Send(Packet().Flags(0x80));
    EXPECT_EQ(D.FAckCount, 5);
    EXPECT_TRUE(D.FAckReset);
    EXPECT_TRUE(Log.empty());

    Send(Packet().Flags(0x80));
    EXPECT_FALSE(D.FAckReset);
    EXPECT_EQ(Log, (std::vector<std::string>{"enable show reset", "error:KVR731 reset occured!",
                                             "dialog:KVR731 reset occured!", "read",
                                             "info:Settings reset to default", "reset changes", "wheel demo timer"}));
    Log.clear();
    Send(Packet().Flags(0x80));
    EXPECT_TRUE(Log.empty());
}

// Eight packets without the reset flag count up but report nothing. The report comes when the flag
// appears, and the device read waits until a packet with the ATI bit clear.
TEST_F(StreamDecoderTest, ResetAcknowledgeWaitsForTheResetAndTheIdleChip)
{
    D.ArmResetAck();
    for (int i = 0; i < 8; ++i)
        Send(Packet());
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(D.FAckCount, 8);

    // Reported while ATI runs: the read waits for the ATI to end; no dialog unless asked.
    Send(Packet().Flags(0x84));
    EXPECT_EQ(Log, (std::vector<std::string>{"enable show reset", "error:KVR731 reset occured!"}));
    EXPECT_TRUE(R.FReadDevice);
    Send(Packet().Flags(0x00));
    EXPECT_FALSE(R.FReadDevice);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "read"), 1);
}

// While the ATI runs, pending read and load actions wait. The first idle packet runs at most one
// of them: loading takes the place of reading, and a failed read aborts and ends the packet. All
// three request flags are cleared, and the next idle packet does nothing.
TEST_F(StreamDecoderTest, PendingStartUpActionsRunOnceAtTheFirstIdlePacket)
{
    struct TCase {
        const char *name;
        bool readDevice, loadSettings, readOk;
        std::vector<std::string> log;
        TPacketResult result;
    };
    ErrorPanelVisible = true;  // the end of the first ATI adds nothing of its own
    const std::vector<TCase> cases{
        {"read", true, false, true, {"read", "info:Settings reset to default", "reset changes", "wheel demo timer"},
         TPacketResult::prDecoded},
        {"load wins over read", true, true, true, {"load (display blocked)", "clear back image"}, TPacketResult::prDecoded},
        {"failed read", true, false, false, {"read", "abort", "dialog:Error reading all settings!", "clear back image"},
         TPacketResult::prEnded},
        {"nothing pending", false, false, true, {}, TPacketResult::prDecoded},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Log.clear();
        Logged = Displayed = 0;
        ReadSucceeds = c.readOk;
        R.FReadDevice = c.readDevice;
        R.FLoadSettings = c.loadSettings;
        // A blocked display skips the display hook on the busy packets, hence 0 display calls when
        // loading.
        R.FBlockDisplay = c.loadSettings;  // as Start sets it

        // ATI busy (with halt mode): everything waits, the display stays blocked while loading.
        EXPECT_EQ(Send(Packet().Flags(0x1C)), TPacketResult::prDecoded);
        EXPECT_EQ(Send(Packet().Flags(0x1C)), TPacketResult::prDecoded);
        EXPECT_TRUE(Log.empty());
        EXPECT_EQ(Displayed, c.loadSettings ? 0 : 2);

        Displayed = 0;
        EXPECT_EQ(Send(Packet()), c.result);
        EXPECT_EQ(Log, c.log);
        EXPECT_FALSE(R.FReadDevice);
        EXPECT_FALSE(R.FLoadSettings);
        EXPECT_FALSE(R.FBlockDisplay);
        const bool ended = c.result == TPacketResult::prEnded;
        EXPECT_EQ(Displayed, ended ? 0 : 1);
        // Both busy packets are logged. The idle one is logged only when the packet was not ended.
        EXPECT_EQ(Logged, ended ? 2 : 3);

        Log.clear();
        Send(Packet());
        EXPECT_TRUE(Log.empty());
    }
}

// Two busy packets, then an idle one, end an ATI. The follow-up depends on UpdateAllAfterATI, on
// whether the settings write was the decoder's own, on whether the error panel is up and on a
// pending read. The own-write mark survives only with the panel up and no update.
TEST_F(StreamDecoderTest, EndOfAnAutomaticATI)
{
    struct TCase {
        const char *name;
        bool updateAll, ownWrite, panelVisible, readDevice;
        std::vector<std::string> log;
        bool ownWriteAfter;
    };
    const std::vector<TCase> cases{
        {"do nothing", false, false, false, false, {"ati error panel"}, false},
        {"do nothing, panel already up", false, false, true, false, {}, false},
        {"do nothing after our own write", false, true, false, false, {}, false},
        {"do nothing, own write, panel up", false, true, true, false, {}, true},
        {"update all after our own write", true, true, false, false, {}, false},
        {"update all", true, false, false, false, {"read", "reset changes"}, false},
        {"update all with a pending read", true, false, false, true, {"read", "update panel", "reset changes"}, false},
        {"do nothing with a pending read", false, false, false, true,
         {"ati error panel", "read", "info:Settings reset to default", "reset changes", "wheel demo timer"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        D.UpdateAllAfterATI = c.updateAll;
        D.FSettingsATIMessage = c.ownWrite;
        ErrorPanelVisible = c.panelVisible;
        Send(Packet().Flags(0x04));
        // Set between the two busy packets, so the read is pending when the ATI ends.
        R.FReadDevice = c.readDevice;
        Send(Packet().Flags(0x04));
        EXPECT_TRUE(D.FATIBusy);
        Log.clear();

        Send(Packet());
        EXPECT_FALSE(D.FATIBusy);
        EXPECT_FALSE(D.FWasATIBusy);
        EXPECT_EQ(Log, c.log);
        EXPECT_EQ(D.FSettingsATIMessage, c.ownWriteAfter);
        EXPECT_FALSE(R.FReadDevice);

        Log.clear();
        Send(Packet());
        EXPECT_TRUE(Log.empty());
    }
}

// A failed read after the ATI ends the packet and clears the busy memory, so the following idle
// packet logs nothing.
TEST_F(StreamDecoderTest, FailedReadAfterAnATIAbortsOnce)
{
    D.UpdateAllAfterATI = true;
    ReadSucceeds = false;
    Send(Packet().Flags(0x04));
    Log.clear();
    EXPECT_EQ(Send(Packet()), TPacketResult::prEnded);
    EXPECT_EQ(Log, (std::vector<std::string>{"read", "abort", "dialog:Error reading all settings!", "clear back image"}));
    EXPECT_FALSE(D.FWasATIBusy);
    Log.clear();
    Send(Packet());
    EXPECT_TRUE(Log.empty());
}

// A pending soft reset is kept until low power has been seen. Then three non-low-power packets
// keep it and the fourth drops it. The count is not started again, so after a later low-power
// packet a pending request is dropped at the first idle packet.
TEST_F(StreamDecoderTest, PendingSoftResetIsDroppedAfterLeavingLowPower)
{
    D.FSoftReset = true;
    Send(Packet().Flags(0x00));  // never in low power: kept
    Send(Packet().Flags(0x08));
    EXPECT_TRUE(D.FLP);
    for (int i = 0; i < 3; ++i) {
        Send(Packet().Flags(0x00));
        EXPECT_TRUE(D.FSoftReset) << i;
    }
    Send(Packet().Flags(0x00));
    EXPECT_FALSE(D.FSoftReset);
    // The count is not started again: a later pending request goes at once.
    D.FSoftReset = true;
    Send(Packet().Flags(0x10));
    EXPECT_TRUE(D.FSoftReset);
    Send(Packet().Flags(0x00));
    EXPECT_FALSE(D.FSoftReset);
}

// The logging hook runs on every decoded packet. The display hook runs only while R.FBlockDisplay
// is false.
TEST_F(StreamDecoderTest, LoggingRunsEvenWhileTheDisplayIsBlocked)
{
    R.FBlockDisplay = true;
    Send(Packet().Flags(0x04));
    EXPECT_EQ(Logged, 1);
    EXPECT_EQ(Displayed, 0);
    R.FBlockDisplay = false;
    Send(Packet().Flags(0x04));
    EXPECT_EQ(Displayed, 1);
}

// A packet passed to HandlePacket from inside a hook of a packet still being decoded is dropped
// and leaves the values alone. The same packet is decoded once the outer call has returned.
TEST_F(StreamDecoderTest, APacketArrivingInsideAHookIsDropped)
{
    auto inner = Packet().Word(9, 99);
    TPacketResult innerResult = TPacketResult::prDecoded;
    D.OnReadFromDevice = [&] {
        innerResult = Send(inner);
        return true;
    };
    R.FReadDevice = true;
    EXPECT_EQ(Send(Packet().Word(9, 5)), TPacketResult::prDecoded);
    EXPECT_EQ(innerResult, TPacketResult::prDropped);
    EXPECT_EQ(D.FCurrentChs[0], 5);
    EXPECT_EQ(Send(inner), TPacketResult::prDecoded);
}

// ClearLiveValues zeroes the count, LTA and delta arrays and clears the global flag and every
// event flag set by the packet above.
TEST_F(StreamDecoderTest, StartClearsTheLiveValues)
{
    Send(Packet().Word(9, 10).Word(21, 4).Flags(0x02, 0xFF));
    D.ClearLiveValues();
    EXPECT_EQ(D.FCurrentChs, Chs{});
    EXPECT_EQ(D.FLTAChs, Chs{});
    EXPECT_EQ(D.FDeltaChs, Chs{});
    EXPECT_FALSE(D.FEGlobal || D.FEPxs || D.FESAR || D.FEHall || D.FEMetal || D.FESys || D.FEPmu || D.FESarActive
                 || D.FEHallClosed);
}

} // namespace
