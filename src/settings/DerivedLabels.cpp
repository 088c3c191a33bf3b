/*
 * Each label scales a register's integer and formats it with QString::number, and Percentage and
 * ModeTime also pass through FixedSignificant's decimal rounding.
 */
#include "settings/DerivedLabels.h"

namespace DerivedLabels {

QString FixedSignificant(double value, int significant, int decimals)
{
    // The 'g' format rounds to the significant digits in decimal, and parsing it back lets 'f' pad
    // to the decimals: 255 gives 99.609375, then "99.6", then "99.60".
    const double rounded = QString::number(value, 'g', significant).toDouble();
    return QString::number(rounded, 'f', decimals);
}

QString Percentage(int value)
{
    return FixedSignificant(value / 256.0 * 100.0, 3, 2) + "%";
}

QString HalfSeconds(int value)
{
    return QString::number(value * 500) + "ms";
}

QString TimesFour(int value)
{
    return QString::number(value * 4);
}

QString AtiTarget(int value)
{
    return QString::number(value * 32);
}

QString ReportRate(int value)
{
    return QString::number(value) + " ms";
}

QString UltraLowPowerRate(int value)
{
    return QString::number(value * 16) + " ms";
}

QString ModeTime(int value)
{
    return FixedSignificant(value * 500 / 1000.0, 4, 1) + " sec";
}

QString RdyTimeout(int value)
{
    return QString::number(value * 0.32, 'g', 15) + "ms";
}

} // namespace DerivedLabels
