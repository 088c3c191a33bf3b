#pragma once
// The live bar graph: counts and LTAs side by side per channel, two empty point series
// kept for their titles, fixed axes and an optional picture centred behind the bars.
// It never repaints by itself: adding bars only marks it changed, and the owner's timer
// calls Repaint.

#include "app/LiveDisplayModel.h"

#include <qcustomplot.h>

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
    // since the last one.
    void Repaint();
    void ForceRepaint();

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
    void ComposeBackground();

    QPixmap FBackImage;
    QSize FComposedFor;
    bool FChanged = true;
    // The bars as they were last seen to change on the screen.
    TBarLook FShownLook{};
};
