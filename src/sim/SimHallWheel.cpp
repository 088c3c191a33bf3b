/*
 * Models the wheel's four Hall plates. It turns the magnet angle, phase delay and bias current
 * into plate signals, into raw channel counts through an inverse-linear law, and into the angle
 * the chip would reconstruct from its phase bytes. Advance is the only thing that moves the angle
 * on its own, by speed times elapsed time. Every stored or returned angle passes through Wrap360.
 */
#include "sim/SimHallWheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double DegToRad = std::numbers::pi / 180.0;

// Plates are never perfectly matched; small gain differences make the four counts
// visibly distinct without disturbing the calibration, which normalises per channel.
constexpr double PlateGain[SimHallWheel::PlateCount] = {1.00, 0.97, 1.03, 0.99};

// std::fmod keeps the sign of its argument, so -30 comes out as -30 and is lifted to 330. A tiny
// negative remainder plus 360 can round to exactly 360.0, which the last line folds back to 0.
double Wrap360(double degrees)
{
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    return a >= 360.0 ? 0.0 : a;
}

} // namespace

void SimHallWheel::SetAngle(double degrees)
{
    FAngle = Wrap360(degrees);
}

void SimHallWheel::SetPhaseDelay(double degrees)
{
    // Clamping stops the phase from nearing 0 or 90. Near those values the pair differences used
    // by ChipAngle collapse.
    FPhaseDelay = std::clamp(degrees, 5.0, 85.0);
}

void SimHallWheel::Advance(double ms)
{
    if (FSpeed != 0.0)
        FAngle = Wrap360(FAngle + FSpeed * ms / 1000.0);
}

double SimHallWheel::PlateSignal(int plate) const
{
    const double a = FAngle * DegToRad;
    const double p = FPhaseDelay * DegToRad;
    switch (plate) {
    case 0: return std::sin(a);
    case 1: return -std::sin(a);
    case 2: return std::sin(a - p);
    case 3: return -std::sin(a - p);
    default: return 0.0;
    }
}

double SimHallWheel::Count(int plate, double atiBase, double atiTarget, double trimCoefficient) const
{
    if (plate < 0 || plate >= PlateCount || atiTarget <= 0.0 || atiBase <= 0.0 || trimCoefficient <= 0.0)
        return 0.0;
    // Example: bias 2.6, gain 1.00, B 2600, k 1 gives g = 0.001. With T 500 the inverse runs from
    // 0.002 (s = -1, count 500) to 0.001 (s = 1, count 1000).
    const double g = FBiasCurrent * PlateGain[plate] / (atiBase * trimCoefficient);
    const double inverse = 1.0 / atiTarget - g * (1.0 + PlateSignal(plate)) / 2.0;
    // This test also catches a zero or negative inverse, which a large g gives. Both saturate
    // instead of dividing.
    if (inverse <= 1.0 / 65535.0)
        return 65535.0;
    return 1.0 / inverse;
}

double SimHallWheel::ChipAngle(uint8_t sinPhase, uint8_t cosPhase, bool negative) const
{
    const double a = FAngle * DegToRad;
    const double p = FPhaseDelay * DegToRad;
    const double x = std::sin(a);
    const double y = std::sin(a - p);
    const double s = sinPhase / 255.0;
    const double c = cosPhase / 255.0;
    // With S = sin p and C = cos p, X*C - Y reduces to cos(a) sin(p). Since p lies within 5..85,
    // sin(p) is positive and atan2 returns a.
    double angle = std::atan2(x * s, x * c - y) / DegToRad;
    if (negative)
        angle = -angle;
    return Wrap360(angle);
}
