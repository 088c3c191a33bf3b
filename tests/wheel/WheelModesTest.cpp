/*
 * Drives TWheelModes through a fake clock and a sink that records scroll amounts. Packet sets the
 * angle and touch and runs WheelOutput, the per-packet step that emits scroll events in absolute,
 * hold-to-scroll and relative modes. Refresh moves the clock and runs Progress, which repeats hold
 * scrolls, cycles modes on a channel one touch and updates the scene read through Scene(). The
 * fixture installs the fake clock globally and removes it again on destruction. Standalone tests
 * check WheelDistance, which takes the short way round, and NotchAccumulator.
 */
#include "wheel/WheelModes.h"

#include "platform/Clock.h"
#include "platform/WheelScroll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Amounts = std::vector<int>;

class RecordingSink final : public Platform::IScrollSink {
public:
    // In these cases -100 is one step with the angle rising and 100 one step with it falling.
    void Scroll(int Amount) override { Log.push_back(Amount); }
    Amounts Log;
};

// A wheel on a fake clock: packets set the angle and touch and run the per-packet step,
// refreshes move the clock on by 20 ms and run the refresh.
class Wheel : public ::testing::Test {
protected:
    Wheel()
    {
        // The global clock points at the fixture's fake one, which starts at 1000 ticks; SimScroll
        // is on unless a case turns it off.
        Platform::SetClock(&Clock);
        Clock.SetTicks(1000);
        M.SetScrollSink(&Sink);
        M.SimScroll = true;
    }
    // Cleared so no later code reaches the fake clock after the fixture is destroyed.
    ~Wheel() override { Platform::SetClock(nullptr); }

    // The mode in force from a reset at Angle, as Start and a mode click leave it.
    void Begin(TActiveMode Mode, int Angle)
    {
        M.In.FinalWheelVal = Angle;
        M.Start();
        if (Mode != TActiveMode::amAuto)
            M.ModeClick(Mode);
        Refresh();
        Sink.Log.clear();
    }
    void Packet(int Angle, bool Touch0 = false)
    {
        M.In.FinalWheelVal = Angle;
        M.In.Touch0 = Touch0;
        M.WheelOutput();
    }
    void Refresh(uint32_t Ms = 20)
    {
        Clock.Advance(Ms);
        M.Progress();
    }

    Platform::FakeClock Clock;
    RecordingSink Sink;
    TWheelModes M;
};

struct AngleCase {
    const char *Name;
    TActiveMode Mode;
    bool Scroll;
    bool Touch0;
    int Start;
    std::vector<int> Angles;
    Amounts Expected;
};

TEST_F(Wheel, PacketStepsByMode)
{
    // Angles kept in 0 to 359 even for negative steps. For example, From 0, Step -16, i 1: -16 %
    // 360 is -16, plus 360 is 344, and 344 % 360 is 344.
    const auto rising = [](int From, int Step, int Count) {
        std::vector<int> a;
        for (int i = 1; i <= Count; ++i)
            a.push_back(((From + Step * i) % 360 + 360) % 360);
        return a;
    };
    // Absolute worked through: at 10 degrees a packet from 0, the packets at 20, 40 and 60 are
    // each 20 from the last event and scroll, so three events. In the hold case, 20 after 30 is
    // only -10, but 5 is -25 from 30 and steps down. 100 to 290 is -170 the short way, so one
    // downward step.
    const AngleCase cases[] = {
        // Absolute: one event per 15 degrees of movement since the last event.
        {"350 to 6 crosses zero upwards", TActiveMode::amAuto, true, false, 350, {6}, {-100}},
        {"10 degrees per packet", TActiveMode::amAuto, true, false, 0, rising(0, 10, 6), {-100, -100, -100}},
        {"falling across zero", TActiveMode::amAuto, true, false, 10, {354}, {100}},
        {"small moves add up", TActiveMode::amAuto, true, false, 0, {5, 10, 14, 15}, {-100}},
        {"scroll unticked", TActiveMode::amAuto, false, false, 0, rising(0, 10, 6), {}},
        {"a jump beyond 180 goes the short way", TActiveMode::amAuto, true, false, 100, {290}, {100}},
        {"no mode scrolls as absolute", TActiveMode::amOff, true, false, 0, {20}, {-100}},
        // Hold To Scroll without touch: a step per 15 degrees.
        {"hold to scroll untouched", TActiveMode::amHTSc, true, false, 0, {15, 30, 20, 5}, {-100, -100, 100}},
        // Relative: without touch the packet after a step never steps; with touch every one can.
        {"relative untouched", TActiveMode::amFly, true, false, 0, rising(0, 15, 6), {-100, -100, -100}},
        {"relative touched", TActiveMode::amFly, true, true, 0, rising(0, 15, 6), {-100, -100, -100, -100, -100, -100}},
        // 16 per packet for two turns (the reset angle itself is skipped): every step scrolls
        // the same way, also where the angle wraps.
        {"relative falling across 296", TActiveMode::amFly, true, true, 0, rising(0, -16, 44), Amounts(44, 100)},
        {"relative rising for two turns", TActiveMode::amFly, true, true, 0, rising(0, 16, 44), Amounts(44, -100)},
        {"relative counts without scroll", TActiveMode::amFly, false, true, 0, rising(0, 15, 3), {}},
    };
    for (const AngleCase &c : cases) {
        SCOPED_TRACE(c.Name);
        M.SimScroll = c.Scroll;
        // Begin restarts the mode and clears the log, so each case runs from a fresh reset on the
        // shared fixture.
        Begin(c.Mode, c.Start);
        M.In.Touch0 = c.Touch0;
        for (int a : c.Angles)
            Packet(a, c.Touch0);
        EXPECT_EQ(Sink.Log, c.Expected);
    }
}

// 350 to 6 is 16 degrees, so one event and the reference becomes 6. Neither 10 (4 degrees away)
// nor 60 with scrolling off moves the reference, because no event was sent.
TEST_F(Wheel, AbsoluteReferenceMovesOnlyWithAnEvent)
{
    Begin(TActiveMode::amAuto, 350);
    Packet(6);
    EXPECT_EQ(M.PrevFinalWheel, 6);
    EXPECT_EQ(M.FinalWheelDelta, 16);
    Packet(10);
    EXPECT_EQ(M.PrevFinalWheel, 6);
    M.SimScroll = false;
    Packet(60);
    EXPECT_EQ(M.PrevFinalWheel, 6);
    EXPECT_EQ(Sink.Log, Amounts({-100}));
}

// Each touched packet falls 16 degrees from 100, and each counts one step, so the count is 3 and
// FlyPrevVal the last angle, 52. With FHallDir set the pitch is -3 times 15.
TEST_F(Wheel, RelativeCountsStepsAndTheViewTurnsByThem)
{
    Begin(TActiveMode::amFly, 100);
    EXPECT_EQ(M.Scene().DegText, "0");
    for (int a : {84, 68, 52})
        Packet(a, true);
    EXPECT_EQ(M.FlyTickCount, 3);
    EXPECT_EQ(M.FlyPrevVal, 52);
    M.In.FHallDir = true;
    Refresh();
    // Three steps of 15 degrees, backwards with the direction flag set.
    EXPECT_EQ(M.Scene().Pitch, -45);
    EXPECT_EQ(M.Scene().DegText, "3");
}

// Speed 1 repeats -3 every 75 ms and speed 2 repeats -50; each repeat also adds a step to the tick
// count and 15 degrees to the pitch.
TEST_F(Wheel, HoldToScrollSequence)
{
    Begin(TActiveMode::amHTSc, 100);
    Packet(100, true);  // the touch registers the reference
    EXPECT_TRUE(M.HTScActive);
    Packet(115, true);  // 15 degrees up: one manual step
    EXPECT_EQ(Sink.Log, Amounts({-100}));
    EXPECT_EQ(M.HTScTickCount, -1);
    EXPECT_EQ(M.HTScSpeed, 1);
    Refresh();
    EXPECT_EQ(M.Scene().DegText, "-1");
    const double pitch = M.Scene().Pitch;

    // Held without turning: nothing until 500 ms after the step, then -3 every 75 ms
    // (every fourth 20 ms refresh), the wheel turning 15 degrees up per step.
    Sink.Log.clear();
    // With the refresh after the step this makes 25 refreshes, 500 ms, none of which starts the
    // hold.
    for (int t = 20; t < 500; t += 20)
        Refresh();
    EXPECT_TRUE(Sink.Log.empty());
    EXPECT_FALSE(M.HTScMov);
    Refresh();  // 520 ms: the hold starts
    EXPECT_TRUE(M.HTScMov);
    EXPECT_EQ(M.Scene().WheelTexture, TRecourceStatus::rsTouch);
    // Eight refreshes are 160 ms, which holds two 75 ms repeats: the log shows two scrolls, the
    // pitch rises by 30 and the tick count goes from -1 to -3.
    for (int i = 0; i < 8; ++i)
        Refresh();
    EXPECT_EQ(Sink.Log, Amounts({-3, -3}));
    EXPECT_EQ(M.Scene().Pitch, pitch + 30);
    EXPECT_EQ(M.HTScTickCount, -3);

    // One more 15 degrees up during the hold: speed 2, no manual step, -50 every 75 ms.
    Sink.Log.clear();
    Packet(130, true);
    EXPECT_EQ(M.HTScSpeed, 2);
    EXPECT_TRUE(Sink.Log.empty());
    for (int i = 0; i < 8; ++i)
        Refresh();
    EXPECT_EQ(Sink.Log, Amounts({-50, -50}));

    // Release: the hold ends with the next refresh.
    Sink.Log.clear();
    Packet(130, false);
    Refresh();
    EXPECT_FALSE(M.HTScMov);
    for (int i = 0; i < 50; ++i)
        Refresh();
    EXPECT_TRUE(Sink.Log.empty());
}

// Four 15-degree steps down from the reference give speed -4, which scrolls 50 at every refresh.
// The wheel picture is rsProx for this downward hold, while the upward hold above showed rsTouch.
TEST_F(Wheel, HoldSpeedFourStepsAtEveryRefreshDownwards)
{
    Begin(TActiveMode::amHTSc, 100);
    Packet(100, true);
    for (int a : {85, 70, 55, 40})
        Packet(a, true);
    EXPECT_EQ(M.HTScSpeed, -4);
    Sink.Log.clear();
    for (int i = 0; i < 26; ++i)
        Refresh();  // hold starts at 520 ms
    for (int i = 0; i < 3; ++i)
        Refresh();
    EXPECT_EQ(Sink.Log, Amounts({50, 50, 50}));
    EXPECT_EQ(M.Scene().WheelTexture, TRecourceStatus::rsProx);
}

// Untouched packets step as in absolute mode, and even 2 s of refreshes start no hold.
TEST_F(Wheel, HoldNeedsTheTouchKept)
{
    Begin(TActiveMode::amHTSc, 0);
    for (int a : {15, 30, 45})
        Packet(a, false);
    EXPECT_EQ(Sink.Log, Amounts({-100, -100, -100}));
    for (int i = 0; i < 100; ++i)
        Refresh();
    EXPECT_EQ(Sink.Log.size(), 3u);
    EXPECT_FALSE(M.HTScMov);
}

TEST_F(Wheel, ChannelOneTouchCyclesTheModes)
{
    Begin(TActiveMode::amOff, 200);
    // From off, each new touch moves on: absolute, hold to scroll, relative, then back to
    // absolute.
    const TActiveMode order[] = {TActiveMode::amAuto, TActiveMode::amHTSc, TActiveMode::amFly, TActiveMode::amAuto};
    for (TActiveMode expected : order) {
        M.In.Touch1 = true;
        Refresh();
        EXPECT_EQ(M.FActiveMode, expected);
        EXPECT_EQ(M.FActiveModeCur, expected);
        M.In.Touch1 = false;  // a new touch is needed for the next mode
        Refresh();
        EXPECT_EQ(M.FActiveMode, expected);
    }
}

// Two touched steps of +15 from 200 show "-2". The channel one touch switches to absolute, zeroes
// the count and takes the current 230 as the reference. The view shows "0" for that one refresh,
// then 230 degrees.
TEST_F(Wheel, ChannelOneTouchInRelativeShowsZeroForOneRefresh)
{
    Begin(TActiveMode::amFly, 200);
    for (int a : {215, 230})
        Packet(a, true);
    Refresh();
    EXPECT_EQ(M.Scene().DegText, "-2");
    M.In.Touch1 = true;
    Refresh();
    EXPECT_EQ(M.FActiveModeCur, TActiveMode::amAuto);
    EXPECT_EQ(M.FlyTickCount, 0);
    EXPECT_EQ(M.PrevFinalWheel, 230);
    EXPECT_EQ(M.Scene().DegText, "0");
    Refresh();
    EXPECT_EQ(M.Scene().DegText, "230\u00B0");
    EXPECT_EQ(M.Scene().Pitch, 230);
}

// A second click on the mode already requested turns modes off, so the view follows the angle with
// a degree sign. FHallDir set shows rsProx and cleared shows rsTouch.
TEST_F(Wheel, ClickingTheRequestedModeTurnsModesOff)
{
    Begin(TActiveMode::amAuto, 40);
    M.ModeClick(TActiveMode::amFly);
    EXPECT_EQ(M.FActiveMode, TActiveMode::amFly);
    M.ModeClick(TActiveMode::amFly);
    EXPECT_EQ(M.FActiveMode, TActiveMode::amOff);
    M.In.FHallMov = true;
    M.In.FHallDir = true;
    Refresh();
    EXPECT_EQ(M.FActiveModeCur, TActiveMode::amOff);
    EXPECT_EQ(M.Scene().DegText, "40\u00B0");
    EXPECT_EQ(M.Scene().WheelTexture, TRecourceStatus::rsProx);
    // No mode label is lit once the fade has run.
    for (int i = 0; i < 4; ++i)
        Refresh();
    for (auto g : {TWheelScene::sgAbsolute, TWheelScene::sgHoldToScroll, TWheelScene::sgRelative})
        EXPECT_EQ(M.Scene().Alpha[g], 0);
    // The wheel follows the angle.
    M.In.FinalWheelVal = 75;
    Refresh();
    EXPECT_EQ(M.Scene().Pitch, 75);
    M.In.FHallDir = false;
    Refresh();
    EXPECT_EQ(M.Scene().WheelTexture, TRecourceStatus::rsTouch);
}

// The rsProx picture from the off mode survives the switch to absolute and a packet; only Start
// resets it to rsNone.
TEST_F(Wheel, AbsoluteModeKeepsItsWheelPicture)
{
    Begin(TActiveMode::amOff, 0);
    M.In.FHallMov = true;
    M.In.FHallDir = true;
    Refresh();
    ASSERT_EQ(M.Scene().WheelTexture, TRecourceStatus::rsProx);
    M.ModeClick(TActiveMode::amAuto);
    M.In.FHallMov = false;
    for (int i = 0; i < 5; ++i)
        Refresh();
    Packet(30);
    EXPECT_EQ(M.Scene().WheelTexture, TRecourceStatus::rsProx);
    // Start puts the plain picture back.
    M.Start();
    EXPECT_EQ(M.Scene().WheelTexture, TRecourceStatus::rsNone);
}

// Alpha rises by one per refresh up to 4. Touch replaces proximity as the texture. After release
// the resource drops to rsNone, but the scene keeps the last texture while the alpha fades, here
// from 4 to 3.
TEST_F(Wheel, SpritesFadeInFourRefreshesAndKeepTheirTexture)
{
    Begin(TActiveMode::amAuto, 0);
    M.In.Prox0 = true;
    M.In.FHallMov = true;
    for (int i = 1; i <= 4; ++i) {
        Refresh();
        EXPECT_EQ(M.Scene().Alpha[TWheelScene::sgChannel1], i);
        EXPECT_EQ(M.Scene().Alpha[TWheelScene::sgMovement], i);
    }
    EXPECT_EQ(M.Scene().SpriteTextures[0], TRecourceStatus::rsProx);
    M.In.Touch0 = true;
    Refresh();
    EXPECT_EQ(M.Scene().SpriteTextures[0], TRecourceStatus::rsTouch);
    EXPECT_EQ(M.Scene().Alpha[TWheelScene::sgChannel1], 4);
    M.In.Touch0 = M.In.Prox0 = false;
    Refresh();
    EXPECT_EQ(M.FSpriteResources[0], TRecourceStatus::rsNone);
    EXPECT_EQ(M.Scene().SpriteTextures[0], TRecourceStatus::rsTouch);
    EXPECT_EQ(M.Scene().Alpha[TWheelScene::sgChannel1], 3);
}

TEST_F(Wheel, AStillWheelChangesNothingToDraw)
{
    Begin(TActiveMode::amAuto, 123);
    for (int i = 0; i < 5; ++i)
        Refresh();
    // Version is taken after five refreshes, so fades from the start have settled. It must not
    // change while the same angle keeps arriving, and a one-degree change must bump it.
    const uint32_t version = M.Scene().Version;
    for (int i = 0; i < 50; ++i) {
        Packet(123);
        Refresh();
    }
    EXPECT_EQ(M.Scene().Version, version);
    M.In.FinalWheelVal = 124;
    Refresh();
    EXPECT_NE(M.Scene().Version, version);
}

// A signed distance of at most half a turn: 350 to 6 is +16, 6 to 350 is -16. A reference of -48
// counts as 312, so 296 is -16 from it; a half turn keeps the sign of the raw difference, +180 or
// -180.
TEST(WheelDistance, ShortWayRound)
{
    const struct {
        int Ref, Angle, Expected;
    } cases[] = {{350, 6, 16}, {6, 350, -16}, {0, 180, 180}, {180, 0, -180}, {100, 290, -170}, {-48, 296, -16}, {10, 10, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TWheelModes::WheelDistance(c.Ref, c.Angle), c.Expected) << c.Ref << " -> " << c.Angle;
}

// The cases fit 120 per notch, with the rest carried. For 100 three times: 100 gives 0; 200 gives
// 1 and leaves 80; 180 gives 1 and leaves 60. Turning back spends the carry first: 100, then 0,
// then -100 returns no notch at all.
TEST(NotchAccumulator, WholeNotchesWithTheRestCarried)
{
    const struct {
        const char *Name;
        std::vector<int> Amounts;
        std::vector<int> Notches;
        int Remainder;
    } cases[] = {
        {"steps of 100", {100, 100, 100}, {0, 1, 1}, 60},
        {"downwards", {-100, -100}, {0, -1}, -80},
        {"fine steps add up", std::vector<int>(40, 3), [] { std::vector<int> n(40, 0); n[39] = 1; return n; }(), 0},
        {"turning back uses the carry first", {100, -100, -100}, {0, 0, 0}, -100},
        {"large", {50, 50, 50}, {0, 0, 1}, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Platform::NotchAccumulator acc;
        std::vector<int> got;
        for (int a : c.Amounts)
            got.push_back(acc.Add(a));
        EXPECT_EQ(got, c.Notches);
        EXPECT_EQ(acc.Remainder(), c.Remainder);
    }
}

} // namespace
