#include "settings/PhaseMath.h"

#include "settings/DerivedLabels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.1415926535897932385;

double ToRadians(double degrees)
{
    return degrees * kPi / 180.0;
}

int RoundEven(double value)
{
    return int(std::nearbyint(value));  // the default rounding mode is to nearest, ties to even
}

// Register values outside 0..255 cannot come from a field, but a ratio above 1 would
// give no angle at all, so they are kept in range.
double Ratio(int value)
{
    return std::clamp(value, 0, 255) / 255.0;
}

} // namespace

namespace PhaseMath {

int SinRegister(double degrees)
{
    return RoundEven(255.0 * std::sin(ToRadians(degrees)));
}

int CosRegister(double degrees)
{
    return RoundEven(255.0 * std::cos(ToRadians(degrees)));
}

double PhaseFromSin(int sinRegister)
{
    return std::asin(Ratio(sinRegister)) * 180.0 / kPi;
}

double PhaseFromCos(int cosRegister)
{
    return std::acos(Ratio(cosRegister)) * 180.0 / kPi;
}

QString PhaseText(double degrees)
{
    return DerivedLabels::FixedSignificant(degrees, 4, 2);
}

std::optional<double> ParsePhase(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool AcceptsPhaseChar(const QString &text, QChar c)
{
    if (c.isDigit())
        return c.unicode() < 128;
    return c == '.' && !text.contains('.');
}

} // namespace PhaseMath
