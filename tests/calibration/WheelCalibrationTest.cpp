// The calibration maths: capture and turn detection on a modelled wheel, the crossing
// search, the phase from the amplitudes, averaging over runs, the trim table.

#include "WheelTurn.h"
#include "calibration/WheelCalibration.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Feeds the wheel's packets to CaptureStep until it reports anything other than crCapturing, and
// counts the packets, the last one included.
TCaptureResult Turn(TWheelCalibration &cal, WheelTurn &wheel, int *packets = nullptr)
{
    TCaptureResult r = TCaptureResult::crCapturing;
    int n = 0;
    while (r == TCaptureResult::crCapturing) {
        const auto c = wheel.Next();
        r = cal.CaptureStep(c[0], c[1], c[2], c[3]);
        ++n;
    }
    if (packets)
        *packets = n;
    return r;
}

// ---- Capture --------------------------------------------------------------------------

class PhaseRecovery : public ::testing::TestWithParam<double> {};

TEST_P(PhaseRecovery, TwoTurnsGiveThePhaseDelayAndItsBytes)
{
    TWheelCalibration cal;
    int writes = 0;
    cal.OnWriteHallSinCos = [&] { ++writes; };
    WheelTurn wheel;
    wheel.PhaseDegrees = GetParam();
    // Starting at 17 degrees keeps the turn from beginning on a zero of the sine.
    wheel.Angle = 17.0;
    cal.CalCapture();
    int packets = 0;
    ASSERT_EQ(Turn(cal, wheel, &packets), TCaptureResult::crCompleted);
    EXPECT_FALSE(cal.FDoCalCapture);
    EXPECT_NEAR(cal.PhaseDelayDegrees(), GetParam(), 1.0);
    // At 2 degrees per packet this means fewer than 540 packets were needed.
    EXPECT_LT(packets * wheel.StepDegrees, 3 * 360.0) << "about two turns";
    EXPECT_EQ(writes, 1);
    const double p = GetParam() / CalMath::RadToDeg;
    // The bytes are 255 x sin(p) and 255 x cos(p); for 30 degrees about 127.5 and 220.8, allowed
    // within 4 counts.
    EXPECT_NEAR(cal.PhaDelFinalSin, 255 * std::sin(p), 4.0);
    EXPECT_NEAR(cal.PhaDelFinalCos, 255 * std::cos(p), 4.0);
    // Extremes in force carry the margin; K values follow from them.
    EXPECT_FLOAT_EQ(cal.FChCalMax[0], cal.Ch1CalMax + 100);
    EXPECT_FLOAT_EQ(cal.FChCalMin[3], cal.Ch4CalMin - 100);
    EXPECT_FLOAT_EQ(cal.FChCalKVal[2], (cal.FChCalMax[2] - cal.FChCalMin[2]) / cal.FChCalMin[2] * 255);
}

INSTANTIATE_TEST_SUITE_P(Delays, PhaseRecovery, ::testing::Values(20.0, 30.0, 45.0),
                         [](const auto &info) { return "Degrees" + std::to_string(int(info.param)); });

TEST(Capture, AWheelTooSlowToMoveChannel2By100FailsAfter1000Samples)
{
    TWheelCalibration cal;
    cal.CalCapture();
    WheelTurn wheel;
    wheel.StepDegrees = 0.05;  // a few counts per packet, never 100 between packets
    int packets = 0;
    EXPECT_EQ(Turn(cal, wheel, &packets), TCaptureResult::crFailedTurn);
    // The capture gives up after exactly 1000 packets, and FCalIndex shows all 1000 were stored.
    EXPECT_EQ(packets, 1000);
    EXPECT_EQ(cal.FCalIndex, 1000);
    EXPECT_FALSE(cal.FDoCalCapture);
    // Once capture has stopped, further packets are ignored and report crIdle.
    EXPECT_EQ(cal.CaptureStep(1, 2, 3, 4), TCaptureResult::crIdle);
}

TEST(Capture, StartingAgainForgetsTheLastRunButNotTheMovementReference)
{
    TWheelCalibration cal;
    int resets = 0;
    cal.OnResetWheelFilter = [&] { ++resets; };
    cal.CalCapture();
    cal.CaptureStep(5000, 1, 1, 1);
    cal.CalCapture();
    // Each CalCapture resets the wheel filter, so two starts give two resets.
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(cal.FCalIndex, 0);
    EXPECT_EQ(cal.FCalCom, 0);
    EXPECT_EQ(cal.Ch1CalMax, TWheelCalibration::NoMax);
    // The channel 1 value of the last packet stays as the reference for the next movement check.
    EXPECT_EQ(cal.PrevCurChannel1, 5000);
}

// ---- Calculation on prepared samples -------------------------------------------------------

// Channel values 100 and 300 make x' = (300 - x) / (2x): 300 -> 0, 150 -> 0.5, 100 -> 1.
struct Samples {
    float ch1, ch3;  // sample 2 of channels 2/3 (ch1, ch2) and 4/5 (ch3, ch4)
};

// Sets the object up as if a three-sample capture had just ended: samples 0 and 1 are 100 and 300
// on every channel, giving the extremes, and sample 2 carries the test values.
void Prepare(TWheelCalibration &cal, Samples s)
{
    cal.CalCapture();
    // CalCapture clears the previous run; clearing the flag afterwards leaves the object as a
    // finished capture would.
    cal.FDoCalCapture = false;
    for (auto *v : {&cal.Ch1CalValues, &cal.Ch2CalValues, &cal.Ch3CalValues, &cal.Ch4CalValues}) {
        (*v)[0] = 100;
        (*v)[1] = 300;
    }
    cal.Ch1CalValues[2] = cal.Ch2CalValues[2] = s.ch1;
    cal.Ch3CalValues[2] = cal.Ch4CalValues[2] = s.ch3;
    cal.FCalIndex = 3;
}

TEST(Calculation, AmplitudesOfHalfAndZeroGiveNinetyAndZeroDegrees)
{
    struct Case {
        Samples s;
        double degrees;
        uint8_t sinByte, cosByte;
    };
    for (const Case c : {Case{{300, 150}, 90.0, 255, 0}, Case{{150, 150}, 0.0, 0, 255}}) {
        TWheelCalibration cal;
        Prepare(cal, c.s);
        ASSERT_TRUE(cal.CalCalculations());
        EXPECT_NEAR(cal.PhaseDelayDegrees(), c.degrees, 1e-4);
        // The register takes the value truncated towards zero.
        EXPECT_EQ(uint8_t(int(cal.PhaDelFinalSin)), c.sinByte);
        EXPECT_EQ(uint8_t(int(cal.PhaDelFinalCos)), c.cosByte);
    }
}

TEST(Calculation, FailsWithoutACrossingOrWithAnImpossibleAmplitude)
{
    TWheelCalibration noCrossing;
    // 300 maps to x' = 0 on both pairs, so no value lies near 0.5 for the crossing search.
    Prepare(noCrossing, {300, 300});
    EXPECT_FALSE(noCrossing.CalCalculations());

    // Third run: the amplitude is averaged with 0.9 in force, 2 x 0.7 has no arcsine.
    TWheelCalibration averaged;
    Prepare(averaged, {300, 150});
    // FCalCount 2 makes this the third run: (0.9 + 0.5) / 2 = 0.7.
    averaged.FCalCount = 2;
    averaged.FCalAmp1 = averaged.FCalAmp2 = 0.9f;
    averaged.FChCalMax.fill(300);
    averaged.FChCalMin.fill(100);
    EXPECT_FALSE(averaged.CalCalculations());
    EXPECT_FLOAT_EQ(averaged.CalAmp1, 0.5f);
    EXPECT_FLOAT_EQ(averaged.FCalAmp1, 0.7f) << "what was computed before the arcsine stays";

    TWheelCalibration zeroCount;
    // A sample of 0 puts a zero denominator into x' = (300 - x) / (2x).
    Prepare(zeroCount, {0, 150});
    EXPECT_FALSE(zeroCount.CalCalculations());
}

TEST(Calculation, LaterRunsAverageWithTheExtremesInForceIncludingTheirMargin)
{
    TWheelCalibration cal;
    Prepare(cal, {300, 150});
    cal.FCalCount = 2;
    cal.FChCalMax.fill(400);  // 300 + 100 of an earlier run
    cal.FChCalMin.fill(0);    // 100 - 100
    cal.FCalAmp1 = cal.FCalAmp2 = 0.25f;
    // In force: max (400 + 300) / 2 = 350, min (0 + 100) / 2 = 50.
    ASSERT_FALSE(cal.CalCalculations()) << "no crossing with these extremes";
    EXPECT_FLOAT_EQ(cal.FChCalMax[0], 350);
    EXPECT_FLOAT_EQ(cal.FChCalMin[0], 50);

    // The second run still replaces.
    TWheelCalibration second;
    Prepare(second, {300, 150});
    // With FCalCount 1 the earlier extremes are replaced, not averaged: the maximum becomes 300
    // plus the margin and the amplitude is this run's 0.5.
    second.FCalCount = 1;
    second.FChCalMax.fill(400);
    second.FCalAmp1 = 0.1f;
    ASSERT_TRUE(second.CalCalculations());
    EXPECT_FLOAT_EQ(second.FChCalMax[0], 300 + 100);
    EXPECT_FLOAT_EQ(second.FCalAmp1, 0.5f);
}

// ---- Crossing search ------------------------------------------------------------------------

TEST(Crossing, OpenIntervalClosestToHalfEarliestOfEqualOnes)
{
    struct Case {
        const char *what;
        std::vector<float> v;
        int index;
    };
    // 1/128 is a power of two, so both values lie exactly the same float distance from 0.5 and the
    // tie is real.
    const float below = 0.5f - 1.0f / 128, above = 0.5f + 1.0f / 128;  // exactly as far from 0.5
    // The cases show an open interval: values at 0.48 or 0.51 are not taken, values just inside
    // are.
    const Case cases[] = {
        {"bounds are out", {0.48f, 0.51f, 0.2f}, -1},
        {"nothing near", {0.0f, 1.0f}, -1},
        {"closest wins", {0.49f, 0.502f, 0.497f}, 1},
        {"equal distance takes the earlier", {0.3f, above, below}, 1},
        {"equal distance, other order", {below, above}, 0},
        {"just inside the bounds", {0.4801f, 0.5099f}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalMath::CrossingIndex(c.v.data(), int(c.v.size())), c.index) << c.what;
}

// ---- Rounding, trim coefficients, table ------------------------------------------------------

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    // Only exact halves go to the even neighbour; 46.875 is not a half and rounds to 47.
    const std::pair<double, double> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {2.6, 3}, {46.875, 47}};
    for (auto [v, r] : cases)
        EXPECT_EQ(CalMath::RoundHalfEven(v), r) << v;
}

TEST(Table, TrimCoefficientsAndTargets)
{
    EXPECT_EQ(CalMath::LeftTrimCoefficient(6), 10.516);
    EXPECT_EQ(CalMath::RightTrimCoefficient(6), 10.208);
    EXPECT_EQ(CalMath::RightTrimCoefficient(15), 22.717);
    EXPECT_EQ(CalMath::LeftTrimCoefficient(0), 0.0);

    TWheelCalibration cal;
    ASSERT_TRUE(cal.HallWheelApplicationCalculations(2.6, 2.6, 200, 1500));
    // 1 / (1/1500 + 2.6 / (200 x 10.516)) = 525.5 -> 16.42 x 32 -> 512
    EXPECT_EQ(cal.LeftTarget[6], 512);
    // 1 / (1/1500 + 2.6 / (200 x 10.208)) = 515.4 -> 16.11 x 32 -> 512
    EXPECT_EQ(cal.RightTarget[6], 512);
    // 758.8 -> 23.71 x 32 -> 768
    EXPECT_EQ(cal.LeftTarget[5], 768);
    // LeftTargetSpin gives the multiplier of 32: 512 / 32 = 16.
    EXPECT_EQ(cal.LeftTargetSpin(6), 16);
}

TEST(Table, ATargetAbove63x32SetsTheFieldToItsMaximum)
{
    TWheelCalibration cal;
    ASSERT_TRUE(cal.HallWheelApplicationCalculations(0.0, 0.5, 200, 5000));
    // With 0.0 the left target equals the maximum count: 5000 / 32 = 156.25 rounds to 156, and 156
    // x 32 = 4992.
    EXPECT_EQ(cal.LeftTarget[1], 4992);
    EXPECT_EQ(cal.LeftTargetSpin(1), 63);
    // 1 / (1/5000 + 0.5 / (200 x 22.717)) is about 3225.3, and 100.79 rounds to 101 x 32 = 3232;
    // 156 and 101 exceed 63, so the spin fields stop at 63 while the targets keep their full
    // value.
    EXPECT_EQ(cal.RightTarget[15], 3232);
    EXPECT_EQ(cal.RightTargetSpin(15), 63);
}

TEST(Table, MaxCountsZeroChangesNothing)
{
    TWheelCalibration cal;
    ASSERT_TRUE(cal.HallWheelApplicationCalculations(2.6, 2.6, 200, 1500));
    const auto left = cal.LeftTarget;
    // A maximum count of 0 is refused and the table stays as it was.
    EXPECT_FALSE(cal.HallWheelApplicationCalculations(2.6, 2.6, 200, 0));
    EXPECT_EQ(cal.LeftTarget, left);
}

TEST(Ia, TheEstimateGivesBackTheBiasCurrentOfTheModel)
{
    // A count of 1 / (1/T - ia / (B k)) at full field, as the chip's Hall channels follow it.
    TWheelCalibration cal;
    cal.TrimValue = 6;
    const double ia = 2.6, t = 4 * 32, b = 150;
    // The maxima invert the model with the trim 6 coefficients 10.516 and 10.208; channel 1 comes
    // out near 162.2 and channel 3 near 163.5.
    cal.Ch1CalMax = cal.Ch2CalMax = float(1 / (1 / t - ia / (b * 10.516)));
    cal.Ch3CalMax = cal.Ch4CalMax = float(1 / (1 / t - ia / (b * 10.208)));
    TWheelCalibration::TIaEstimate e;
    ASSERT_TRUE(cal.EstimateIa(2, 2, 4, 4, e));
    EXPECT_NEAR(e.Left, ia, 0.05);
    EXPECT_NEAR(e.Right, ia, 0.05);
    EXPECT_FALSE(cal.EstimateIa(2, 2, 0, 4, e)) << "a target of 0";
}

} // namespace
