#pragma once
// The Hall wheel calibration without windows: the capture of the four Hall channel
// counts while the user turns the wheel, the turn detection, the phase-delay calculation
// with its averaging over runs, the trim value and the ATI target table per trim value.
// The main window owns one and binds its controls to it (TCalibrationActions); chip
// accesses leave through the On... hooks.
//
// Channel naming follows the chip's wheel: Ch1..Ch4 are the Hall channels 2, 3, 4 and 5
// (pair 2/3 is "left", pair 4/5 "right").

#include <array>
#include <cstdint>
#include <functional>

namespace CalMath {
// To the nearest integer, halves to the even neighbour.
double RoundHalfEven(double value);
// ATI base choice (item 0..3) to counts: 75, 100, 150, 200; 0 for anything else.
int AtiBaseValue(int item);
// Trim coefficients of pair 2/3 and pair 4/5 for trim values 1..15 (0 for anything else).
double LeftTrimCoefficient(int trim);
double RightTrimCoefficient(int trim);
// The sample of v[0..count) strictly inside (0.48, 0.51) and closest to 0.5, the earliest
// of equally close ones; -1 when there is none.
int CrossingIndex(const float *v, int count);
// One ATI target in counts, a multiple of 32; false when the formula has no finite value.
bool AtiTarget(double ia, int baseCounts, double trimCoefficient, int maxCounts, int32_t &target);
inline constexpr double RadToDeg = 57.29577951308232;
} // namespace CalMath

enum class TCaptureResult {
    crIdle,        // no capture runs
    crCapturing,   // the sample was taken, the turn goes on
    crCompleted,   // a turn was seen and the calculation succeeded
    crFailedTurn,  // 1000 samples without a complete turn
    crFailedCalc,  // the calculation failed (no crossing, impossible amplitude, bad counts)
};

class TWheelCalibration {
public:
    static constexpr int MaxSamples = 1000;
    static constexpr int TrimCount = 15;
    static constexpr float NoMax = 0.0f;
    static constexpr float NoMin = 65535.0f;

    TWheelCalibration();

    // Clears the calibration in force: no runs, nothing done, extremes at their sentinels.
    void CearCalData();
    // Starts a capture without clearing (runs after the second average with the ones in force).
    void CalCapture();
    // One decoded packet's counts of channels 2..5, while a capture runs.
    TCaptureResult CaptureStep(uint16_t CurChannel1, uint16_t CurChannel2, uint16_t CurChannel3,
                               uint16_t CurChannel4);
    // Turns the FCalIndex captured samples into the calibration; false on failure.
    bool CalCalculations();
    // Capture stopped from outside (Start, tool removed).
    void StopCapture() { FDoCalCapture = false; }
    // The K values from the extremes in force (after a load).
    void ComputeKValues();
    // The manual phase delay in degrees; the sine and cosine stay as they are.
    void SetPhaseDelayDegrees(double Degrees);
    double PhaseDelayDegrees() const { return PhaDelFinal * CalMath::RadToDeg; }

    // The trim value from the low four bits of the chip's internal register 0x13.
    void TakeTrimByte(uint8_t Byte) { TrimValue = Byte & 0x0F; }

    // The Hall bias current estimate of a successful run for the pairs' ATI bases (item
    // indices) and targets (spin values, x32 counts); false when a target or maximum is 0.
    struct TIaEstimate {
        double Left = 0.0;
        double Right = 0.0;
    };
    bool EstimateIa(int Base1Item, int Base2Item, int Target1Spin, int Target2Spin, TIaEstimate &Result) const;

    // Fills LeftTarget and RightTarget for every trim row; false (nothing changed) when
    // MaxCounts is 0 or a target has no finite value.
    bool HallWheelApplicationCalculations(double iaL, double iaR, int BaseCounts, int MaxCounts);
    // The ATI target spin values (x32, at most 63) of the row for TrimValue.
    int LeftTargetSpin(int Trim) const;
    int RightTargetSpin(int Trim) const;

    // ---- State (names as the rest of the program uses them) ----
    std::array<float, MaxSamples> Ch1CalValues{}, Ch2CalValues{}, Ch3CalValues{}, Ch4CalValues{};
    uint16_t PrevCurChannel1 = 0;
    float Ch1CalMax = NoMax, Ch1CalMin = NoMin, Ch2CalMax = NoMax, Ch2CalMin = NoMin;
    float Ch3CalMax = NoMax, Ch3CalMin = NoMin, Ch4CalMax = NoMax, Ch4CalMin = NoMin;
    // Carried only through the calibration file.
    std::array<float, 4> ChCalInvMax{}, ChCalInvMin{};
    float CalAmp1 = 0, CalAmp2 = 0;
    float FCalAmp1 = 0, FCalAmp2 = 0;
    uint16_t FCalIndex = 0;
    bool FDoCalCapture = false;
    int16_t FCalStartVal = 0;
    uint8_t FCalCom = 0;
    bool FCalDone = false;
    int32_t FCalCount = 0;
    int32_t Ch1Ch2Delta = 0, Ch1Ch3Delta = 0, Ch1Ch4Delta = 0;
    bool Ch1Ch2DeltaBool = false, Ch1Ch3DeltaBool = false, Ch1Ch4DeltaBool = false;
    bool PrevCh1Ch2DeltaBool = false, PrevCh1Ch3DeltaBool = false, PrevCh1Ch4DeltaBool = false;
    int32_t Ch1Ch2DeltaCounter = 0, Ch1Ch3DeltaCounter = 0, Ch1Ch4DeltaCounter = 0;
    // Extremes and K values in force, channel k at index k-1 (FCh1CalMax .. FCh4CalMax).
    std::array<float, 4> FChCalMax{}, FChCalMin{}, FChCalKVal{};
    float PhaDel1 = 0, PhaDel2 = 0, PhaDelFinal = 0;
    float PhaDelFinalSin = 0, PhaDelFinalCos = 0;
    std::array<int32_t, TrimCount + 1> LeftTarget{}, RightTarget{};  // rows 1..15
    int32_t TrimValue = 0;

    // ---- Hooks ----
    // Write the sine and cosine bytes to the chip; its result does not change the outcome.
    std::function<void()> OnWriteHallSinCos;
    // A capture starts: the wheel filter starts again without a previous angle.
    std::function<void()> OnResetWheelFilter;

private:
    std::array<float *, 4> Values();
    std::array<float *, 4> RunMax();
    std::array<float *, 4> RunMin();
};
