#pragma once
// The scope's chart: eleven line traces against the sample number, zoom by dragging a
// rectangle with the left button (dragging towards the left undoes the zoom), pan with the
// right button, and the chart values under the pointer for the coordinates label.
// The traces are refilled from the scope's buffers in place: the graphs' containers keep
// their capacity, so a refill allocates nothing once they have been full.

#include <qcustomplot.h>

#include <array>
#include <functional>

class QRubberBand;
class TScopeBuffers;

class TScopeChart : public QCustomPlot {
    Q_OBJECT
public:
    static constexpr int SeriesCount = 11;

    explicit TScopeChart(QWidget *parent = nullptr);

    // The series in their fixed order: CS0..CS5, LT0, LT1, Wheel, Wheel Filtered, Wheel Interval.
    std::array<QCPGraph *, SeriesCount> Series{};

    // Hands the first Count points of a trace's buffers to its graph.
    void Refill(int SeriesNr, const TScopeBuffers &Buffers, int Count);
    // The Y axis increment (the tick step the labels start from).
    void SetYIncrement(int Increment);
    int YIncrement() const { return FYIncrement; }
    // Back to the ranges before the first zoom of a zoom run; false when not zoomed.
    bool UndoZoom();
    bool FZoomed = false;

    // A zoom was undone (by dragging towards the left).
    std::function<void()> OnZoomUndone;
    // The pointer moved over the chart to these chart values; or left it (or panning began).
    std::function<void(double X, double Y)> OnPointerValues;
    std::function<void()> OnPointerGone;
    // The left button was released before any zoom: the bottom axis minimum at that moment.
    std::function<void(double BottomMin)> OnLeftRelease;

    // The chart values under a pixel position, from series 0's axes.
    QPointF ValuesAt(const QPoint &Pos) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void ZoomTo(const QRect &Pixels);

    QRubberBand *FBand = nullptr;
    QPoint FZoomStart;
    bool FZooming = false;
    bool FPanning = false;
    QPoint FPanStart;
    QCPRange FPanX, FPanY;
    bool FHaveUnzoomed = false;
    QCPRange FUnzoomedX, FUnzoomedY;
    int FYIncrement = 10;
    QSharedPointer<QCPAxisTickerFixed> FYTicker;
};
