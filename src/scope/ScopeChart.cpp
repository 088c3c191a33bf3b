/*
 * Draws the scope's eleven graphs and handles the mouse itself, with QCustomPlot's own
 * interactions turned off. A left-button press shows a rubber band that follows the pointer; on
 * release, a rectangle at least MinimumZoomPixels wide and high goes to ZoomTo, and a drag more
 * than that far to the left goes to UndoZoom. A right-button drag pans both axes by the value
 * distance the pointer moved. The first ZoomTo of a zoom run saves the ranges, and UndoZoom
 * restores them. The On... callbacks report pointer values, the pointer leaving, undone zooms and
 * left releases to the owner.
 */
#include "scope/ScopeChart.h"

#include "scope/ScopeBuffers.h"

#include <QMouseEvent>
#include <QRubberBand>

#include <limits>

namespace {

// 0x00BBGGRR 0xD3FFA8: a pale green rectangle.
const QColor ZoomRectColour(0xA8, 0xFF, 0xD3);
// Both the width and the height a rectangle needs before it zooms, and the margin a drag must go
// left of its start to undo instead.
constexpr int MinimumZoomPixels = 4;

// With ssMultiples QCustomPlot may use an integer multiple of Step when Step alone would give too
// many ticks, so the labels stay on multiples of Step.
QSharedPointer<QCPAxisTickerFixed> FixedTicker(double Step)
{
    auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
    ticker->setTickStep(Step);
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    return ticker;
}

} // namespace

TScopeChart::TScopeChart(QWidget *parent) : QCustomPlot(parent)
{
    setObjectName(QStringLiteral("ScopeGraph"));
    setAccessibleName(QStringLiteral("Scope chart"));
    // The mouse overrides below do all zooming and panning; tracking is on so that moves without a
    // button reach mouseMoveEvent for the coordinates label.
    setInteractions({});
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    legend->setVisible(false);
    setBackground(QColor(0xEA, 0xEA, 0xEA));
    axisRect()->setBackground(QColor(0xFB, 0xFB, 0xFB));
    // Eleven traces of up to 2500 points every 100 ms: plain lines, drawn the fast way.
    setNotAntialiasedElements(QCP::aeAll);
    setPlottingHint(QCP::phFastPolylines, true);

    xAxis->setTicker(FixedTicker(100));
    xAxis->setNumberFormat(QStringLiteral("f"));
    xAxis->setNumberPrecision(0);
    xAxis->grid()->setVisible(false);
    xAxis->setSubTicks(false);
    xAxis->setRange(0, 600);
    // The Y ticker is kept so SetYIncrement can change its step in place.
    FYTicker = FixedTicker(10);
    yAxis->setTicker(FYTicker);
    yAxis->setNumberFormat(QStringLiteral("f"));
    yAxis->setNumberPrecision(0);
    yAxis->setSubTicks(false);
    yAxis->setRange(0, 1500);

    static const char *const titles[SeriesCount] = {"CS0", "CS1", "CS2",   "CS3",            "CS4",           "CS5",
                                                    "LT0", "LT1", "Wheel", "Wheel Filtered", "Wheel Interval"};
    // Graph s gets title s, so Series index, graph order and the TScopeBuffers trace number all
    // agree; the graphs start hidden until the owner shows them.
    for (int s = 0; s < SeriesCount; ++s) {
        QCPGraph *graph = addGraph();
        graph->setName(QString::fromLatin1(titles[s]));
        graph->setVisible(false);
        Series[size_t(s)] = graph;
    }

    FBand = new QRubberBand(QRubberBand::Rectangle, this);
    QPalette pal = FBand->palette();
    // The band is drawn from its palette's Highlight role, so setting that role gives it the zoom
    // colour.
    pal.setColor(QPalette::Highlight, ZoomRectColour);
    FBand->setPalette(pal);
}

// SeriesNr is used unchecked as an index into Series, and Count must not exceed the points held in
// Buffers; X and Y read through the ring offset, so index 0 is always the oldest point.
void TScopeChart::Refill(int SeriesNr, const TScopeBuffers &Buffers, int Count)
{
    QCPGraphDataContainer &data = *Series[size_t(SeriesNr)]->data();
    // clear() keeps the container's capacity; appends in key order go straight to its end.
    data.clear();
    for (int i = 0; i < Count; ++i)
        data.add(QCPGraphData(Buffers.X(SeriesNr, i), Buffers.Y(SeriesNr, i)));
}

void TScopeChart::SetYIncrement(int Increment)
{
    FYIncrement = Increment;
    // Nothing is replotted here; the new step shows on the next replot.
    FYTicker->setTickStep(Increment);
}

QPointF TScopeChart::ValuesAt(const QPoint &Pos) const
{
    const QCPGraph *s0 = Series[0];
    // Pos is in widget pixels; series 0 uses the default xAxis and yAxis, so these are the chart's
    // bottom and left values.
    return {s0->keyAxis()->pixelToCoord(Pos.x()), s0->valueAxis()->pixelToCoord(Pos.y())};
}

// Neither replots nor clears FZoomed; callers replot when they need the restored ranges drawn.
bool TScopeChart::UndoZoom()
{
    if (!FHaveUnzoomed)
        return false;
    FHaveUnzoomed = false;
    xAxis->setRange(FUnzoomedX);
    yAxis->setRange(FUnzoomedY);
    return true;
}

void TScopeChart::ZoomTo(const QRect &Pixels)
{
    // Only the first zoom of a run saves the ranges, so after several nested zooms one UndoZoom
    // goes straight back to the view before the first.
    if (!FHaveUnzoomed) {
        FUnzoomedX = xAxis->range();
        FUnzoomedY = yAxis->range();
        FHaveUnzoomed = true;
    }
    FZoomed = true;
    xAxis->setRange(xAxis->pixelToCoord(Pixels.left()), xAxis->pixelToCoord(Pixels.right()));
    // Pixel y grows downward, so the rectangle's bottom edge gives the lower value and its top
    // edge the upper one.
    yAxis->setRange(yAxis->pixelToCoord(Pixels.bottom()), yAxis->pixelToCoord(Pixels.top()));
    replot();
}

void TScopeChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        FZooming = true;
        FZoomStart = event->pos();
        FBand->setGeometry(QRect(FZoomStart, QSize()));
        FBand->show();
    } else if (event->button() == Qt::RightButton) {
        FPanning = true;
        FPanStart = event->pos();
        FPanX = xAxis->range();
        FPanY = yAxis->range();
        // The coordinates label is told the pointer is gone while the chart pans.
        if (OnPointerGone)
            OnPointerGone();
    }
    event->accept();
}

void TScopeChart::mouseMoveEvent(QMouseEvent *event)
{
    if (FZooming)
        FBand->setGeometry(QRect(FZoomStart, event->pos()).normalized());
    // The delta is taken between the previous and current pointer positions, and FPanStart moves
    // on each time. Example: 1 value per pixel and a move 10 px to the right give dx = -10, so a
    // range of 0..600 becomes -10..590.
    if (FPanning) {
        // The chart follows the pointer: the values under the start point move with it.
        const double dx = xAxis->pixelToCoord(FPanStart.x()) - xAxis->pixelToCoord(event->pos().x());
        const double dy = yAxis->pixelToCoord(FPanStart.y()) - yAxis->pixelToCoord(event->pos().y());
        xAxis->setRange(FPanX.lower + dx, FPanX.upper + dx);
        yAxis->setRange(FPanY.lower + dy, FPanY.upper + dy);
        FPanStart = event->pos();
        FPanX = xAxis->range();
        FPanY = yAxis->range();
        replot();
        return;
    }
    // axisRect()->rect() is the plotting area in widget pixels; values are reported only over it
    // and never while panning.
    if (OnPointerValues && axisRect()->rect().contains(event->pos())) {
        const QPointF v = ValuesAt(event->pos());
        OnPointerValues(v.x(), v.y());
    }
}

void TScopeChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        FPanning = false;
        return;
    }
    if (event->button() != Qt::LeftButton || !FZooming)
        return;
    FZooming = false;
    FBand->hide();
    // Reported before the release is judged as a zoom or an undo, and only while no zoom is in
    // force.
    if (!FZoomed && OnLeftRelease)
        OnLeftRelease(xAxis->range().lower);
    const QPoint end = event->pos();
    // Example: from a start of x 200, a release at 195 undoes (195 < 196) while 196 does not.
    // OnZoomUndone is called even when UndoZoom had nothing to restore.
    if (end.x() < FZoomStart.x() - MinimumZoomPixels) {
        UndoZoom();
        if (OnZoomUndone)
            OnZoomUndone();
        return;
    }
    const QRect rect = QRect(FZoomStart, end).normalized();
    if (rect.width() >= MinimumZoomPixels && rect.height() >= MinimumZoomPixels)
        ZoomTo(rect);
}

void TScopeChart::leaveEvent(QEvent *event)
{
    if (OnPointerGone)
        OnPointerGone();
    QCustomPlot::leaveEvent(event);
}
