#pragma once
// The strip under the scope's chart: the "Cursors" and "Statistics" boxes, the cursors'
// sample numbers and their distance, and a table with one line per shown trace: its
// values at the two cursors and their difference, then the minimum, maximum, mean,
// standard deviation and peak-to-peak of its points on the screen. It also draws the two
// cursors on the chart and lets the user drag them, or place the nearer one with a click.
// The numbers come from TScopeCursors and ScopeStatistics; the table follows every
// redraw of the chart, so it keeps up with the stream, with zoom and pan, and while paused.

#include "scope/ScopeCursors.h"
#include "scope/ScopeStatistics.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QCPItemStraightLine;
class QCPItemText;
class QLabel;
class QTableWidget;
class TScopeBuffers;
class TScopeChart;

class TScopeCursorPanel : public QWidget {
    Q_OBJECT
public:
    // Table columns.
    enum TColumn { colTrace, colC1, colC2, colDiff, colMin, colMax, colMean, colStd, colPP, ColumnCount };

    TScopeCursorPanel(TScopeChart &Chart, const TScopeBuffers &Buffers, QWidget *parent = nullptr);

    // The traces on the chart that hold points, in series order.
    std::function<std::vector<int>()> ShownSeries;

    // The chart scrolled on with the stream by By samples: the cursors go along.
    void Scrolled(double By);
    // Puts the cursors back in the visible range when one of them lies outside it.
    void EnsureCursorsInView();
    // Saved state: the two boxes and the cursors' sample numbers (negative: not placed).
    void ApplySettings(bool CursorsOn, bool StatisticsOn, const std::array<int, 2> &CursorX);
    std::array<int, 2> CursorPositions() const;
    // Fills the table from the point store and the chart's visible range.
    void Refresh();
    const std::vector<TScopeReadoutRow> &Rows() const { return FRows; }

    TScopeCursors Cursors;
    QCheckBox *CursorsCheck = nullptr;
    QCheckBox *StatisticsCheck = nullptr;
    QLabel *CursorLabel = nullptr;
    QTableWidget *ReadoutTable = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CursorsClick(bool On);
    void ShowColumns();
    void PlaceItems();
    int CursorUnder(int PixelX) const;

    TScopeChart &FChart;
    const TScopeBuffers &FBuffers;
    std::array<QCPItemStraightLine *, TScopeCursors::Count> FLines{};
    std::array<QCPItemText *, TScopeCursors::Count> FTags{};
    std::vector<TScopeReadoutRow> FRows;
    int FDragging = -1; // the cursor being dragged
    bool FPressed = false;
    QPoint FPressPos;
};
