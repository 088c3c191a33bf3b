/*
 * Builds the CSV text: a header of "Sample" and the trace titles, CRLF line ends, then one row per
 * buffered point.
 */
#include "scope/ScopeExport.h"

#include "scope/ScopeBuffers.h"

#include <charconv>
#include <cmath>

namespace ScopeExport {

const char *SeriesTitle(int SeriesNr)
{
    static const char *const titles[TScopeBuffers::SeriesCount] = {
        "CS0", "CS1", "CS2", "CS3", "CS4", "CS5", "LT0", "LT1", "Wheel", "Wheel Filtered", "Wheel Interval"};
    return SeriesNr >= 0 && SeriesNr < TScopeBuffers::SeriesCount ? titles[SeriesNr] : "";
}

QByteArray Csv(const TScopeBuffers &Buffers, const std::vector<int> &Series)
{
    QByteArray out = "Sample";
    for (int s : Series) {
        out += ',';
        out += SeriesTitle(s);
    }
    out += "\r\n";
    // With no trace listed, the text is the header line alone.
    if (Series.empty())
        return out;
    char number[32];
    auto append = [&out, &number](double v, bool whole) {
        // to_chars ignores the locale, so the fraction separator is '.'; 15 significant digits in
        // general format keep a value such as 0.1 as "0.1".
        const auto r = whole ? std::to_chars(number, number + sizeof number, std::llround(v))
                             : std::to_chars(number, number + sizeof number, v, std::chars_format::general, 15);
        out.append(number, r.ptr - number);
    };
    for (int i = 0; i < Buffers.FNrOfChartPoints; ++i) {
        // The sample number comes from the first listed trace's X.
        append(Buffers.X(Series.front(), i), true);
        for (int s : Series) {
            out += ',';
            append(Buffers.Y(s, i), s < 8);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace ScopeExport
