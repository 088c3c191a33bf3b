#include "live/BarGraph.h"

#include "live/ColouredBars.h"
#include "widgets/TvxFont.h"

#include <algorithm>

namespace {

const QString BarsLayer = QStringLiteral("bars");

void FillSeries(TColouredBars *Series, const TBarFill &Bars)
{
    // The containers keep their capacity when cleared, so refills allocate nothing.
    QCPBarsDataContainer &data = *Series->data();
    data.clear();
    for (int i = 0; i < Bars.Count; ++i) {
        data.add(QCPBarsData(i, Bars.Values[i]));
        Series->SetBarColour(i, Bars.Colours[i]);
    }
}

} // namespace

TBarGraph::TBarGraph(QWidget *parent)
    : QCustomPlot(parent)
{
    setObjectName(QStringLiteral("BarGraph"));
    setAccessibleName(QStringLiteral("Bar graph"));
    setInteractions({});
    legend->setVisible(false);
    setBackground(Qt::white);
    setNotAntialiasedElements(QCP::aeAll);
    setNoAntialiasingOnDrag(true);

    const QFont axisFont = TahomaPixelFont(11);
    yAxis->setTickLabelFont(axisFont);
    yAxis->setNumberFormat(QStringLiteral("f"));
    yAxis->setNumberPrecision(0);
    yAxis->setBasePen(QPen(QColor(120, 120, 120)));
    yAxis->setTickPen(QPen(QColor(120, 120, 120)));
    yAxis->setSubTicks(false);
    yAxis->grid()->setPen(QPen(QColor(222, 226, 232), 1, Qt::DotLine));
    yAxis->grid()->setZeroLinePen(QPen(QColor(120, 120, 120)));
    SetLeftAxis(0, 4500, 100);

    xAxis->setTickLabels(false);
    xAxis->setTicks(false);
    xAxis->grid()->setVisible(false);
    xAxis->setBasePen(QPen(QColor(120, 120, 120)));
    SetBarPositions(6);
    axisRect()->setupFullAxesBox(false);
    // Room left of the bars for the row captions under them, whatever the axis labels.
    axisRect()->setMinimumMargins(QMargins(58, 8, 8, 8));
    QLinearGradient wash(0, 0, 0, 1);
    wash.setCoordinateMode(QGradient::ObjectMode);
    wash.setColorAt(0, QColor(246, 248, 251));
    wash.setColorAt(1, Qt::white);
    axisRect()->setBackground(QBrush(wash));
    xAxis2->setTicks(false);
    yAxis2->setTicks(false);
    xAxis2->setBasePen(QPen(QColor(205, 210, 218)));
    yAxis2->setBasePen(QPen(QColor(205, 210, 218)));

    auto *group = new QCPBarsGroup(this);
    group->setSpacingType(QCPBarsGroup::stAbsolute);
    group->setSpacing(2);
    Series1 = new TColouredBars(xAxis, yAxis);
    Series1->setName(QStringLiteral("CS"));
    Series2 = new TColouredBars(xAxis, yAxis);
    Series2->setName(QStringLiteral("LTA"));
    // The bars sit where the plot draws its series, under the axes, on a buffer of their own.
    addLayer(BarsLayer, layer(QStringLiteral("main")), QCustomPlot::limAbove);
    layer(BarsLayer)->setMode(QCPLayer::lmBuffered);
    // Nothing is ever drawn on the overlay; a buffer of its own would only cost a blend
    // of the whole graph on every paint.
    layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    for (TColouredBars *bars : {Series1, Series2}) {
        bars->setWidth(0.34);
        bars->setBarsGroup(group);
        bars->setLayer(BarsLayer);
    }
    Series3 = addGraph();
    Series3->setName(QStringLiteral("Touch"));
    Series4 = addGraph();
    Series4->setName(QStringLiteral("Prox"));
    for (QCPGraph *points : {Series3, Series4}) {
        points->setLineStyle(QCPGraph::lsNone);
        points->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 6));
    }

    connect(this, &QCustomPlot::afterLayout, this, &TBarGraph::ComposeBackground);
}

void TBarGraph::Fill(const TBarFill &Bars1, const TBarFill &Bars2)
{
    FillSeries(Series1, Bars1);
    FillSeries(Series2, Bars2);
    Series3->data()->clear();
    Series4->data()->clear();
    // Counts jitter by less than a pixel most of the time; such a packet changes nothing
    // on the screen, so it does not cost a repaint.
    const TBarLook look{Look(Bars1), Look(Bars2)};
    if (look != FShownLook) {
        FChangedBars |= ChangedAreas(FShownLook, look);
        FShownLook = look;
    }
}

QRegion TBarGraph::ChangedAreas(const TBarLook &Old, const TBarLook &New) const
{
    // The shading runs across a bar, so a bar that only grows or shrinks changes just the
    // rows between its old and its new top; a new colour changes the whole bar.
    constexpr int Outline = 3;
    QRegion areas;
    const TColouredBars *series[2] = {Series1, Series2};
    for (size_t s = 0; s < 2; ++s) {
        const int count = std::max(Old[s].Count, New[s].Count);
        for (int i = 0; i < count; ++i) {
            QRect column = series[s]->BarColumn(i);
            if (i >= Old[s].Count || i >= New[s].Count || Old[s].Colours[i] != New[s].Colours[i]) {
                areas += column;
            } else if (Old[s].Pixels[i] != New[s].Pixels[i]) {
                column.setTop(std::max(column.top(), std::min(Old[s].Pixels[i], New[s].Pixels[i]) - Outline));
                column.setBottom(std::min(column.bottom(), std::max(Old[s].Pixels[i], New[s].Pixels[i]) + Outline));
                areas += column;
            }
        }
    }
    return areas;
}

TBarGraph::TSeriesLook TBarGraph::Look(const TBarFill &Bars) const
{
    TSeriesLook look;
    look.Count = Bars.Count;
    for (int i = 0; i < Bars.Count; ++i) {
        look.Pixels[i] = qRound(yAxis->coordToPixel(Bars.Values[i]));
        look.Colours[i] = Bars.Colours[i];
    }
    return look;
}

void TBarGraph::ClearSeries()
{
    Series1->data()->clear();
    Series2->data()->clear();
    Series3->data()->clear();
    Series4->data()->clear();
    FShownLook = {};
    FChanged = true;
}

void TBarGraph::SetBarPositions(int Count)
{
    xAxis->setRange(-0.5, Count - 0.5);
    FChanged = true;
}

void TBarGraph::SetLeftAxis(double Min, double Max, double Increment)
{
    auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
    ticker->setTickStep(Increment > 0 ? Increment : 100);
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    ticker->setTickCount(9);
    yAxis->setTicker(ticker);
    yAxis->setRange(Min, Max);
    FChanged = true;
}

bool TBarGraph::Repaint(bool AnyTime)
{
    if (!FChanged && FChangedBars.isEmpty())
        return false;
    // The timer may tick faster than a screen shows frames; the changes wait for the next.
    if (!AnyTime && FLastPaint.isValid() && FLastPaint.elapsed() < MinPaintIntervalMs)
        return false;
    if (FChanged || hasInvalidatedPaintBuffers())
        ForceRepaint();
    else
        RedrawBars();
    return true;
}

void TBarGraph::ForceRepaint()
{
    FChanged = false;
    FChangedBars = QRegion();
    FLastPaint.start();
    replot(QCustomPlot::rpQueuedRefresh);
}

void TBarGraph::RedrawBars()
{
    const QSharedPointer<QCPAbstractPaintBuffer> buffer = BufferOf(layer(BarsLayer));
    if (!buffer) {
        ForceRepaint();
        return;
    }
    // Only the changed areas are cleared and drawn again; the rest of the buffer holds.
    if (QCPPainter *painter = buffer->startPainting()) {
        if (painter->isActive()) {
            painter->setClipRegion(FChangedBars);
            painter->setCompositionMode(QPainter::CompositionMode_Source);
            painter->fillRect(FChangedBars.boundingRect(), Qt::transparent);
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            Series1->DrawAlone(painter);
            Series2->DrawAlone(painter);
        }
        delete painter;
        buffer->donePainting();
    }
    update(FChangedBars);
    FChangedBars = QRegion();
    FLastPaint.start();
    ++FBarRedraws;
}

QSharedPointer<QCPAbstractPaintBuffer> TBarGraph::BufferOf(const QCPLayer *Layer) const
{
    // Counted as the plot hands them out: logical layers share the buffer in front of
    // them, a buffered layer has one of its own.
    int index = 0;
    for (int i = 0; i < layerCount(); ++i) {
        const QCPLayer *l = layer(i);
        if (l->mode() != QCPLayer::lmBuffered)
            continue;
        ++index;
        if (l == Layer)
            return mPaintBuffers.value(index);
        if (i + 1 < layerCount() && layer(i + 1)->mode() == QCPLayer::lmLogical)
            ++index;
    }
    return {};
}

void TBarGraph::SetBackImage(const QPixmap &Picture)
{
    FBackImage = Picture;
    FComposedFor = QSize();
    if (FBackImage.isNull())
        axisRect()->setBackground(QPixmap());
    FChanged = true;
}

void TBarGraph::ClearBackImage() { SetBackImage(QPixmap()); }

void TBarGraph::ComposeBackground()
{
    // The axis rect draws its background unscaled from its top-left corner, so the
    // picture is centred on a transparent sheet of the rect's size, once per size.
    const QSize size = axisRect()->rect().size();
    if (FBackImage.isNull() || size == FComposedFor || size.isEmpty())
        return;
    QPixmap sheet(size);
    sheet.fill(Qt::transparent);
    QPainter p(&sheet);
    p.drawPixmap((size.width() - FBackImage.width()) / 2, (size.height() - FBackImage.height()) / 2, FBackImage);
    p.end();
    axisRect()->setBackground(sheet, false);
    FComposedFor = size;
}

void TBarGraph::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event)
    setViewport(rect());
    FChanged = true;
}

int TBarGraph::XPixel(double Key) const { return qRound(xAxis->coordToPixel(Key)); }
