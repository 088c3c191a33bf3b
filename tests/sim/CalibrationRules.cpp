/*
 * Reproduces the wheel calibration's capture and calculation on channels 2..5 of streamed packets.
 * Start resets the sample index, state and phase, but not the last channel-2 value. Each Capture
 * stores a sample, then only acts when channel 2 has moved by more than 100 counts. It counts sign
 * changes of channel 2 minus channels 3, 4 and 5, and once each has changed four times, the next
 * movement sample runs Calculate. Calculate turns the stored samples into a phase and its sin and
 * cos bytes.
 */
#include "sim/CalibrationRules.h"

#include <cmath>
#include <cstdlib>

void CalibrationRules::Start()
{
    FIndex = 0;
    FState = 0;
    FPhase = 0.0f;
}

CalibrationRules::Outcome CalibrationRules::Capture(uint16_t ch2, uint16_t ch3, uint16_t ch4, uint16_t ch5)
{
    const uint16_t now[4] = {ch2, ch3, ch4, ch5};
    // Every packet is stored, moving or not, so Calculate normalises over all FIndex samples.
    for (int k = 0; k < 4; ++k)
        FValues[size_t(k)][size_t(FIndex)] = now[k];
    ++FIndex;
    // The 1000th sample is stored at index 999 and then fails the capture.
    if (FIndex > MaxSamples - 1)
        return Outcome::FailedCapture;

    // Movement samples only: channel 2 moved more than 100 counts since the last one.
    if (std::abs(int(ch2) - int(FPrevCh2)) <= 100)
        return Outcome::Capturing;
    FPrevCh2 = ch2;
    const std::array<bool, 3> flags = {int(ch2) - int(ch3) >= 0, int(ch2) - int(ch4) >= 0, int(ch2) - int(ch5) >= 0};

    // A turn is seen when every difference has changed sign four times; the next
    // movement sample ends the capture.
    switch (FState) {
    case 0:
        FPrevFlags = flags;
        FCounters = {0, 0, 0};
        FState = 1;
        return Outcome::Capturing;
    case 1:
        for (int k = 0; k < 3; ++k)
            if (flags[size_t(k)] != FPrevFlags[size_t(k)])
                ++FCounters[size_t(k)];
        if (FCounters[0] >= 4 && FCounters[1] >= 4 && FCounters[2] >= 4)
            FState = 2;
        FPrevFlags = flags;
        return Outcome::Capturing;
    default:
        return Calculate() ? Outcome::Done : Outcome::FailedCalculation;
    }
}

bool CalibrationRules::Calculate()
{
    // Normalise each channel between its extremes: the maximum becomes 0, the minimum 1.
    for (auto &channel : FValues) {
        float max = 0.0f;
        float min = 65535.0f;
        for (int i = 0; i < FIndex; ++i) {
            max = std::max(max, channel[size_t(i)]);
            min = std::min(min, channel[size_t(i)]);
        }
        for (int i = 0; i < FIndex; ++i) {
            const float x = channel[size_t(i)];
            // For example, with max 1000 and min 800: a sample of 1000 becomes 0, and 800 becomes
            // (200/800)/(200/800) = 1.
            channel[size_t(i)] = ((max - x) / x) / ((max - min) / min);
        }
    }
    // The sample of channels 4 and 5 closest to the middle, strictly inside (0.48, 0.51).
    auto crossing = [this](const std::array<float, MaxSamples> &v) {
        float best = 0.1f;
        int index = -1;
        for (int i = 0; i < FIndex; ++i) {
            const float x = v[size_t(i)];
            if (x > 0.48f && x < 0.51f && std::fabs(x - 0.5f) < best) {
                best = std::fabs(x - 0.5f);
                index = i;
            }
        }
        return index;
    };
    const int i4 = crossing(FValues[2]);
    const int i5 = crossing(FValues[3]);
    if (i4 < 0 || i5 < 0)
        return false;
    const float a1 = std::fabs(FValues[2][size_t(i4)] - FValues[0][size_t(i4)]);
    const float a2 = std::fabs(FValues[3][size_t(i5)] - FValues[1][size_t(i5)]);
    // asin only accepts arguments up to 1, so either difference above 0.5 fails the calculation.
    if (2 * a1 > 1.0f || 2 * a2 > 1.0f)
        return false;
    // This is the mean of the two estimates, in radians. For example, a1 = a2 = 0.25 gives
    // asin(0.5), which is 30°.
    FPhase = (std::asin(2 * a1) + std::asin(2 * a2)) / 2;
    // The value is truncated, not rounded: sin 30° × 255 = 127.5 gives 127.
    FSinByte = uint8_t(int(std::sin(FPhase) * 255));
    FCosByte = uint8_t(int(std::cos(FPhase) * 255));
    return true;
}
