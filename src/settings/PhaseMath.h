#pragma once
// The Hall phase angle: the sine and cosine registers hold 255 x sin and 255 x cos of
// one angle of 0..90 degrees, and the Hall page shows that angle.

#include <QString>
#include <optional>

namespace PhaseMath {

inline constexpr double kMaxPhase = 90.0;

// round(255 x sin(degrees)) and round(255 x cos(degrees)), ties to even.
int SinRegister(double degrees);
int CosRegister(double degrees);
// The angle whose 255 x sin (or 255 x cos) is the register value, in degrees.
double PhaseFromSin(int sinRegister);
double PhaseFromCos(int cosRegister);
// The angle as the page shows it: 4 significant digits, 2 decimals ("30.13").
QString PhaseText(double degrees);
// The number typed into the phase field; nothing when the text is no number (".").
std::optional<double> ParsePhase(const QString &text);
// Whether a typed character may enter the phase field holding text: digits, and one ".".
bool AcceptsPhaseChar(const QString &text, QChar c);

} // namespace PhaseMath
