/*
 * Drives TLiveDisplayModel without widgets. Each Packet call feeds one TLiveValues snapshot
 * through UpdateLabels with a tick count, then through UpdateGraphs with a FakeScope. The tests
 * then read back label looks, the two bar series, the change masks and the points the scope
 * received. The fixture turns on all four stream blocks and sets six channels so that channel 0's
 * delta is negative and channel 1's is positive. The event tests pass explicit tick counts to
 * check the 200 ms hold, including across the 32-bit wrap.
 */
#include "live/LiveDisplayModel.h"

#include "live/FakeScope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// QRgb values compare as plain integers, so EXPECT_EQ on them checks an exact colour.
constexpr QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }

class LiveModel : public ::testing::Test {
protected:
    LiveModel()
    {
        Model.FBlocks = {true, true, true, true};
        V.FCurrentChs = {1400, 1500, 1600, 1700, 1800, 1900};
        // Deltas are LTA minus count: channel 0 gives 1280 - 1400 = -120, channel 1 gives 1550 -
        // 1500 = 50, and channels 2..5 give 0.
        V.FLTAChs = {1280, 1550, 1600, 1700, 1800, 1900};
        // Channel 0's low-power count and LTA equal its normal ones, so tests that leave the power
        // mode alone see the same channel 0 values from either source; the power test changes them
        // to tell the sources apart.
        V.FLPcsCH = 1400;
        V.FLPltaCH = 1280;
    }

    std::string Text(int Label) const
    {
        const TLabelLook &l = Model.Label(Label);
        // The label's text buffer comes with a separate length, so only the first Length
        // characters are the shown text.
        return std::string(l.Text.data(), l.Length);
    }
    // Labels are updated before graphs, as for one packet; Now is the tick count in ms that the
    // event hold is measured against.
    void Packet(uint32_t Now = 1000)
    {
        Model.UpdateLabels(V, Now);
        Model.UpdateGraphs(V, &Scope);
    }
    // Event0 is the label that FEGlobal lights, and a cyan back means it is lit.
    bool GlobalLit() const { return Model.Label(LiveLabel::Event0).Back == Rgb(0, 255, 255); }

    TLiveDisplayModel Model;
    TLiveValues V;
    FakeScope Scope;
};

TEST_F(LiveModel, ValueLabelsAndBarsOfTickedChannels)
{
    Packet();
    EXPECT_EQ(Text(LiveLabel::CS0), "1400");
    EXPECT_EQ(Text(LiveLabel::LTA0), "1280");
    // The delta label shows LTA - count, signed.
    EXPECT_EQ(Text(LiveLabel::DT0), "-120");
    EXPECT_EQ(Text(LiveLabel::DT0 + 1), "50");
    for (int n = 2; n < 6; ++n) {
        EXPECT_EQ(Text(LiveLabel::CS0 + n), std::to_string(V.FCurrentChs[n]));
        // Only channels 0 and 1 have their LTA and delta labels filled; channels 2..5 read N/A
        // even though V holds LTAs for them.
        EXPECT_EQ(Text(LiveLabel::LTA0 + n), "N/A");
        EXPECT_EQ(Text(LiveLabel::DT0 + n), "N/A");
    }
    // Channels 2..5: the LTA bar repeats the count in the same bright colour; 0 and 1
    // have a darker LTA bar.
    ASSERT_EQ(Model.Series1().Count, 6);
    ASSERT_EQ(Model.Series2().Count, 6);
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(Model.Series1().Values[n], V.FCurrentChs[n]);
        EXPECT_EQ(Model.Series2().Values[n], V.FLTAChs[n]);
        EXPECT_EQ(Model.Series1().Colours[n], Rgb(0, 193, 97));
        EXPECT_EQ(Model.Series2().Colours[n], n < 2 ? Rgb(0, 128, 64) : Rgb(0, 193, 97));
    }
}

TEST_F(LiveModel, UntickedChannelShowsNAAndZeroBarsButFeedsTheScope)
{
    // FChecked is the model's own tick per channel, separate from the scope's Counts.
    Model.FChecked[3] = false;
    Packet();
    EXPECT_EQ(Text(LiveLabel::CS0 + 3), "N/A");
    EXPECT_EQ(Model.Series1().Values[3], 0);
    EXPECT_EQ(Model.Series2().Values[3], 0);
    // The scope still gets channel 3's count as Y, although the label and the bars hide it.
    const FakeScope::Point *p = Scope.Find(3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Y, 1700);
}

TEST_F(LiveModel, BlocksNotStreamed)
{
    Model.FBlocks.LTAActive = false;
    Packet();
    EXPECT_EQ(Text(LiveLabel::CS0), "1400");
    EXPECT_EQ(Text(LiveLabel::LTA0), "N/A");
    EXPECT_EQ(Text(LiveLabel::DT0), "N/A");
    // With LTAs off the LTA series is emptied to Count 0, whereas with counts off the count series
    // keeps six bars at 0.
    EXPECT_EQ(Model.Series2().Count, 0);

    Model.FBlocks.CSActive = false;
    Packet();
    EXPECT_EQ(Text(LiveLabel::CS0), "N/A");
    ASSERT_EQ(Model.Series1().Count, 6);
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(Model.Series1().Values[n], 0);
}

// Holds the expected label text and back colour per power mode, then the count and LTA bar colours
// of channel 0 and of the other channels.
struct PowerCase {
    uint8_t Mode;
    const char *Text;
    QRgb Label;
    QRgb Bright0, Dark0, BrightOthers, DarkOthers;
};

TEST_F(LiveModel, PowerModesColourLabelsAndBars)
{
    const PowerCase cases[] = {
        {0, "Normal Power", Rgb(0, 193, 97), Rgb(0, 193, 97), Rgb(0, 128, 64), Rgb(0, 193, 97), Rgb(0, 128, 64)},
        {1, "Low Power", Rgb(0, 191, 191), Rgb(0, 191, 191), Rgb(0, 128, 128), Rgb(0, 191, 191), Rgb(0, 128, 128)},
        {2, "Ultra Low Power", Rgb(192, 192, 192), Rgb(0, 191, 191), Rgb(0, 128, 128), Rgb(199, 199, 199), Rgb(112, 112, 112)},
        {3, "Halt Mode", Rgb(128, 128, 128), Rgb(199, 199, 199), Rgb(112, 112, 112), Rgb(199, 199, 199), Rgb(112, 112, 112)},
    };
    // Channel 1 touched: the power mode still overrides its colour.
    V.FTouchBools[1] = true;
    for (const PowerCase &c : cases) {
        SCOPED_TRACE(c.Text);
        V.FPowerMode = c.Mode;
        // FLP is set with the mode, so the LP label reads Yes for every nonzero mode.
        V.FLP = c.Mode != 0;
        // Low-power values of channel 0 differ from the normal ones, to tell them apart.
        V.FLPcsCH = c.Mode ? 900 : 1400;
        V.FLPltaCH = c.Mode ? 950 : 1280;
        Packet();
        EXPECT_EQ(Text(LiveLabel::PowerModes), c.Text);
        EXPECT_EQ(Model.Label(LiveLabel::PowerModes).Back, c.Label);
        EXPECT_EQ(Text(LiveLabel::LP), c.Mode ? "Yes" : "No");
        EXPECT_EQ(Text(LiveLabel::CS0), c.Mode ? "900" : "1400");
        EXPECT_EQ(Text(LiveLabel::LTA0), c.Mode ? "950" : "1280");
        // Low power gives 950 - 900 = 50; normal power gives 1280 - 1400 = -120.
        EXPECT_EQ(Text(LiveLabel::DT0), c.Mode ? "50" : "-120");
        // Mode 2 colours channel 0 as mode 1 does, but colours the other channels grey, as mode 3
        // does.
        EXPECT_EQ(Model.Series1().Colours[0], c.Bright0);
        EXPECT_EQ(Model.Series2().Colours[0], c.Dark0);
        if (c.Mode) {
            EXPECT_EQ(Model.Series1().Colours[1], c.BrightOthers);
            EXPECT_EQ(Model.Series2().Colours[1], c.DarkOthers);
            EXPECT_EQ(Model.Series1().Colours[5], c.BrightOthers);
        } else {
            // In normal power, channel 1's touch turns its count bar red and its LTA bar a darker
            // red.
            EXPECT_EQ(Model.Series1().Colours[1], Rgb(255, 51, 51));
            EXPECT_EQ(Model.Series2().Colours[1], Rgb(158, 32, 29));
        }
    }
}

TEST_F(LiveModel, ProximityAndTouchColours)
{
    V.FProxBools[0] = true;
    V.FTouchBools[2] = true;
    V.FProxBools[2] = true;  // touch wins
    Packet();
    EXPECT_EQ(Model.Series1().Colours[0], Rgb(0, 107, 215));
    EXPECT_EQ(Model.Series2().Colours[0], Rgb(0, 64, 128));
    // Channel 2's LTA bar takes the count bar's colour, as every channel from 2 up does, so both
    // bars are the same red.
    EXPECT_EQ(Model.Series1().Colours[2], Rgb(255, 51, 51));
    EXPECT_EQ(Model.Series2().Colours[2], Rgb(255, 51, 51));
}

TEST_F(LiveModel, BaselineView)
{
    // In baseline view both series carry LTA - count and share their colours, the count and LTA
    // labels read N/A, and the delta labels stay.
    Model.FDeltaOnly = true;
    Packet();
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(Text(LiveLabel::CS0 + n), "N/A");
        EXPECT_EQ(Text(LiveLabel::LTA0 + n), "N/A");
        EXPECT_EQ(Model.Series1().Values[n], V.FLTAChs[n] - V.FCurrentChs[n]);
        EXPECT_EQ(Model.Series2().Values[n], V.FLTAChs[n] - V.FCurrentChs[n]);
        EXPECT_EQ(Model.Series2().Colours[n], Model.Series1().Colours[n]);
    }
    EXPECT_EQ(Text(LiveLabel::DT0), "-120");
    EXPECT_EQ(Text(LiveLabel::DT0 + 1), "50");

    // The scope gets the deltas of channels 0..3 ticked in both places only.
    Scope.Counts[1] = false;
    Model.FChecked[2] = false;
    Scope.Points.clear();
    Packet();
    ASSERT_NE(Scope.Find(0), nullptr);
    // Y is the delta, -120, not the count.
    EXPECT_EQ(Scope.Find(0)->Y, -120);
    EXPECT_EQ(Scope.Find(1), nullptr);
    EXPECT_EQ(Scope.Find(2), nullptr);
    // Channel 3 is ticked in both places; channel 4 lies outside the 0..3 range fed in baseline
    // view.
    EXPECT_NE(Scope.Find(3), nullptr);
    EXPECT_EQ(Scope.Find(4), nullptr);

    // Without LTAs the count bars are 0; without counts the LTA bars are.
    Model.FBlocks.LTAActive = false;
    Packet();
    EXPECT_EQ(Model.Series1().Values[0], 0);
    Model.FBlocks = {true, true, false, true};
    Packet();
    EXPECT_EQ(Model.Series2().Values[0], 0);
}

TEST_F(LiveModel, TextsChangeOnlyWhenTheyDiffer)
{
    Packet();
    // Both masks are drained first, so the identical second packet is checked against a clean
    // slate.
    Model.TakeTextChanges();
    Model.TakeColourChanges();
    Packet();
    EXPECT_EQ(Model.TakeTextChanges(), 0u);
    EXPECT_EQ(Model.TakeColourChanges(), 0u);
    V.FCurrentChs[4] = 1801;
    Packet();
    // One bit per label id in a 64-bit mask; only CS4 changed, from 1800 to 1801.
    EXPECT_EQ(Model.TakeTextChanges(), uint64_t(1) << (LiveLabel::CS0 + 4));
}

TEST_F(LiveModel, WithoutSystemFlagsTheFlagLabelsKeepTheirState)
{
    V.FATIBusy = true;
    V.FEGlobal = true;
    Packet(1000);
    EXPECT_EQ(Text(LiveLabel::ATIB), "Yes");
    // With the system-flags block off, the packet's cleared flags are ignored, so at 5000, long
    // past any hold, ATIB and the global event keep their state.
    Model.FBlocks.SysFlagsActive = false;
    V.FATIBusy = false;
    V.FEGlobal = false;
    Packet(5000);
    EXPECT_EQ(Text(LiveLabel::ATIB), "Yes");
    EXPECT_TRUE(GlobalLit());
}

struct HoldStep {
    uint32_t Now;
    bool Flag;
    bool LitAfter;
};

TEST_F(LiveModel, EventLabelHoldInStreamingMode)
{
    // Lit for one packet at 1000: it goes out at the first packet without the flag that
    // comes 200 ms or more after it was lit; a flag that stays set keeps the first stamp.
    const HoldStep steps[] = {
        {1000, true, true}, {1050, false, true}, {1150, true, true}, {1199, false, true}, {1200, false, false},
        {1300, true, true}, {1499, false, true}, {1500, false, false},
    };
    for (const HoldStep &s : steps) {
        SCOPED_TRACE(s.Now);
        V.FEGlobal = s.Flag;
        Packet(s.Now);
        EXPECT_EQ(GlobalLit(), s.LitAfter);
    }
    // After expiry in streaming mode, event 0's stamp reads 0 and no event timer is requested.
    EXPECT_EQ(Model.EventStamp(0), 0u);
    EXPECT_FALSE(Model.TakeEventTimerRequest());
}

TEST_F(LiveModel, EventHoldAcrossTickCountWrap)
{
    V.FEHallClosed = true;
    // From 0xFFFFFF80 to 0 is 128 ms, so 0x10 is 144 ms on and 0x48 is 200 ms on. The expected
    // results hold only if elapsed time is taken modulo 2^32.
    Packet(0xFFFFFF80u);
    V.FEHallClosed = false;
    Packet(0x00000010u);  // 144 ms later
    EXPECT_TRUE(Model.EventLit(8));
    Packet(0x00000048u);  // 200 ms later
    EXPECT_FALSE(Model.EventLit(8));
    // Going out restores the grey back and the black font.
    EXPECT_EQ(Model.Label(LiveLabel::Event0 + 8).Back, TLiveDisplayModel::LabelGrey);
    EXPECT_EQ(Model.Label(LiveLabel::Event0 + 8).Font, TLiveDisplayModel::Black);
}

TEST_F(LiveModel, EventModeLeavesExpiryToTheTimer)
{
    // In event mode a later packet without the flag leaves the label lit even 500 ms on; only
    // ExpireEvents puts it out.
    Model.FEventMode = true;
    V.FESys = true;
    Packet(1000);
    EXPECT_TRUE(Model.TakeEventTimerRequest());
    const TLabelLook &sys = Model.Label(LiveLabel::Event0 + 5);
    EXPECT_EQ(sys.Back, Rgb(255, 0, 0));
    EXPECT_EQ(sys.Font, Rgb(255, 255, 255));
    V.FESys = false;
    Packet(1500);
    EXPECT_TRUE(Model.EventLit(5));
    // 1199 is 199 ms after the stamp at 1000, so the label is still lit; 1200 reaches 200 ms.
    Model.ExpireEvents(1199);
    EXPECT_TRUE(Model.EventLit(5));
    Model.ExpireEvents(1200);
    EXPECT_FALSE(Model.EventLit(5));
}

TEST_F(LiveModel, PicturesChangeOnlyWithTheirState)
{
    Packet();
    EXPECT_EQ(Model.TakePictureChanges(), 0);
    V.FProxBools[0] = true;
    Packet();
    // Bit n marks channel n's picture for a redraw.
    EXPECT_EQ(Model.TakePictureChanges(), 0b1);
    EXPECT_EQ(Model.FResources[0], TRecourceStatus::rsProx);
    Packet();
    EXPECT_EQ(Model.TakePictureChanges(), 0);
    V.FTouchBools[0] = true;
    Packet();
    EXPECT_EQ(Model.TakePictureChanges(), 0b1);
    EXPECT_EQ(Model.FResources[0], TRecourceStatus::rsTouch);
    // Proximity/touch no longer streamed: back to none once.
    Model.FBlocks.PTActive = false;
    Packet();
    // Turning off proximity/touch sets the state to none once, and the next packet finds it
    // already none.
    EXPECT_EQ(Model.TakePictureChanges(), 0b1);
    EXPECT_EQ(Model.FResources[0], TRecourceStatus::rsNone);
    Packet();
    EXPECT_EQ(Model.TakePictureChanges(), 0);
}

TEST_F(LiveModel, ChannelClickRedrawsTickedPicturesAtTheNextPacket)
{
    V.FTouchBools[1] = true;
    Packet();
    Model.TakePictureChanges();
    Model.FChecked[4] = false;
    // Returns the new tick mask with channel n at bit n: 0b101111 is every channel but 4.
    EXPECT_EQ(Model.ChannelsClicked(), 0b101111);
    EXPECT_TRUE(Model.FActiveChannels);
    EXPECT_EQ(Model.FResources[1], TRecourceStatus::rsNone);
    // The finger left exactly then: the picture still goes back to none.
    V.FTouchBools[1] = false;
    Packet();
    // Every ticked channel is redrawn at the next packet, whatever its state then.
    EXPECT_EQ(Model.TakePictureChanges(), 0b101111);
    Packet();
    EXPECT_EQ(Model.TakePictureChanges(), 0);

    // With no channel ticked the mask is 0 and FActiveChannels is false.
    Model.FChecked.fill(false);
    EXPECT_EQ(Model.ChannelsClicked(), 0);
    EXPECT_FALSE(Model.FActiveChannels);
}

TEST_F(LiveModel, ScopeFeed)
{
    V.FLP = true;
    V.FPowerMode = 1;
    V.FLPcsCH = 900;
    V.FLPltaCH = 950;
    V.WheelValRaw = 12.5f;
    Scope.XPos = 7;
    Packet();
    EXPECT_TRUE(Scope.TimerRunning);
    EXPECT_EQ(Scope.NrOfChartPoints, 1);
    // Every point uses the X read before the single IncXPos, so 7 becomes 8.
    EXPECT_EQ(Scope.XPos, 8);
    ASSERT_EQ(Scope.Points.size(), 11u);
    // Series 0 gets channel 0's low-power count and series 6 its low-power LTA; series 7 gets
    // channel 1's LTA and series 8 the raw wheel value.
    EXPECT_EQ(Scope.Find(0)->Y, 900);
    EXPECT_EQ(Scope.Find(6)->Y, 950);
    EXPECT_EQ(Scope.Find(7)->Y, 1550);
    EXPECT_EQ(Scope.Find(8)->Y, 12.5);
    for (const FakeScope::Point &p : Scope.Points)
        EXPECT_EQ(p.X, 7);

    // Nothing streamed and no wheel trace: the timer stops and X stays, though the
    // LTA and wheel points are still stored.
    Model.FBlocks = {true, true, false, false};
    Scope.Points.clear();
    Packet();
    EXPECT_FALSE(Scope.TimerRunning);
    EXPECT_EQ(Scope.XPos, 8);
    EXPECT_EQ(Scope.Points.size(), 5u);

    // No active channel here or in the scope: the feed stops.
    Model.FBlocks = {true, true, true, true};
    for (bool scopeActive : {false, true}) {
        Scope.Active = scopeActive;
        // The first pass reports no active channel from the scope, the second from the model;
        // either one alone stops the timer and sends no point.
        Model.FActiveChannels = scopeActive ? false : true;
        // The timer is forced on so that the stop can be observed.
        Scope.TimerRunning = true;
        Scope.Points.clear();
        Packet();
        EXPECT_FALSE(Scope.TimerRunning);
        EXPECT_TRUE(Scope.Points.empty());
    }
}

TEST_F(LiveModel, ExtraBarsInEngineeringMode)
{
    // Engineering mode adds bars 6 and 7; bar 6 takes Bar1Val, and bar 7 reads 0 and N/A here.
    Model.SetEngineeringMode(true);
    V.Bar1Val = 312;
    V.Bar1Shown = true;
    Packet();
    ASSERT_EQ(Model.Series1().Count, 8);
    EXPECT_EQ(Model.Series1().Values[6], 312);
    EXPECT_EQ(Model.Series1().Values[7], 0);
    EXPECT_EQ(Model.Series1().Colours[7], Rgb(0, 193, 97));
    EXPECT_EQ(Text(LiveLabel::CS0 + 6), "312");
    EXPECT_EQ(Text(LiveLabel::CS0 + 7), "N/A");
    Model.SetEngineeringMode(false);
    // Leaving the mode drops back to six bars without a new packet.
    EXPECT_EQ(Model.Series1().Count, 6);
}

} // namespace
