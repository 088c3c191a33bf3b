/*
 * Replaces the bars' drawing with a gradient per bar, coloured from FColours by data position; all
 * colours start out as one green. It also adds two helpers for the bar graph: one draws the bars
 * alone and one returns the screen strip a bar can cover.
 */
#include "live/ColouredBars.h"

TColouredBars::TColouredBars(QCPAxis *KeyAxis, QCPAxis *ValueAxis)
    : QCPBars(KeyAxis, ValueAxis)
{
    FColours.fill(qRgb(0, 193, 97));
}

void TColouredBars::draw(QCPPainter *painter)
{
    if (!mKeyAxis || !mValueAxis || mDataContainer->isEmpty())
        return;
    QCPBarsDataContainer::const_iterator begin, end;
    getVisibleDataBounds(begin, end);
    applyDefaultAntialiasingHint(painter);
    for (auto it = begin; it != end; ++it) {
        // Colours follow the position in the data container, not the key; drawing stops after 8
        // bars.
        const auto index = it - mDataContainer->constBegin();
        if (index < 0 || index >= MaxBars)
            break;
        const QRectF bar = getBarRect(it->key, it->value).normalized();
        // Bars less than half a pixel tall, such as zero values, are skipped.
        if (bar.height() < 0.5)
            continue;
        // A soft cylinder look: lit on the left, shaded on the right.
        const QColor colour = QColor::fromRgb(FColours[index]);
        QLinearGradient shade(bar.topLeft(), bar.topRight());
        shade.setColorAt(0.0, colour.lighter(125));
        shade.setColorAt(0.35, colour);
        shade.setColorAt(1.0, colour.darker(125));
        painter->setPen(QPen(colour.darker(150), 1));
        painter->setBrush(shade);
        painter->drawRect(bar);
    }
}

void TColouredBars::DrawAlone(QCPPainter *painter)
{
    painter->save();
    // Intersecting keeps the caller's clip in force; save and restore undo both the clip and the
    // pen and brush that draw sets.
    painter->setClipRect(clipRect().translated(0, -1), Qt::IntersectClip);
    draw(painter);
    painter->restore();
}

QRect TColouredBars::BarColumn(int Index) const
{
    if (!mKeyAxis || !mValueAxis)
        return {};
    const QRectF bar = getBarRect(Index, 0).normalized();
    const QRect area = mKeyAxis->axisRect()->rect();
    // The strip uses key Index at value 0 for its horizontal extent. It widens by 2 pixels left
    // and 3 right, and spans the full axis rect plus 2 pixels above and below, so the outline is
    // covered.
    return QRect(qFloor(bar.left()) - 2, area.top() - 2, qCeil(bar.width()) + 5, area.height() + 4);
}
