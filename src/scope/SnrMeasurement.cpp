/*
 * Runs the SNR steps as a small state machine over FStep. StartNoise and StartTouch check the
 * stream and enter a collecting step through Begin. AddPacket accumulates counts and moves to
 * AwaitTouch or Done once FPackets packets are in. Watch and Cancel drop back to Idle with the
 * results cleared, while a refused start leaves every field unchanged.
 */
#include "scope/SnrMeasurement.h"

#include <cmath>

QString TSnrMeasurement::CheckStream(std::span<const int> Channels, const TStreamState &State)
{
    // The checks run in order and only the first failing one is reported; e.g. with streaming
    // stopped and CH3 off, only the stopped stream is reported.
    if (!State.Streaming)
        return QStringLiteral("Start streaming before measuring the SNR!");
    if (!State.CountsStreamed)
        return QStringLiteral("Count Samples are not streamed: no channel has counts in the stream!");
    for (int ch : Channels)
        if (!State.ChannelOn[size_t(ch)])
            return QStringLiteral("CH%1 has no counts in the stream: the channel is switched off!").arg(ch);
    return {};
}

QString TSnrMeasurement::StartNoise(const std::vector<int> &Channels, int Packets, bool PerChannel,
                                    const TStreamState &State)
{
    if (FStep == TStep::Noise || FStep == TStep::Touch)
        return QStringLiteral("A measurement is running!");
    // Out-of-range channel numbers are dropped, so {1, 7, 3} becomes {1, 3}.
    std::vector<int> chosen;
    for (int ch : Channels)
        if (ch >= 0 && ch < ChannelCount)
            chosen.push_back(ch);
    if (chosen.empty())
        return QStringLiteral("No channel chosen for the SNR measurement!");
    if (Packets < 1)
        return QStringLiteral("The number of packets must be at least 1!");
    // Every refusal returns before anything is changed, so the previous results survive.
    if (const QString refused = CheckStream(chosen, State); !refused.isEmpty())
        return refused;
    FChannels = chosen;
    FPackets = Packets;
    FPerChannel = PerChannel;
    FTouchIndex = 0;
    FResults.clear();
    for (int ch : FChannels) {
        TChannelResult r;
        r.Channel = ch;
        FResults.push_back(r);
    }
    Begin(TStep::Noise);
    return {};
}

QString TSnrMeasurement::StartTouch(const TStreamState &State)
{
    if (FStep != TStep::AwaitTouch)
        return QStringLiteral("Measure the noise first!");
    if (const QString refused = CheckStream(StepChannels(), State); !refused.isEmpty())
        return refused;
    Begin(TStep::Touch);
    return {};
}

// Each step starts with empty statistics, so step 2's mean comes only from its own packets.
void TSnrMeasurement::Begin(TStep Step)
{
    FStep = Step;
    FCollected = 0;
    FAcc = {};
}

std::span<const int> TSnrMeasurement::StepChannels() const
{
    // When channels are touched one at a time and step 1 is over, the span covers just the Channel
    // field of the current result; it stays valid only while FResults is unchanged.
    if (FPerChannel && FStep != TStep::Noise && FTouchIndex < FResults.size())
        return {&FResults[FTouchIndex].Channel, 1};
    return FChannels;
}

int TSnrMeasurement::TouchChannel() const
{
    return FPerChannel && FTouchIndex < FResults.size() ? FResults[FTouchIndex].Channel : -1;
}

bool TSnrMeasurement::AddPacket(const std::array<int32_t, ChannelCount> &Counts)
{
    if (FStep != TStep::Noise && FStep != TStep::Touch)
        return false;
    // Every chosen channel is accumulated in every step, even when only one is being touched.
    for (int ch : FChannels)
        FAcc[size_t(ch)].Add(Counts[size_t(ch)]);
    // With 500 packets per step, the 500th call makes FCollected 500 and completes the step.
    if (++FCollected < FPackets)
        return false;

    if (FStep == TStep::Noise) {
        for (TChannelResult &r : FResults) {
            const TTraceStatistics a = FAcc[size_t(r.Channel)].Result();
            r.NoiseMean = a.Mean;
            r.NoisePeakToPeak = a.PeakToPeak();
            // The noise about the quiet mean: its RMS is the counts' standard deviation.
            r.NoiseRMS = a.Std;
        }
        FStep = TStep::AwaitTouch;
        return true;
    }
    for (size_t i = 0; i < FResults.size(); ++i) {
        // When channels are touched one at a time, only the touched channel's result is filled in.
        if (FPerChannel && i != FTouchIndex)
            continue;
        TChannelResult &r = FResults[i];
        r.TouchMean = FAcc[size_t(r.Channel)].Result().Mean;
        // A finger lowers the counts of some sensors and raises others': the size counts.
        r.Signal = std::fabs(r.TouchMean - r.NoiseMean);
        r.Measured = true;
    }
    // With three channels touched one at a time, FTouchIndex goes to 1, 2 and then 3, and the
    // third step 2 ends in Done.
    if (FPerChannel && ++FTouchIndex < FResults.size())
        FStep = TStep::AwaitTouch;
    else
        FStep = TStep::Done;
    return true;
}

QString TSnrMeasurement::Watch(const TStreamState &State, bool ToolGone)
{
    if (FStep != TStep::Noise && FStep != TStep::Touch)
        return {};
    // Outside Noise and Touch nothing is checked; an unplugged tool fails the step before the
    // reported state is looked at.
    if (ToolGone)
        return Fail(QStringLiteral("The tool was unplugged during the SNR measurement!"));
    if (!State.Streaming)
        return Fail(QStringLiteral("The stream stopped during the SNR measurement!"));
    if (const QString lost = CheckStream(StepChannels(), State); !lost.isEmpty())
        return Fail(lost);
    return {};
}

QString TSnrMeasurement::Fail(const QString &Reason)
{
    // Cancel clears the results, so a failed measurement leaves none behind.
    Cancel();
    return Reason;
}

void TSnrMeasurement::Cancel()
{
    FStep = TStep::Idle;
    FCollected = 0;
    FResults.clear();
}
