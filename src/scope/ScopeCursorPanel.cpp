/*
 * Builds the strip under the chart and keeps it in step with the chart. Each cursor is a dashed
 * straight-line item with a "C1"/"C2" text tag, both owned by the chart, and PlaceItems moves them
 * to the positions held in Cursors. An event filter on the chart takes left-button presses near a
 * cursor for dragging, and turns a short click into a move of the nearer cursor; every other press
 * passes on to the chart's zoom handling. Refresh runs after each replot of the chart and rebuilds
 * the table from ScopeStatistics::Readout over the visible X range. The items must exist before
 * the first PlaceItems, which the constructor's order ensures.
 */
#include "scope/ScopeCursorPanel.h"

#include "scope/ScopeChart.h"
#include "scope/ScopeExport.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int GrabPixels = 5;  // how near the pointer must be to take a cursor
constexpr int ClickPixels = 4; // a press and release closer than this is a click
const QColor CursorColours[TScopeCursors::Count] = {QColor(176, 0, 0), QColor(0, 0, 176)};

// Counts and averages are whole numbers; their means and deviations, and the wheel
// values, get two decimals.
QString Number(double Value, bool Whole)
{
    // Whole values go through llround, which rounds halves away from zero (2.5 shows as 3, -2.5 as
    // -3); the others get two fixed decimals (2.5 shows as 2.50).
    return Whole ? QString::number(std::llround(Value)) : QString::number(Value, 'f', 2);
}

} // namespace

TScopeCursorPanel::TScopeCursorPanel(TScopeChart &Chart, const TScopeBuffers &Buffers, QWidget *parent)
    : QWidget(parent), FChart(Chart), FBuffers(Buffers)
{
    setObjectName(QStringLiteral("ScopeCursorPanel"));
    CursorsCheck = new QCheckBox(QStringLiteral("Cursors"), this);
    CursorsCheck->setObjectName(QStringLiteral("CursorsCheck"));
    StatisticsCheck = new QCheckBox(QStringLiteral("Statistics"), this);
    StatisticsCheck->setObjectName(QStringLiteral("StatisticsCheck"));
    StatisticsCheck->setChecked(true);
    CursorLabel = new QLabel(this);
    CursorLabel->setObjectName(QStringLiteral("CursorLabel"));
    CursorLabel->setAccessibleName(QStringLiteral("Cursor positions"));
    CursorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    ReadoutTable = new QTableWidget(0, ColumnCount, this);
    ReadoutTable->setObjectName(QStringLiteral("ReadoutTable"));
    ReadoutTable->setAccessibleName(QStringLiteral("Cursor readout and statistics"));
    // The header labels follow the TColumn order, so colC1 and the other enum values index these
    // columns directly.
    ReadoutTable->setHorizontalHeaderLabels({QStringLiteral("Trace"), QStringLiteral("C1"), QStringLiteral("C2"),
                                             QStringLiteral("C2 - C1"), QStringLiteral("Min"), QStringLiteral("Max"),
                                             QStringLiteral("Mean"), QStringLiteral("Std"), QStringLiteral("P-P")});
    ReadoutTable->verticalHeader()->hide();
    ReadoutTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Cells can be selected, for copying, but never edited.
    ReadoutTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ReadoutTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
    ReadoutTable->setFocusPolicy(Qt::NoFocus);
    ReadoutTable->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto *row = new QHBoxLayout;
    row->addWidget(CursorsCheck);
    row->addWidget(StatisticsCheck);
    row->addSpacing(12);
    row->addWidget(CursorLabel, 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addLayout(row);
    column->addWidget(ReadoutTable);

    for (int c = 0; c < TScopeCursors::Count; ++c) {
        // Both points use plot coordinates, so the straight line is vertical at the cursor's X and
        // spans the full height at any zoom.
        auto *line = new QCPItemStraightLine(&FChart);
        line->setPen(QPen(CursorColours[c], 1, Qt::DashLine));
        line->setSelectable(false);
        auto *tag = new QCPItemText(&FChart);
        tag->setText(QStringLiteral("C%1").arg(c + 1));
        tag->setColor(CursorColours[c]);
        tag->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
        tag->setSelectable(false);
        tag->position->setTypeX(QCPItemPosition::ptPlotCoords);
        // X follows the cursor in plot coordinates; a Y ratio of 0 is the top edge of the plotting
        // area, and AlignTop hangs the tag just below that edge.
        tag->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        tag->setClipToAxisRect(true);
        FLines[size_t(c)] = line;
        FTags[size_t(c)] = tag;
    }
    // Example: the initial X range 0..600 puts C1 at 200 and C2 at 400.
    Cursors.PlaceDefault(FChart.xAxis->range().lower, FChart.xAxis->range().upper);
    PlaceItems();
    ShowColumns();

    connect(CursorsCheck, &QCheckBox::toggled, this, &TScopeCursorPanel::CursorsClick);
    connect(StatisticsCheck, &QCheckBox::toggled, this, [this] {
        ShowColumns();
        Refresh();
    });
    connect(&FChart, &QCustomPlot::afterReplot, this, &TScopeCursorPanel::Refresh);
    // As an event filter, the panel sees the chart's mouse events before the chart's own handlers
    // and can swallow them.
    FChart.installEventFilter(this);
}

void TScopeCursorPanel::CursorsClick(bool On)
{
    // On must be set first: EnsureCursorsInView, PlaceItems and ShowColumns all read it.
    Cursors.On = On;
    // Cursors that were left off the screen come back where they can be seen.
    if (On)
        EnsureCursorsInView();
    PlaceItems();
    ShowColumns();
    // A queued replot draws the items once; Refresh is called directly as well because ShowColumns
    // may just have made the table visible.
    FChart.replot(QCustomPlot::rpQueuedReplot);
    Refresh();
}

void TScopeCursorPanel::ShowColumns()
{
    const bool cursors = Cursors.On;
    const bool statistics = StatisticsCheck->isChecked();
    for (int c : {colC1, colC2, colDiff})
        ReadoutTable->setColumnHidden(c, !cursors);
    for (int c : {colMin, colMax, colMean, colStd, colPP})
        ReadoutTable->setColumnHidden(c, !statistics);
    // With both boxes off the table is hidden, which makes Refresh return at once.
    ReadoutTable->setVisible(cursors || statistics);
    CursorLabel->setVisible(cursors);
}

void TScopeCursorPanel::PlaceItems()
{
    for (int c = 0; c < TScopeCursors::Count; ++c) {
        const double x = Cursors.X(c);
        FLines[size_t(c)]->point1->setCoords(x, 0);
        FLines[size_t(c)]->point2->setCoords(x, 1);
        FLines[size_t(c)]->setVisible(Cursors.On);
        FTags[size_t(c)]->position->setCoords(x, 0.0);
        FTags[size_t(c)]->setVisible(Cursors.On);
    }
    // Delta is negative when C2 lies left of C1; for C1 at 200 and C2 at 400 it reads 200 samples.
    CursorLabel->setText(QStringLiteral("C1: X %1    C2: X %2    C2 - C1: %3 samples")
                             .arg(Cursors.X(0))
                             .arg(Cursors.X(1))
                             .arg(Cursors.Delta()));
}

// Only the items move here; they are drawn on the chart's next replot.
void TScopeCursorPanel::Scrolled(double By)
{
    Cursors.Scroll(By);
    PlaceItems();
}

void TScopeCursorPanel::EnsureCursorsInView()
{
    const QCPRange range = FChart.xAxis->range();
    // If either cursor lies outside the range, both go back to the thirds of it, not just the
    // stray one.
    if (!Cursors.Within(range.lower, range.upper))
        Cursors.PlaceDefault(range.lower, range.upper);
    PlaceItems();
}

void TScopeCursorPanel::ApplySettings(bool CursorsOn, bool StatisticsOn, const std::array<int, 2> &CursorX)
{
    StatisticsCheck->setChecked(StatisticsOn);
    // A negative value means the cursors were never placed, so the current positions are kept.
    // Positions outside the current range are replaced next by EnsureCursorsInView.
    if (CursorX[0] >= 0 && CursorX[1] >= 0) {
        Cursors.Move(0, CursorX[0]);
        Cursors.Move(1, CursorX[1]);
    }
    EnsureCursorsInView();
    // setChecked emits toggled only when the state changes, so CursorsClick is called directly to
    // apply the state even when the box was already at that value.
    CursorsCheck->setChecked(CursorsOn);
    CursorsClick(CursorsOn);
}

std::array<int, 2> TScopeCursorPanel::CursorPositions() const
{
    // Every store in TScopeCursors is rounded, so these conversions drop no fraction.
    return {int(Cursors.X(0)), int(Cursors.X(1))};
}

void TScopeCursorPanel::Refresh()
{
    // isVisibleTo checks the table's own visibility relative to the panel, so the computation is
    // skipped while both boxes are off, even when the panel itself is not on the screen.
    if (!ReadoutTable->isVisibleTo(this))
        return;
    const QCPRange range = FChart.xAxis->range();
    // Without a ShownSeries callback the readout gets no traces and the table has no rows.
    FRows = ScopeStatistics::Readout(FBuffers, ShownSeries ? ShownSeries() : std::vector<int>{}, Cursors, range.lower,
                                     range.upper);
    const int rows = int(FRows.size());
    // Items are created only when the row count changes; on every other refresh the existing cells
    // just get new text.
    if (ReadoutTable->rowCount() != rows) {
        ReadoutTable->setRowCount(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < ColumnCount; ++c) {
                auto *item = new QTableWidgetItem;
                item->setTextAlignment(c == colTrace ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                                     : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
                ReadoutTable->setItem(r, c, item);
            }
        // As high as its lines, up to four of them; more scroll.
        const int shown = rows < 1 ? 1 : (rows > 4 ? 4 : rows);
        ReadoutTable->setFixedHeight(ReadoutTable->horizontalHeader()->sizeHint().height()
                                     + shown * ReadoutTable->verticalHeader()->defaultSectionSize() + 4);
    }
    const QString none = QStringLiteral("-");
    for (int r = 0; r < rows; ++r) {
        const TScopeReadoutRow &row = FRows[size_t(r)];
        // Series 0..7 are CS0..CS5, LT0 and LT1; the wheel series 8..10 keep two decimals. Mean
        // and Std always get two decimals.
        const bool whole = row.SeriesNr < 8; // counts and averages
        const TTraceStatistics &s = row.Stats;
        auto set = [this, r](int Column, const QString &Text) { ReadoutTable->item(r, Column)->setText(Text); };
        set(colTrace, QString::fromLatin1(ScopeExport::SeriesTitle(row.SeriesNr)));
        set(colC1, row.Has1 ? Number(row.Y1, whole) : none);
        set(colC2, row.Has2 ? Number(row.Y2, whole) : none);
        set(colDiff, row.Has1 && row.Has2 ? Number(row.Y2 - row.Y1, whole) : none);
        set(colMin, s.Count ? Number(s.Min, whole) : none);
        set(colMax, s.Count ? Number(s.Max, whole) : none);
        set(colMean, s.Count ? Number(s.Mean, false) : none);
        set(colStd, s.Count ? Number(s.Std, false) : none);
        set(colPP, s.Count ? Number(s.PeakToPeak(), whole) : none);
    }
}

// Returns the cursor drawn within GrabPixels of PixelX, or -1. The strict < keeps the first on a
// tie: with cursors at pixels 100 and 104 and the pointer at 102, both are 2 away and cursor 0
// wins.
int TScopeCursorPanel::CursorUnder(int PixelX) const
{
    int best = -1;
    double bestDistance = GrabPixels + 1;
    for (int c = 0; c < TScopeCursors::Count; ++c) {
        const double d = std::fabs(FChart.xAxis->coordToPixel(Cursors.X(c)) - PixelX);
        if (d <= GrabPixels && d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

bool TScopeCursorPanel::eventFilter(QObject *watched, QEvent *event)
{
    // With the cursors off, every event goes to the chart untouched.
    if (watched != &FChart || !Cursors.On)
        return QWidget::eventFilter(watched, event);
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint pos = mouse->pos();
    const bool inside = FChart.axisRect()->rect().contains(pos);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            break;
        // A press outside the plotting area never grabs a cursor, even one whose line is nearby.
        FDragging = inside ? CursorUnder(pos.x()) : -1;
        if (FDragging >= 0)
            return true; // a cursor is taken: no zoom rectangle
        // Any other left press passes on to the chart, and the position is kept to tell a click
        // from a drag on release.
        FPressed = true;
        FPressPos = pos;
        break;
    case QEvent::MouseMove:
        if (FDragging >= 0) {
            // Move rounds the coordinate, so a dragged cursor snaps to whole samples.
            Cursors.Move(FDragging, FChart.xAxis->pixelToCoord(pos.x()));
            PlaceItems();
            FChart.replot();
            return true;
        }
        // The hover shape changes only while no button is held, so a zoom or pan drag keeps the
        // chart's cross cursor.
        if (mouse->buttons() == Qt::NoButton)
            FChart.setCursor(inside && CursorUnder(pos.x()) >= 0 ? Qt::SizeHorCursor : Qt::CrossCursor);
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton)
            break;
        if (FDragging >= 0) {
            FDragging = -1;
            return true;
        }
        // A click without a drag puts the nearer cursor there; the chart sees the release
        // too and, the rectangle being too small, does not zoom.
        if (FPressed && inside && (pos - FPressPos).manhattanLength() < ClickPixels) {
            const double x = FChart.xAxis->pixelToCoord(pos.x());
            Cursors.Move(Cursors.Nearer(x), x);
            PlaceItems();
            FChart.replot();
        }
        // Cleared on every left release, so a later release without its own press is never read as
        // a click.
        FPressed = false;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
