#pragma once
// The live bar graph: counts and LTAs side by side per channel, two empty point series
// kept for their titles, fixed axes and an optional picture centred behind the bars.
// It never repaints by itself: adding bars only marks it changed, and the owner's timer
// calls Repaint. The bars have a paint buffer of their own, so a packet that moves bars
// redraws only them and puts only their columns on the screen; axes, grid and
// background are drawn again only when they change.

#include "live/LiveDisplayModel.h"

#include <qcustomplot.h>

#include <QElapsedTimer>

#include <array>

class TColouredBars;

class TBarGraph : public QCustomPlot {
    Q_OBJECT
public:
    explicit TBarGraph(QWidget *parent = nullptr);

    TColouredBars *Series1 = nullptr;  // "CS": counts and the extra bars
    TColouredBars *Series2 = nullptr;  // "LTA"
    QCPGraph *Series3 = nullptr;       // "Touch"
    QCPGraph *Series4 = nullptr;       // "Prox"

    // Refill both bar series from one packet's bars; draws nothing.
    void Fill(const TBarFill &Bars1, const TBarFill &Bars2);
    void ClearSeries();
    // 6 channel positions, or 8 with the extra bars of engineering mode.
    void SetBarPositions(int Count);
    // Left axis range and label increment (increments grow in multiples when crowded).
    void SetLeftAxis(double Min, double Max, double Increment);

    // Draw now and show at the next paint. Repaint skips the drawing when nothing changed
    // since the last one, and, unless AnyTime, when the last one is less than a screen
    // frame ago; true when it drew.
    bool Repaint(bool AnyTime = false);
    // Something waits to be drawn.
    bool HasChanges() const { return FChanged || !FChangedBars.isEmpty(); }
    void ForceRepaint();
    static constexpr int MinPaintIntervalMs = 16;
    // How often the bars alone were drawn again (whole drawings raise afterReplot).
    int BarRedraws() const { return FBarRedraws; }

    void SetBackImage(const QPixmap &Picture);
    void ClearBackImage();

    // Pixel position of X = Key on the bottom axis, in this widget.
    int XPixel(double Key) const;

protected:
    // A new size only takes the viewport: the display's timers draw it.
    void resizeEvent(QResizeEvent *event) override;

private:
    // What a bar series looks like on the screen: bar tops in pixels and colours.
    struct TSeriesLook {
        std::array<int, TBarFill::MaxBars> Pixels{};
        std::array<QRgb, TBarFill::MaxBars> Colours{};
        int Count = 0;
        bool operator==(const TSeriesLook &) const = default;
    };
    using TBarLook = std::array<TSeriesLook, 2>;
    TSeriesLook Look(const TBarFill &Bars) const;
    // Where the screen differs between two looks of the bars.
    QRegion ChangedAreas(const TBarLook &Old, const TBarLook &New) const;
    void RedrawBars();
    QSharedPointer<QCPAbstractPaintBuffer> BufferOf(const QCPLayer *Layer) const;
    void ComposeBackground();

    QPixmap FBackImage;
    QSize FComposedFor;
    bool FChanged = true;
    // The bars as they were last seen to change on the screen.
    TBarLook FShownLook{};
    // Bar areas changed since the last drawing, and when that was.
    QRegion FChangedBars;
    QElapsedTimer FLastPaint;
    int FBarRedraws = 0;
};
