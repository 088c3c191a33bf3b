#pragma once
// The signal-to-noise measurement of the chip's count channels, without a window. Step 1
// collects a number of packets with nothing near the sensors and takes, per channel, the
// mean count and the noise (peak-to-peak and RMS about the mean); step 2 collects as many
// packets with a finger on the sensor, all chosen channels together or one channel after
// the other, and takes the signal as the distance of their mean from step 1's. The SNR is
// the signal over the noise peak-to-peak. Fed by the decoded packets; told when the
// stream ends. Every refusal and failure comes back as a text for the user.

#include "scope/ScopeStatistics.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class TSnrMeasurement {
public:
    static constexpr int ChannelCount = 6;
    static constexpr int DefaultPackets = 500;
    static constexpr double DefaultLimit = 5.0;
    static constexpr const char *NoNoiseText = "no noise seen: SNR not defined";

    enum class TStep {
        Idle,       // nothing measured yet, or a measurement failed or was cancelled
        Noise,      // step 1 collects
        AwaitTouch, // step 1 done; step 2 (of the channel TouchChannel) waits for the user
        Touch,      // step 2 collects
        Done,       // the results are complete
    };

    // What the stream carries now.
    struct TStreamState {
        bool Streaming = false;
        bool CountsStreamed = false;                 // the count block is in the packets
        std::array<bool, ChannelCount> ChannelOn{};  // the channel is switched on
    };

    struct TChannelResult {
        int Channel = 0;
        double NoiseMean = 0;
        double NoisePeakToPeak = 0;
        double NoiseRMS = 0;
        double TouchMean = 0;
        double Signal = 0;       // |touch mean - noise mean|
        bool Measured = false;   // step 2 has been done for this channel
        bool SnrDefined() const { return NoisePeakToPeak > 0; }
        double Snr() const { return SnrDefined() ? Signal / NoisePeakToPeak : 0.0; }
        // PASS when the SNR is defined and reaches the limit.
        bool Passes(double Limit) const { return Measured && SnrDefined() && Snr() >= Limit; }
    };

    // Step 1 on these channels (0..5), Packets per step. Returns the refusal, empty when
    // the step started.
    QString StartNoise(const std::vector<int> &Channels, int Packets, bool PerChannel, const TStreamState &State);
    // Step 2 (of the next channel, one channel at a time). Empty when it started.
    QString StartTouch(const TStreamState &State);
    // One decoded packet's counts of channels 0..5. True when it completed a step.
    bool AddPacket(const std::array<int32_t, ChannelCount> &Counts);
    // The stream as it is now (ToolGone: the streaming tool was unplugged). While a step
    // collects, a stream that ended or no longer carries a chosen channel's counts fails
    // the measurement and the reason comes back; otherwise empty.
    QString Watch(const TStreamState &State, bool ToolGone = false);
    void Cancel();

    TStep Step() const { return FStep; }
    int Collected() const { return FCollected; }
    int Packets() const { return FPackets; }
    bool PerChannel() const { return FPerChannel; }
    // The channel step 2 is for when it runs one channel at a time, else -1.
    int TouchChannel() const;
    const std::vector<TChannelResult> &Results() const { return FResults; }

private:
    static QString CheckStream(std::span<const int> Channels, const TStreamState &State);
    // The channels the step running or next reads: all chosen for the noise, the one to
    // touch when they are touched one at a time.
    std::span<const int> StepChannels() const;
    QString Fail(const QString &Reason);
    void Begin(TStep Step);

    TStep FStep = TStep::Idle;
    int FPackets = DefaultPackets;
    int FCollected = 0;
    bool FPerChannel = false;
    size_t FTouchIndex = 0; // the result step 2 is at, one channel at a time
    std::vector<int> FChannels;
    std::vector<TChannelResult> FResults;
    std::array<TRunningStatistics, ChannelCount> FAcc{};
};
