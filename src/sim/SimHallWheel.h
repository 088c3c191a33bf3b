#pragma once
// The magnet wheel and the four Hall plates of the simulated KVR731.
//
// Plate signals: plates 0..3 feed channels 2..5. Pair 2/3 sees s = sin(a) and -sin(a),
// pair 4/5 sees the same two signals delayed by the magnet's phase delay p:
// sin(a - p) and -sin(a - p), where a is the magnet angle.
//
// Counts: a Hall channel's count c follows its plate signal s through the bias current
// ia (µA), the channel pair's ATI base B and target T, and the chip's trim coefficient k:
//     1/c = 1/T - (ia * gain / (B * k)) * (1 + s) / 2
// so the count sits at T with the field pointing away and rises towards
// 1 / (1/T - ia*gain/(B*k)) with the field pointing at the plate. Because 1/c is linear
// in s, normalising a turn's samples between their extremes gives back (1 - s) / 2 for
// every plate, whatever its gain; a calibration turn therefore recovers p exactly up to
// sampling and noise.
//
// Angle: the chip reconstructs the angle from the two pair differences X = sin(a) and
// Y = sin(a - p) with its own idea of the phase, sine and cosine bytes S, C (x 255):
//     angle = atan2(X * S, X * C - Y)
// which is a exactly when S, C match p, and carries a periodic error otherwise.

#include <cstdint>

class SimHallWheel {
public:
    static constexpr int PlateCount = 4;

    void SetAngle(double degrees);
    double Angle() const { return FAngle; }
    // Degrees per second, positive turns the angle up.
    void SetSpeed(double degreesPerSecond) { FSpeed = degreesPerSecond; }
    double Speed() const { return FSpeed; }
    // Phase delay between the two plate pairs, degrees; kept within 5..85 so the angle
    // reconstruction never degenerates.
    void SetPhaseDelay(double degrees);
    double PhaseDelay() const { return FPhaseDelay; }
    // Hall bias current in µA.
    void SetBiasCurrent(double microAmps) { FBiasCurrent = microAmps; }
    double BiasCurrent() const { return FBiasCurrent; }

    void Advance(double ms);

    // Plate signal -1..1 of plate 0..3 (channel 2..5).
    double PlateSignal(int plate) const;
    // Count of plate 0..3 for the pair's ATI base and target (counts) and the trim
    // coefficient of that pair, before noise; saturates at 65535.
    double Count(int plate, double atiBase, double atiTarget, double trimCoefficient) const;
    // The angle the chip reports, degrees in [0, 360), for the sine and cosine phase
    // bytes; negative turns the direction round.
    double ChipAngle(uint8_t sinPhase, uint8_t cosPhase, bool negative) const;

private:
    double FAngle = 0.0;
    double FSpeed = 0.0;
    double FPhaseDelay = 30.0;
    double FBiasCurrent = 2.6;
};
