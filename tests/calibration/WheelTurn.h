#pragma once
// Hall channel counts of a magnet wheel turning by a fixed step per packet, as the chip
// reports them: channels 2/3 see sin(a) and -sin(a), channels 4/5 the same delayed by the
// phase p, and 1/count falls linearly with the field from 1/target.

#include <array>
#include <cstdint>

struct WheelTurn {
    double PhaseDegrees = 30.0;
    double StepDegrees = 2.0;  // per packet
    double Angle = 0.0;
    double Target = 1000.0;    // count with the field pointing away
    double Gain = 0.0003;      // 1/counts at full field

    // The next packet's counts of channels 2..5; the wheel then moves one step.
    std::array<uint16_t, 4> Next();
};
