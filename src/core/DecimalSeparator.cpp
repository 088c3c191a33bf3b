/*
 * Chooses the separator from one process-wide flag: '.' once it is set, otherwise the system
 * locale's decimal point.
 */
#include "core/DecimalSeparator.h"

#include <QLocale>

namespace Tolvex {

namespace {
bool gPointSeparator = false;
}

QChar DecimalSeparator()
{
    if (gPointSeparator)
        return QLatin1Char('.');
    const QString point = QLocale::system().decimalPoint();
    // An empty locale answer falls back to '.'.
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

void UsePointDecimalSeparator() { gPointSeparator = true; }

void ResetDecimalSeparator() { gPointSeparator = false; }

} // namespace Tolvex
