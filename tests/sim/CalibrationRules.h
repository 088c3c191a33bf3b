#pragma once
// The wheel calibration's capture and calculation rules for a first run, applied to the
// counts of channels 2..5 from streamed packets, so the simulator's Hall signals can be
// checked against what the program will compute from them.

#include <array>
#include <cstdint>

class CalibrationRules {
public:
    enum class Outcome { Capturing, Done, FailedCapture, FailedCalculation };
    static constexpr int MaxSamples = 1000;

    void Start();
    // One packet's counts of channels 2, 3, 4 and 5.
    Outcome Capture(uint16_t ch2, uint16_t ch3, uint16_t ch4, uint16_t ch5);

    int Samples() const { return FIndex; }
    float PhaseDelayDegrees() const { return FPhase * 57.29577951308232f; }
    uint8_t SinByte() const { return FSinByte; }
    uint8_t CosByte() const { return FCosByte; }

private:
    bool Calculate();

    std::array<std::array<float, MaxSamples>, 4> FValues{};
    int FIndex = 0;
    int FState = 0;
    uint16_t FPrevCh2 = 0;
    std::array<bool, 3> FPrevFlags{};
    std::array<int, 3> FCounters{};
    float FPhase = 0.0f;
    uint8_t FSinByte = 0;
    uint8_t FCosByte = 0;
};
