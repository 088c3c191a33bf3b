#pragma once
// What "Export CSV..." writes: the buffered points of the shown traces, one row per
// sample (its sample number, then one column per trace) under a header row.

#include <QByteArray>

#include <vector>

class TScopeBuffers;

namespace ScopeExport {

// The title of a trace in the chart and in the header ("CS0" .. "Wheel Interval").
const char *SeriesTitle(int SeriesNr);
// Counts and long-term averages are whole numbers; the wheel values keep their fraction
// and are written with '.', since ',' separates the columns.
QByteArray Csv(const TScopeBuffers &Buffers, const std::vector<int> &Series);

} // namespace ScopeExport
