/*
 * Draws the two pictures that TGraphPictures keeps. Each is a pale, slightly translucent rounded
 * card with a blue symbol on the left and a bold title above a grey line of text. The constructor
 * draws both cards once, and the accessors only return the stored pixmaps, so nothing is painted
 * again afterwards.
 */
#include "live/GraphPictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

// A soft rounded card with a symbol on the left and two lines of text, pale enough
// that the bars stay readable in front of it.
QPixmap DrawCard(const QString &Title, const QString &Line, bool Hourglass)
{
    // The pixmap is made dpr times larger in device pixels and then tagged with that ratio, so the
    // painter still works in logical Width x Height coordinates while the card stays sharp on a
    // high-density screen. For example, at 2.0 the buffer is 840x240 and the shapes below are
    // drawn unchanged. Without a running QGuiApplication the ratio falls back to 1.
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap picture(QSize(TGraphPictures::Width, TGraphPictures::Height) * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The card is inset by one pixel on each side so that the 1.5 px border is not clipped at the
    // pixmap's edge.
    const QRectF card(1, 1, TGraphPictures::Width - 2, TGraphPictures::Height - 2);
    p.setPen(QPen(QColor(205, 214, 226), 1.5));
    p.setBrush(QColor(246, 249, 252, 235));
    p.drawRoundedRect(card, 14, 14);

    const QColor accent(28, 110, 190);
    const QPointF c(62, card.center().y());
    p.setPen(QPen(accent, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Both symbols are centred at x = 62. The hourglass outline runs across the top, diagonally
    // down, across the bottom and back up, and its two crossing lines make the waist. A filled
    // triangle in the lower half stands for the sand.
    if (Hourglass) {
        QPainterPath glass;
        glass.moveTo(c + QPointF(-20, -30));
        glass.lineTo(c + QPointF(20, -30));
        glass.lineTo(c + QPointF(-20, 30));
        glass.lineTo(c + QPointF(20, 30));
        glass.closeSubpath();
        p.drawPath(glass);
        p.setPen(Qt::NoPen);
        p.setBrush(accent.lighter(150));
        QPainterPath sand;
        sand.moveTo(c + QPointF(-11, 25));
        sand.lineTo(c + QPointF(11, 25));
        sand.lineTo(c + QPointF(0, 10));
        sand.closeSubpath();
        p.drawPath(sand);
    } else {
        // A play symbol inside a ring: what the Start button does.
        p.drawEllipse(c, 32, 32);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        QPainterPath play;
        play.moveTo(c + QPointF(-10, -16));
        play.lineTo(c + QPointF(17, 0));
        play.lineTo(c + QPointF(-10, 16));
        play.closeSubpath();
        p.drawPath(play);
    }

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(24);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(16, 52, 96));
    // Text starts at x = 112, to the right of the symbol, and leaves 12 px on the right: 418 - 124
    // = 294 px wide. The title gets the top band, and the second line gets a 40 px band below it,
    // where it may wrap onto two lines.
    p.drawText(QRectF(112, 22, card.width() - 124, 36), Qt::AlignLeft | Qt::AlignVCenter, Title);
    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(15);
    p.setFont(line);
    p.setPen(QColor(90, 102, 118));
    p.drawText(QRectF(112, 60, card.width() - 124, 40), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, Line);
    return picture;
}

} // namespace

TGraphPictures::TGraphPictures()
    : FBackText(DrawCard(QStringLiteral("KVR731 live view"), QStringLiteral("Press Start (F1) to stream the chip"), false)),
      FWaitText(DrawCard(QStringLiteral("Please wait..."), QStringLiteral("Loading the settings onto the chip"), true))
{
}
