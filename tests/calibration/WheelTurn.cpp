/*
 * Models the Hall counts of a turning magnet wheel for the calibration tests, one packet of four
 * channel counts per call.
 */
#include "WheelTurn.h"

#include <cmath>
#include <numbers>

std::array<uint16_t, 4> WheelTurn::Next()
{
    const double a = Angle * std::numbers::pi / 180.0;
    const double p = PhaseDegrees * std::numbers::pi / 180.0;
    const double s[4] = {std::sin(a), -std::sin(a), std::sin(a - p), -std::sin(a - p)};
    std::array<uint16_t, 4> counts{};
    for (size_t k = 0; k < 4; ++k)
        counts[k] = uint16_t(std::lround(1.0 / (1.0 / Target - Gain * (1.0 + s[k]) / 2.0)));
    Angle += StepDegrees;
    return counts;
}
