#pragma once
// The texts the register pages derive from a number field's value: percentages,
// milliseconds, multiples and the timing units.

#include <QString>

namespace DerivedLabels {

// Touch threshold: value / 256 in percent, 3 significant digits, 2 decimals ("6.25%").
QString Percentage(int value);
// Value in units of 500 ms ("2000ms").
QString HalfSeconds(int value);
// Quick release threshold: value x 4, no unit.
QString TimesFour(int value);
// ATI target in counts: value x 32.
QString AtiTarget(int value);
// Normal and low power report rates: value in ms ("12 ms").
QString ReportRate(int value);
// Ultra low power report rate: value x 16 ms ("4080 ms").
QString UltraLowPowerRate(int value);
// Mode time: value x 500 ms in seconds, one decimal ("127.5 sec").
QString ModeTime(int value);
// RDY timeout: value x 0.32 ms, shortest notation ("0.32ms").
QString RdyTimeout(int value);

// A value rounded to the given number of significant digits, printed with a fixed
// number of decimals; the rounding is done in decimal so 99.609375 becomes 99.60.
QString FixedSignificant(double value, int significant, int decimals);

} // namespace DerivedLabels
