#pragma once
// What the scope's cursors and statistics read from its point store: the value of a trace
// at a sample number, and the minimum, maximum, mean, standard deviation and
// peak-to-peak of the points of a trace that lie in a range of sample numbers (the part
// of the chart on the screen).

#include <vector>

class TScopeBuffers;
class TScopeCursors;

struct TTraceStatistics {
    int Count = 0; // points in the range; the values below mean nothing when 0
    double Min = 0;
    double Max = 0;
    double Mean = 0;
    double Std = 0; // population standard deviation (divides by Count)
    double PeakToPeak() const { return Max - Min; }
};

// Minimum, maximum, mean and spread of values seen one at a time (Welford's running
// mean, so a long run of large counts loses no precision).
class TRunningStatistics {
public:
    void Add(double Value);
    TTraceStatistics Result() const;

private:
    int FCount = 0;
    double FMin = 0;
    double FMax = 0;
    double FMean = 0;
    double FSquares = 0; // sum of squared differences from the running mean
};

// One line of the readout: a trace's values at the two cursors and its statistics.
struct TScopeReadoutRow {
    int SeriesNr = 0;
    bool Has1 = false; // the trace has a point at cursor 1
    bool Has2 = false;
    double Y1 = 0;
    double Y2 = 0;
    TTraceStatistics Stats;
};

namespace ScopeStatistics {

// The points of a trace with From <= X <= To.
TTraceStatistics InRange(const TScopeBuffers &Buffers, int SeriesNr, double From, double To);
// The Y of the trace's point at sample number X (rounded to a whole sample); false when
// the trace holds no point there.
bool ValueAt(const TScopeBuffers &Buffers, int SeriesNr, double X, double &Y);
// The readout of each of the Series (in their order) for the range From .. To.
std::vector<TScopeReadoutRow> Readout(const TScopeBuffers &Buffers, const std::vector<int> &Series,
                                      const TScopeCursors &Cursors, double From, double To);

} // namespace ScopeStatistics
