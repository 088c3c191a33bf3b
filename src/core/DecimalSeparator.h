#pragma once
#include <QChar>

namespace Tolvex {
// The decimal separator the program writes numbers with (data log, calibration values):
// the user's locale until a wheel calibration file has been read, "." from then on, so
// that files written afterwards read back the same on any machine.
QChar DecimalSeparator();
void UsePointDecimalSeparator();
// Tests: back to the locale's separator.
void ResetDecimalSeparator();
} // namespace Tolvex
