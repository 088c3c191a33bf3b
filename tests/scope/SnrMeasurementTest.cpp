// The signal-to-noise measurement without its window: refusals, the two steps on known
// counts, PASS and FAIL at the limit, no noise, one channel at a time, a stream that ends
// mid-step, and the texts of the report.

#include "scope/SnrMeasurement.h"
#include "scope/SnrReport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using TStep = TSnrMeasurement::TStep;
using Counts = std::array<int32_t, TSnrMeasurement::ChannelCount>;

// Builds a stream state that passes every check StartNoise makes: streaming, counts in the stream,
// all channels on. Each test copies it and clears one field to build a refusal or a failure.
TSnrMeasurement::TStreamState Streaming()
{
    TSnrMeasurement::TStreamState s;
    s.Streaming = true;
    s.CountsStreamed = true;
    s.ChannelOn.fill(true);
    return s;
}

// Counts around Base with a repeating pattern of offsets, on every channel.
void FeedPattern(TSnrMeasurement &m, int Packets, int Base, const std::vector<int> &Offsets)
{
    // Packet i gets the offset at i modulo the pattern length, so four packets of {-10, 10, 0, 0}
    // around 1000 carry 990, 1010, 1000, 1000. All channels get the same count.
    for (int i = 0; i < Packets; ++i) {
        Counts c;
        c.fill(Base + Offsets[size_t(i) % Offsets.size()]);
        m.AddPacket(c);
    }
}

} // namespace

TEST(SnrMeasurement, RefusesWhatCannotBeMeasured)
{
    struct Case {
        const char *name;
        std::vector<int> channels;
        TSnrMeasurement::TStreamState state;
        QString error;
    };
    TSnrMeasurement::TStreamState stopped = Streaming();
    stopped.Streaming = false;
    TSnrMeasurement::TStreamState noCounts = Streaming();
    noCounts.CountsStreamed = false;
    TSnrMeasurement::TStreamState ch3Off = Streaming();
    ch3Off.ChannelOn[3] = false;
    // Each case breaks exactly one condition, and the expected text names the check that refused
    // it. Channel 3 is only refused because it is among the chosen channels.
    const Case cases[] = {
        {"no channel", {}, Streaming(), "No channel chosen for the SNR measurement!"},
        {"not streaming", {0}, stopped, "Start streaming before measuring the SNR!"},
        {"no counts", {0}, noCounts, "Count Samples are not streamed: no channel has counts in the stream!"},
        {"channel off", {0, 3}, ch3Off, "CH3 has no counts in the stream: the channel is switched off!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSnrMeasurement m;
        EXPECT_EQ(m.StartNoise(c.channels, 10, false, c.state), c.error);
        // A refused start must leave the measurement Idle, so no packet is collected afterwards.
        EXPECT_EQ(m.Step(), TStep::Idle);
    }
    TSnrMeasurement m;
    EXPECT_EQ(m.StartTouch(Streaming()), "Measure the noise first!");
}

TEST(SnrMeasurement, TwoStepsGiveNoiseSignalAndSnr)
{
    TSnrMeasurement m;
    // Channels 0 and 2 are measured together with 4 packets per step. The false selects both
    // channels at once, not one at a time.
    ASSERT_EQ(m.StartNoise({0, 2}, 4, false, Streaming()), "");
    EXPECT_EQ(m.Step(), TStep::Noise);
    // Quiet: 1000 +-10 around a mean of 1000, p-p 20, RMS sqrt(50).
    FeedPattern(m, 3, 1000, {-10, 10, 0, 0});
    // Three of four packets leave the noise step collecting; the fourth completes it and moves to
    // AwaitTouch.
    EXPECT_EQ(m.Collected(), 3);
    FeedPattern(m, 1, 1000, {0});
    ASSERT_EQ(m.Step(), TStep::AwaitTouch);
    const auto &quiet = m.Results();
    ASSERT_EQ(quiet.size(), 2u);
    EXPECT_DOUBLE_EQ(quiet[0].NoiseMean, 1000.0);
    EXPECT_DOUBLE_EQ(quiet[0].NoisePeakToPeak, 20.0);
    // The squared deviations 100, 100, 0, 0 average 50, so the RMS is sqrt(50), about 7.07.
    EXPECT_DOUBLE_EQ(quiet[0].NoiseRMS, std::sqrt(50.0));
    EXPECT_EQ(SnrReport::Verdict(quiet[0], 5), "-") << "no signal yet";

    // Packets between the steps do not count.
    FeedPattern(m, 10, 0, {0});
    ASSERT_EQ(m.StartTouch(Streaming()), "");
    FeedPattern(m, 4, 800, {-10, 10, 0, 0}); // 200 below the quiet mean
    ASSERT_EQ(m.Step(), TStep::Done);
    const auto &r = m.Results()[1];
    EXPECT_EQ(r.Channel, 2);
    EXPECT_DOUBLE_EQ(r.Signal, 200.0);
    // The SNR divides the signal by the peak-to-peak noise: 200 / 20 = 10. Dividing by the RMS
    // would give about 28.3.
    EXPECT_DOUBLE_EQ(r.Snr(), 10.0);

    // At the limit passes; above it fails.
    EXPECT_TRUE(r.Passes(10.0));
    EXPECT_FALSE(r.Passes(10.5));
    // Peak-to-peak is printed without decimals; RMS, signal and SNR with two. Against limit 5 this
    // row passes.
    EXPECT_EQ(SnrReport::Cells(r, 5), (QStringList{"CH2", "20", "7.07", "200.00", "10.00", "PASS"}));
    EXPECT_EQ(SnrReport::MessageLine(r, 5),
              "SNR CH2: noise p-p 20, noise RMS 7.07, signal 200.00, SNR 10.00 PASS (limit 5)");
    EXPECT_EQ(SnrReport::MessageLine(r, 12.5),
              "SNR CH2: noise p-p 20, noise RMS 7.07, signal 200.00, SNR 10.00 FAIL (limit 12.5)");
    // The CSV adds a Limit column and ends lines with CR LF. The clipboard text below is
    // tab-separated, has no Limit column and ends lines with LF only.
    EXPECT_EQ(SnrReport::Csv(m.Results(), 12.5),
              "Channel,Noise p-p,Noise RMS,Signal,SNR,Result,Limit\r\n"
              "CH0,20,7.07,200.00,10.00,FAIL,12.5\r\n"
              "CH2,20,7.07,200.00,10.00,FAIL,12.5\r\n");
    EXPECT_EQ(SnrReport::ClipboardText(m.Results(), 5),
              "Channel\tNoise p-p\tNoise RMS\tSignal\tSNR\tResult\n"
              "CH0\t20\t7.07\t200.00\t10.00\tPASS\n"
              "CH2\t20\t7.07\t200.00\t10.00\tPASS\n");
}

TEST(SnrMeasurement, NoNoiseLeavesTheSnrUndefined)
{
    TSnrMeasurement m;
    ASSERT_EQ(m.StartNoise({1}, 5, false, Streaming()), "");
    // A constant 900 gives a peak-to-peak of 0, so the SNR has no defined value.
    FeedPattern(m, 5, 900, {0});
    ASSERT_EQ(m.StartTouch(Streaming()), "");
    FeedPattern(m, 5, 700, {0});
    const auto &r = m.Results()[0];
    EXPECT_FALSE(r.SnrDefined());
    // An undefined SNR never passes, even against a limit as small as 0.1.
    EXPECT_FALSE(r.Passes(0.1));
    EXPECT_EQ(SnrReport::Cells(r, 5), (QStringList{"CH1", "0", "0.00", "200.00", "-", "-"}));
    EXPECT_EQ(SnrReport::MessageLine(r, 5),
              "SNR CH1: noise p-p 0, noise RMS 0.00, signal 200.00: no noise seen: SNR not defined");
}

TEST(SnrMeasurement, OneChannelAtATimeTakesEachSignalFromItsOwnStep)
{
    TSnrMeasurement m;
    // The true runs one touch step per chosen channel, in the order given.
    ASSERT_EQ(m.StartNoise({0, 1}, 2, true, Streaming()), "");
    FeedPattern(m, 2, 1000, {-1, 1});
    ASSERT_EQ(m.Step(), TStep::AwaitTouch);
    EXPECT_EQ(m.TouchChannel(), 0);
    ASSERT_EQ(m.StartTouch(Streaming()), "");
    // Only channel 0 is being touched here, so its signal is 1000 - 900 = 100. Channel 1's 1000 in
    // these packets is ignored.
    m.AddPacket({900, 1000, 0, 0, 0, 0});
    m.AddPacket({900, 1000, 0, 0, 0, 0});
    ASSERT_EQ(m.Step(), TStep::AwaitTouch);
    EXPECT_EQ(m.TouchChannel(), 1);
    // Only the channel being touched needs to be on for its step.
    TSnrMeasurement::TStreamState ch0Off = Streaming();
    ch0Off.ChannelOn[0] = false;
    ASSERT_EQ(m.StartTouch(ch0Off), "");
    // Channel 1's own step gives 1000 - 960 = 40, taken from this step alone.
    m.AddPacket({0, 960, 0, 0, 0, 0});
    m.AddPacket({0, 960, 0, 0, 0, 0});
    ASSERT_EQ(m.Step(), TStep::Done);
    EXPECT_DOUBLE_EQ(m.Results()[0].Signal, 100.0);
    EXPECT_DOUBLE_EQ(m.Results()[1].Signal, 40.0);
}

TEST(SnrMeasurement, AStreamThatEndsMidStepFailsTheMeasurement)
{
    struct Case {
        const char *name;
        bool streaming;
        bool toolGone;
        bool countsLeft;
        QString error;
    };
    const Case cases[] = {
        {"stopped", false, false, true, "The stream stopped during the SNR measurement!"},
        {"unplugged", false, true, true, "The tool was unplugged during the SNR measurement!"},
        {"channel switched off", true, false, false, "CH0 has no counts in the stream: the channel is switched off!"},
    };
    for (const Case &c : cases) {
        // Every failure is tried once while collecting noise and once while collecting the touch.
        for (bool touchStep : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (touchStep ? " in step 2" : " in step 1"));
            TSnrMeasurement m;
            ASSERT_EQ(m.StartNoise({0}, 3, false, Streaming()), "");
            if (touchStep) {
                FeedPattern(m, 3, 1000, {0, 1});
                EXPECT_EQ(m.Watch({}), "") << "nothing collects between the steps";
                ASSERT_EQ(m.StartTouch(Streaming()), "");
            }
            m.AddPacket({1000, 0, 0, 0, 0, 0});
            TSnrMeasurement::TStreamState state = Streaming();
            state.Streaming = c.streaming;
            // When countsLeft is false, channel 0 is switched off, the only channel being
            // measured.
            state.ChannelOn[0] = c.countsLeft;
            // After a failing Watch, the measurement is back to Idle with no results. The later
            // AddPacket returns false because nothing is collecting.
            EXPECT_EQ(m.Watch(state, c.toolGone), c.error);
            EXPECT_EQ(m.Step(), TStep::Idle);
            EXPECT_TRUE(m.Results().empty());
            EXPECT_FALSE(m.AddPacket({1000, 0, 0, 0, 0, 0}));
        }
    }
}
