/*
 * Holds the wheel calibration's arithmetic and state. CalCapture resets the run and raises
 * FDoCalCapture; CaptureStep then stores each packet's four counts and counts sign changes of
 * channel 1's differences to the others until a full turn is seen, and CalCalculations folds that
 * run's extremes into the ones in force, normalises the samples, takes the amplitudes at the 0.5
 * crossings of channels 3 and 4, and derives the phase delay, its scaled sine and cosine, and the
 * K values. Separately, the trim value picks coefficient rows: EstimateIa solves the ATI target
 * formula for the bias current, and HallWheelApplicationCalculations fills both target tables that
 * LeftTargetSpin and RightTargetSpin read.
 */
#include "calibration/WheelCalibration.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdlib>

namespace CalMath {

namespace {
// Index 0 is unused: trim values run from 1 to 15.
constexpr double kLeftTrim[16] = {0,      10.516, 12.878, 15.24,  17.602, 19.964, 10.516, 12.878,
                                  15.24,  17.602, 19.964, 10.516, 12.878, 15.24,  17.602, 19.964};
constexpr double kRightTrim[16] = {0,      8.9,    10.899, 12.898, 14.897, 16.896, 10.208, 12.5,
                                   14.793, 17.086, 19.379, 11.966, 14.654, 17.342, 20.03,  22.717};
} // namespace

double RoundHalfEven(double value)
{
    // nearbyint follows the rounding mode, which is to nearest, ties to even, unless
    // someone changed it; say so rather than rely on it.
    const int mode = std::fegetround();
    // The caller's mode is restored afterwards; under this mode 2.5 gives 2 and 3.5 gives 4.
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(mode);
    return r;
}

int AtiBaseValue(int item)
{
    constexpr int kBase[4] = {75, 100, 150, 200};
    // Any item outside 0..3 gives 0.
    return item >= 0 && item < 4 ? kBase[item] : 0;
}

double LeftTrimCoefficient(int trim) { return trim >= 1 && trim <= 15 ? kLeftTrim[trim] : 0.0; }
double RightTrimCoefficient(int trim) { return trim >= 1 && trim <= 15 ? kRightTrim[trim] : 0.0; }

int CrossingIndex(const float *v, int count)
{
    // Compared as stored (single precision), so a value stored as 0.48 or 0.51 is out.
    float best = 0.1f;
    int index = -1;
    for (int i = 0; i < count; ++i) {
        const float x = v[i];
        if (x > 0.48f && x < 0.51f && std::fabs(x - 0.5f) < best) {
            best = std::fabs(x - 0.5f);
            index = i;
        }
    }
    return index;
}

bool AtiTarget(double ia, int baseCounts, double trimCoefficient, int maxCounts, int32_t &target)
{
    if (maxCounts == 0 || baseCounts == 0 || trimCoefficient == 0.0)
        return false;
    // With ia 0 and maxCounts 1000 counts is 1000; with ia 1, base 100, coefficient 10 it is 1 /
    // (0.001 + 0.001) = 500.
    const double counts = 1.0 / (1.0 / maxCounts + ia / (baseCounts * trimCoefficient));
    // 500 / 32 = 15.625 rounds to 16, giving 512; 1000 gives 31.25, rounded to 31, giving 992.
    const double t = RoundHalfEven(counts / 32.0) * 32.0;
    // A zero denominator gives an infinite count, and the range test keeps the int32 conversion
    // within range.
    if (!std::isfinite(t) || std::fabs(t) > 2147483647.0)
        return false;
    target = int32_t(t);
    return true;
}

} // namespace CalMath

TWheelCalibration::TWheelCalibration()
{
    // The in-force extremes start at their sentinels.
    CearCalData();
}

std::array<float *, 4> TWheelCalibration::Values()
{
    // Pointer views let the calculation loop over channels by index; index k is channel k+1.
    return {Ch1CalValues.data(), Ch2CalValues.data(), Ch3CalValues.data(), Ch4CalValues.data()};
}

std::array<float *, 4> TWheelCalibration::RunMax() { return {&Ch1CalMax, &Ch2CalMax, &Ch3CalMax, &Ch4CalMax}; }
std::array<float *, 4> TWheelCalibration::RunMin() { return {&Ch1CalMin, &Ch2CalMin, &Ch3CalMin, &Ch4CalMin}; }

void TWheelCalibration::CearCalData()
{
    FCalCount = 0;
    FCalDone = false;
    FChCalMax.fill(NoMax);
    FChCalMin.fill(NoMin);
}

void TWheelCalibration::CalCapture()
{
    // Only the run's state is reset; FChCalMax and FChCalMin stay so later runs can average with
    // them.
    FCalStartVal = 0;
    FCalCom = 0;
    FCalIndex = 0;
    FCalDone = false;
    if (OnResetWheelFilter)
        OnResetWheelFilter();
    // 0 lies below and 65535 at the top of any 16-bit count, so the first sample replaces both.
    for (float *m : RunMax())
        *m = NoMax;
    for (float *m : RunMin())
        *m = NoMin;
    FDoCalCapture = true;
}

TCaptureResult TWheelCalibration::CaptureStep(uint16_t CurChannel1, uint16_t CurChannel2, uint16_t CurChannel3,
                                              uint16_t CurChannel4)
{
    if (!FDoCalCapture)
        return TCaptureResult::crIdle;
    // Stored before any gate, so every packet counts toward the 1000-sample limit.
    Ch1CalValues[FCalIndex] = CurChannel1;
    Ch2CalValues[FCalIndex] = CurChannel2;
    Ch3CalValues[FCalIndex] = CurChannel3;
    Ch4CalValues[FCalIndex] = CurChannel4;
    ++FCalIndex;
    // After the sample at index 999 FCalIndex becomes 1000 and the capture ends without a
    // calculation.
    if (FCalIndex > MaxSamples - 1) {
        FDoCalCapture = false;
        return TCaptureResult::crFailedTurn;
    }

    // Only packets in which channel 2 moved by more than 100 counts take part in the
    // turn detection.
    if (std::abs(int(CurChannel1) - int(PrevCurChannel1)) <= 100)
        return TCaptureResult::crCapturing;
    PrevCurChannel1 = CurChannel1;
    // Signed 32-bit, so differences of unsigned counts do not wrap.
    Ch1Ch2Delta = int32_t(CurChannel1) - CurChannel2;
    Ch1Ch3Delta = int32_t(CurChannel1) - CurChannel3;
    Ch1Ch4Delta = int32_t(CurChannel1) - CurChannel4;
    Ch1Ch2DeltaBool = Ch1Ch2Delta >= 0;
    Ch1Ch3DeltaBool = Ch1Ch3Delta >= 0;
    Ch1Ch4DeltaBool = Ch1Ch4Delta >= 0;

    // A full turn makes each of the three differences change sign at least four times.
    switch (FCalCom) {
    // The first accepted packet only seeds the previous signs; there is nothing yet to compare.
    case 0:
        Ch1Ch2DeltaCounter = Ch1Ch3DeltaCounter = Ch1Ch4DeltaCounter = 0;
        FCalCom = 1;
        break;
    case 1:
        // Each comparison adds 0 or 1.
        Ch1Ch2DeltaCounter += Ch1Ch2DeltaBool != PrevCh1Ch2DeltaBool;
        Ch1Ch3DeltaCounter += Ch1Ch3DeltaBool != PrevCh1Ch3DeltaBool;
        Ch1Ch4DeltaCounter += Ch1Ch4DeltaBool != PrevCh1Ch4DeltaBool;
        if (Ch1Ch2DeltaCounter >= 4 && Ch1Ch3DeltaCounter >= 4 && Ch1Ch4DeltaCounter >= 4)
            FCalCom = 2;
        break;
    // State 2 is reached on the accepted packet after all three counters reach 4; its sample is
    // already stored.
    default:
        FDoCalCapture = false;
        return CalCalculations() ? TCaptureResult::crCompleted : TCaptureResult::crFailedCalc;
    }
    PrevCh1Ch2DeltaBool = Ch1Ch2DeltaBool;
    PrevCh1Ch3DeltaBool = Ch1Ch3DeltaBool;
    PrevCh1Ch4DeltaBool = Ch1Ch4DeltaBool;
    return TCaptureResult::crCapturing;
}

bool TWheelCalibration::CalCalculations()
{
    const std::array<float *, 4> values = Values();
    const std::array<float *, 4> runMax = RunMax();
    const std::array<float *, 4> runMin = RunMin();
    // n includes every stored sample, accepted or not.
    const int n = FCalIndex;
    const bool firstRuns = FCalCount == 0 || FCalCount == 1;

    for (size_t k = 0; k < 4; ++k) {
        for (int i = 0; i < n; ++i) {
            *runMax[k] = std::max(*runMax[k], values[k][i]);
            *runMin[k] = std::min(*runMin[k], values[k][i]);
        }
        if (firstRuns) {
            FChCalMax[k] = *runMax[k];
            FChCalMin[k] = *runMin[k];
        } else {
            // Averaged in double: 3000 in force and 3100 from this run give 3050.
            FChCalMax[k] = float((double(FChCalMax[k]) + *runMax[k]) / 2);
            FChCalMin[k] = float((double(FChCalMin[k]) + *runMin[k]) / 2);
        }
    }

    // Normalise: a sample at the maximum becomes 0, one at the minimum 1. A zero count or
    // a channel that never moved has no normal form.
    for (size_t k = 0; k < 4; ++k) {
        const double max = FChCalMax[k], min = FChCalMin[k];
        if (min == 0.0 || max == min)
            return false;
        const double span = (max - min) / min;
        for (int i = 0; i < n; ++i) {
            const double x = values[k][i];
            if (x == 0.0)
                return false;
            // With max 200 and min 100 the span is 1; x = 200 gives 0, x = 100 gives 1, x = 150
            // gives 50 / 150 = 0.333.
            values[k][i] = float(((max - x) / x) / span);
        }
    }

    const int i3 = CalMath::CrossingIndex(Ch3CalValues.data(), n);
    const int i4 = CalMath::CrossingIndex(Ch4CalValues.data(), n);
    if (i3 < 0 || i4 < 0)
        return false;
    // The amplitude is how far channel 1 (or 2) is from channel 3 (or 4) at that channel's
    // crossing sample.
    const float a1 = std::fabs(Ch3CalValues[size_t(i3)] - Ch1CalValues[size_t(i3)]);
    const float a2 = std::fabs(Ch4CalValues[size_t(i4)] - Ch2CalValues[size_t(i4)]);
    if (firstRuns) {
        FCalAmp1 = a1;
        FCalAmp2 = a2;
    } else {
        CalAmp1 = a1;
        CalAmp2 = a2;
        FCalAmp1 = float((double(FCalAmp1) + a1) / 2);
        FCalAmp2 = float((double(FCalAmp2) + a2) / 2);
    }

    // The amplitudes are absolute values, so only the upper bound of asin's domain needs checking.
    if (2.0 * FCalAmp1 > 1.0 || 2.0 * FCalAmp2 > 1.0)
        return false;
    // In radians: an amplitude of 0.25 gives asin(0.5) = 0.5236, 30 degrees.
    PhaDel1 = float(std::asin(2.0 * FCalAmp1));
    PhaDel2 = float(std::asin(2.0 * FCalAmp2));
    PhaDelFinal = float((double(PhaDel1) + PhaDel2) / 2);
    // At 30 degrees the sine byte value is 127.5 and the cosine 220.8.
    PhaDelFinalSin = float(std::sin(double(PhaDelFinal)) * 255);
    PhaDelFinalCos = float(std::cos(double(PhaDelFinal)) * 255);

    for (size_t k = 0; k < 4; ++k) {
        // The widened extremes feed the K values and are what the next run averages with.
        FChCalMax[k] += 100.0f;
        FChCalMin[k] -= 100.0f;
    }
    ComputeKValues();
    if (OnWriteHallSinCos)
        OnWriteHallSinCos();
    return true;
}

void TWheelCalibration::ComputeKValues()
{
    for (size_t k = 0; k < 4; ++k)
        FChCalKVal[k] = float((double(FChCalMax[k]) - FChCalMin[k]) / FChCalMin[k] * 255);
}

void TWheelCalibration::SetPhaseDelayDegrees(double Degrees)
{
    PhaDelFinal = float(Degrees / CalMath::RadToDeg);
}

bool TWheelCalibration::EstimateIa(int Base1Item, int Base2Item, int Target1Spin, int Target2Spin,
                                   TIaEstimate &Result) const
{
    // Spin values are x32: spin 20 is 640 counts.
    const double t1 = Target1Spin * 32.0, t2 = Target2Spin * 32.0;
    // Uses the latest run's maxima, with each pair's average rounded.
    const double m12 = CalMath::RoundHalfEven((double(Ch1CalMax) + Ch2CalMax) / 2);
    const double m34 = CalMath::RoundHalfEven((double(Ch3CalMax) + Ch4CalMax) / 2);
    if (t1 == 0.0 || t2 == 0.0 || m12 == 0.0 || m34 == 0.0)
        return false;
    // AtiTarget's formula solved for ia: base * coefficient * (1/target - 1/max), with the pair's
    // run maximum in place of MaxCounts.
    Result.Left = CalMath::AtiBaseValue(Base1Item) * CalMath::LeftTrimCoefficient(TrimValue) * (1 / t1 - 1 / m12);
    Result.Right = CalMath::AtiBaseValue(Base2Item) * CalMath::RightTrimCoefficient(TrimValue) * (1 / t2 - 1 / m34);
    return true;
}

bool TWheelCalibration::HallWheelApplicationCalculations(double iaL, double iaR, int BaseCounts, int MaxCounts)
{
    // Filled in locals so a failing row leaves both tables untouched; row 0 stays 0.
    std::array<int32_t, TrimCount + 1> left{}, right{};
    for (int i = 1; i <= TrimCount; ++i) {
        if (!CalMath::AtiTarget(iaL, BaseCounts, CalMath::LeftTrimCoefficient(i), MaxCounts, left[size_t(i)])
            || !CalMath::AtiTarget(iaR, BaseCounts, CalMath::RightTrimCoefficient(i), MaxCounts, right[size_t(i)]))
            return false;
    }
    LeftTarget = left;
    RightTarget = right;
    return true;
}

namespace {
int TargetSpin(int32_t target)
{
    // The field holds 0..63 (x32 counts).
    return int(std::clamp(CalMath::RoundHalfEven(target / 32.0), 0.0, 63.0));
}
} // namespace

int TWheelCalibration::LeftTargetSpin(int Trim) const
{
    // Trim 0 or above 15 gives 0.
    return Trim >= 1 && Trim <= TrimCount ? TargetSpin(LeftTarget[size_t(Trim)]) : 0;
}

int TWheelCalibration::RightTargetSpin(int Trim) const
{
    return Trim >= 1 && Trim <= TrimCount ? TargetSpin(RightTarget[size_t(Trim)]) : 0;
}
