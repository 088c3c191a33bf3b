/*
 * Reduces the scope's stored points to numbers for the cursor readout. TRunningStatistics takes
 * values one at a time and turns them into a TTraceStatistics. InRange feeds it the Y of each
 * point whose X lies in a range, and ValueAt finds a trace's Y at one sample. Readout calls both
 * for each requested series, using the two cursor positions and one shared range.
 */
#include "scope/ScopeStatistics.h"

#include "scope/ScopeBuffers.h"
#include "scope/ScopeCursors.h"

#include <cmath>

// The first value seeds both the minimum and the maximum. Seeding them from the zero start values
// would let 0 leak into traces that are wholly positive or wholly negative.
void TRunningStatistics::Add(double Value)
{
    if (FCount == 0) {
        FMin = FMax = Value;
    } else {
        FMin = Value < FMin ? Value : FMin;
        FMax = Value > FMax ? Value : FMax;
    }
    ++FCount;
    const double before = FMean;
    // Welford's step, traced for 2 then 4. After 2 the mean is 2 and the sum of squares is
    // (2-0)*(2-2)=0. After 4 the mean is 2+(4-2)/2=3 and the sum becomes (4-2)*(4-3)=2, so Result
    // gives Std sqrt(2/2)=1.
    FMean += (Value - before) / FCount;
    FSquares += (Value - before) * (Value - FMean);
}

TTraceStatistics TRunningStatistics::Result() const
{
    TTraceStatistics s;
    // With no values, the default TTraceStatistics comes back, with Count 0 and every value 0.
    if (FCount == 0)
        return s;
    s.Count = FCount;
    s.Min = FMin;
    s.Max = FMax;
    s.Mean = FMean;
    s.Std = std::sqrt(FSquares / FCount);
    return s;
}

namespace ScopeStatistics {

// Every point is looked at: a trace that was not fed for some samples (the baseline view
// feeds only part of them) may hold older X values between newer ones.
TTraceStatistics InRange(const TScopeBuffers &Buffers, int SeriesNr, double From, double To)
{
    // An out-of-range series number gives Count 0, as an empty range does.
    if (SeriesNr < 0 || SeriesNr >= TScopeBuffers::SeriesCount)
        return {};
    TRunningStatistics s;
    for (int i = 0; i < Buffers.FNrOfChartPoints; ++i) {
        const double x = Buffers.X(SeriesNr, i);
        // Both ends are inclusive, so From equal to To still picks up a point lying exactly on
        // that sample.
        if (x >= From && x <= To)
            s.Add(Buffers.Y(SeriesNr, i));
    }
    return s.Result();
}

bool ValueAt(const TScopeBuffers &Buffers, int SeriesNr, double X, double &Y)
{
    if (SeriesNr < 0 || SeriesNr >= TScopeBuffers::SeriesCount)
        return false;
    // std::round rounds halves away from zero, so 12.5 looks up sample 13 and 12.4 looks up 12.
    // The match below uses exact equality, so only a point whose X equals that whole value counts.
    // On false, Y is left unchanged.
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
    // Every entry yields a row, even an invalid series number, which gets Has1 and Has2 false and
    // Count 0.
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
