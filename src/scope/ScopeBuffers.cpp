/*
 * Holds the scope's chart points in fixed, zero-filled buffers, one per series. It also finds the
 * Y range of the ticked series over the last XRange points.
 */
#include "scope/ScopeBuffers.h"

#include <cmath>

TScopeBuffers::TScopeBuffers()
    : FDesChartX(new double[size_t(SeriesCount) * FMaxNrChartPoints]()),
      FDesChartY(new double[size_t(SeriesCount) * FMaxNrChartPoints]())
{
}

void TScopeBuffers::AddXY(int SeriesNr, double X, double Y)
{
    if (SeriesNr < 0 || SeriesNr >= SeriesCount)
        return;
    // Once the point count has exceeded capacity, the buffer stays full: each later point moves
    // that series' start on by one, wrapping at FMaxNrChartPoints, and is written at the last
    // index.
    if (FNrOfChartPoints > FMaxNrChartPoints || FMaxPoints) {
        FMaxPoints = true;
        FNrOfChartPoints = FMaxNrChartPoints;
        // The oldest point goes; what was index 1 becomes index 0.
        int &start = FStart[size_t(SeriesNr)];
        start = start + 1 == FMaxNrChartPoints ? 0 : start + 1;
    }
    // Nothing is stored while the count is 0, that is, before the first point has been counted.
    if (FNrOfChartPoints >= 1) {
        const size_t slot = Slot(SeriesNr, FNrOfChartPoints - 1);
        FDesChartX[slot] = X;
        FDesChartY[slot] = Y;
        FChanged[size_t(SeriesNr)] = true;
    }
}

void TScopeBuffers::Restart()
{
    FNrOfChartPoints = 0;
    FMaxPoints = false;
}

bool TScopeBuffers::YExtent(const std::array<bool, SeriesCount> &Ticked, int XRange, int &Min, int &Max) const
{
    int first = 0;
    int last = 0;
    if (FMaxPoints) {
        first = FMaxNrChartPoints - XRange;
        last = FMaxNrChartPoints - 1;
    } else {
        // Example: with 50 points and XRange 200, indices 0..49 are scanned; with 300 points,
        // 100..299.
        first = FNrOfChartPoints - XRange > 0 ? FNrOfChartPoints - XRange : 0;
        last = FNrOfChartPoints - 1;
    }
    if (first < 0)
        first = 0;
    int lo = 65535;
    int hi = -65535;
    bool found = false;
    for (int s = 0; s < SeriesCount; ++s) {
        if (!Ticked[size_t(s)])
            continue;
        for (int i = first; i <= last; ++i) {
            // Values are rounded to the nearest integer. Min and Max stay untouched when no ticked
            // series has a point in range.
            const int y = int(std::nearbyint(Y(s, i)));
            lo = y < lo ? y : lo;
            hi = y > hi ? y : hi;
            found = true;
        }
    }
    if (found) {
        Min = lo;
        Max = hi;
    }
    return found;
}
