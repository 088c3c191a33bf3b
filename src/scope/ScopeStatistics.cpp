#include "scope/ScopeStatistics.h"

#include "scope/ScopeBuffers.h"
#include "scope/ScopeCursors.h"

#include <cmath>

namespace ScopeStatistics {

// Every point is looked at: a trace that was not fed for some samples (the baseline view
// feeds only part of them) may hold older X values between newer ones.
TTraceStatistics InRange(const TScopeBuffers &Buffers, int SeriesNr, double From, double To)
{
    TTraceStatistics s;
    if (SeriesNr < 0 || SeriesNr >= TScopeBuffers::SeriesCount)
        return s;
    double mean = 0;
    double squares = 0; // sum of squared differences from the running mean (Welford)
    for (int i = 0; i < Buffers.FNrOfChartPoints; ++i) {
        const double x = Buffers.X(SeriesNr, i);
        if (x < From || x > To)
            continue;
        const double y = Buffers.Y(SeriesNr, i);
        if (s.Count == 0) {
            s.Min = s.Max = y;
        } else {
            s.Min = y < s.Min ? y : s.Min;
            s.Max = y > s.Max ? y : s.Max;
        }
        ++s.Count;
        const double before = mean;
        mean += (y - before) / s.Count;
        squares += (y - before) * (y - mean);
    }
    if (s.Count > 0) {
        s.Mean = mean;
        s.Std = std::sqrt(squares / s.Count);
    }
    return s;
}

bool ValueAt(const TScopeBuffers &Buffers, int SeriesNr, double X, double &Y)
{
    if (SeriesNr < 0 || SeriesNr >= TScopeBuffers::SeriesCount)
        return false;
    const double sample = std::round(X);
    // The newest point of that sample number counts.
    for (int i = Buffers.FNrOfChartPoints - 1; i >= 0; --i) {
        if (Buffers.X(SeriesNr, i) == sample) {
            Y = Buffers.Y(SeriesNr, i);
            return true;
        }
    }
    return false;
}

std::vector<TScopeReadoutRow> Readout(const TScopeBuffers &Buffers, const std::vector<int> &Series,
                                      const TScopeCursors &Cursors, double From, double To)
{
    std::vector<TScopeReadoutRow> rows;
    rows.reserve(Series.size());
    for (int s : Series) {
        TScopeReadoutRow row;
        row.SeriesNr = s;
        row.Has1 = ValueAt(Buffers, s, Cursors.X(0), row.Y1);
        row.Has2 = ValueAt(Buffers, s, Cursors.X(1), row.Y2);
        row.Stats = InRange(Buffers, s, From, To);
        rows.push_back(row);
    }
    return rows;
}

} // namespace ScopeStatistics
