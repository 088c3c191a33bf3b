// A wheel turned at the default report rate, captured from long-streamed packets and
// put through the program's calibration, gives the magnet's phase delay back; writing the
// resulting phase bytes removes the angle error.

#include "calibration/WheelCalibration.h"
#include "sim/ToolDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The design stream list of an earlier chip: counts of channels 0..5 at entries 6..17.
std::vector<uint8_t> DesignList()
{
    // The same 26-entry layout that default options give in the stream setup tests, built by hand
    // here.
    std::vector<uint8_t> list(26, 0);
    list[0] = 0x10;
    list[6] = 0x20;
    list[18] = 0x30;
    list[22] = 0x80;
    list[24] = 0x88;
    return list;
}

uint16_t CountOf(const Report &r, int channel)
{
    // Data starts at byte 4 of the report and counts at list entry 6, two bytes per channel, low
    // byte first. For example, channel 2 is read from bytes 14 and 15.
    const int at = 4 + 6 + 2 * channel; // report data from byte 4, counts from entry 6
    return uint16_t(r[size_t(at)] | (r[size_t(at + 1)] << 8));
}

double WorstAngleError(ToolDriver &d)
{
    double worst = 0.0;
    // The wheel is stepped in 3° steps and the angle in register 0x80 is compared with each step.
    // The error wraps, so a reading of 359 at angle 0 counts as 1.
    for (int a = 0; a < 360; a += 3) {
        d.tool.Chip().Wheel().SetAngle(a);
        d.tool.Advance(10);
        const Reply r = d.I2CRead(0x80, 2);
        const double e = std::fabs((r.Data(0) | (r.Data(1) << 8)) - a);
        worst = std::max(worst, std::min(e, 360.0 - e));
    }
    return worst;
}

struct Turn {
    double phaseDelay;
    double speed;      // degrees per second
    double startAngle;
};

void PrintTo(const Turn &t, std::ostream *os)
{
    *os << t.phaseDelay << "° at " << t.speed << "°/s from " << t.startAngle << "°";
}

class CalibrationProperty : public ::testing::TestWithParam<Turn> {};

TEST_P(CalibrationProperty, RecoversThePhaseDelay)
{
    const Turn turn = GetParam();
    ToolDriver d;
    SimChip &chip = d.tool.Chip();
    chip.Wheel().SetPhaseDelay(turn.phaseDelay);
    chip.Wheel().SetAngle(turn.startAngle);
    d.SetupI2C();
    ASSERT_EQ(d.PowerOn(), 0);
    d.tool.Advance(300);
    ASSERT_EQ(d.StartLong(DesignList()), 0);
    chip.Wheel().SetSpeed(turn.speed);

    TWheelCalibration cal;
    cal.CalCapture();
    TCaptureResult outcome = TCaptureResult::crCapturing;
    size_t next = 0;
    // The loop gives up after 12 s of simulated time. `next` remembers which streamed packets were
    // already fed, so each packet goes to CaptureStep exactly once and in order.
    for (int ms = 0; ms < 12000 && outcome == TCaptureResult::crCapturing; ++ms) {
        d.tool.Advance(1);
        for (; next < d.streamed.size() && outcome == TCaptureResult::crCapturing; ++next) {
            const Report &r = d.streamed[next].bytes;
            outcome = cal.CaptureStep(CountOf(r, 2), CountOf(r, 3), CountOf(r, 4), CountOf(r, 5));
        }
    }
    ASSERT_EQ(outcome, TCaptureResult::crCompleted) << "after " << cal.FCalIndex << " samples";
    EXPECT_NEAR(cal.PhaseDelayDegrees(), turn.phaseDelay, 1.0) << cal.FCalIndex << " samples";
    // The check takes samples to be 10 ms apart. For example, 300 samples at 180°/s cover 540°,
    // well inside 1080°.
    EXPECT_LT(cal.FCalIndex * 10 * turn.speed / 1000.0, 3 * 360.0) << "within three turns";

    chip.Wheel().SetSpeed(0.0);
    ASSERT_EQ(d.Command(0x0D, 0).result, 0);
    // One write sets two consecutive registers from 0x79: the sin byte, then the cos byte.
    ASSERT_EQ(d.WriteRegs({0x79, uint8_t(int(cal.PhaDelFinalSin)), uint8_t(int(cal.PhaDelFinalCos))}), 0);
    EXPECT_LT(WorstAngleError(d), 1.5) << "calibrated wheel";
}

INSTANTIATE_TEST_SUITE_P(Turns, CalibrationProperty,
                         ::testing::Values(Turn{30.0, 180.0, 0.0}, Turn{30.0, -150.0, 123.0}, Turn{12.0, 180.0, 250.0},
                                           Turn{55.0, 200.0, 40.0}, Turn{65.0, 120.0, 300.0}),
                         [](const auto &info) {
                             const Turn &t = info.param;
                             // For example, Turn{30, -150, 123} is named
                             // "Phase30Backwards150From123".
                             return "Phase" + std::to_string(int(t.phaseDelay)) + (t.speed < 0 ? "Backwards" : "Forwards") +
                                    std::to_string(int(std::abs(t.speed))) + "From" + std::to_string(int(t.startAngle));
                         });

TEST(CalibrationPropertyDefaults, TheUncalibratedWheelShowsAVisibleError)
{
    ToolDriver d;
    d.SetupI2C();
    ASSERT_EQ(d.PowerOn(), 0);
    d.tool.Advance(300);
    // The wheel starts with a 30° phase delay, while the chip's default phase bytes do not match
    // it, so the error stays above 8°.
    EXPECT_EQ(d.tool.Chip().Wheel().PhaseDelay(), 30.0);
    EXPECT_GT(WorstAngleError(d), 8.0);
}

} // namespace
