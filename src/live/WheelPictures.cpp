#include "live/WheelPictures.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QColor Accent(28, 110, 190);
const QColor Ink(16, 52, 96);

QPixmap Blank(int Width, int Height, qreal Dpr)
{
    QPixmap picture(QSize(Width, Height) * Dpr);
    picture.setDevicePixelRatio(Dpr);
    picture.fill(Qt::transparent);
    return picture;
}

qreal ScreenRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// A fingertip seen from above: a round pad with a nail arc.
void DrawFingertip(QPainter &p, const QPointF &Centre, qreal R)
{
    QRadialGradient skin(Centre - QPointF(R * 0.3, R * 0.35), R * 1.3);
    skin.setColorAt(0, QColor(252, 226, 206));
    skin.setColorAt(1, QColor(222, 172, 142));
    p.setPen(QPen(QColor(170, 120, 95), 1.2));
    p.setBrush(skin);
    p.drawEllipse(Centre, R, R);
    p.setPen(QPen(QColor(255, 244, 236, 220), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(Centre.x() - R * 0.55, Centre.y() - R * 0.75, R * 1.1, R * 0.9), 30 * 16, 120 * 16);
}

// A flick: the fingertip at the end of a fading trail with an arrow head ahead of it.
// Direction -1 flicks to the left, +1 to the right.
QPixmap DrawFlick(int Direction)
{
    const int s = TWheelPictures::GestureSize;
    QPixmap picture = Blank(s, s, ScreenRatio());
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal cy = s * 0.5;
    const qreal tipX = s * 0.5 + Direction * s * 0.02;

    // Motion trail behind the fingertip.
    for (int i = 0; i < 3; ++i) {
        const qreal y = cy + (i - 1) * s * 0.13;
        const qreal len = s * (i == 1 ? 0.36 : 0.26);
        const qreal x0 = tipX - Direction * s * 0.12;
        const qreal x1 = x0 - Direction * len;
        QLinearGradient fade(x0, y, x1, y);
        fade.setColorAt(0, QColor(Accent.red(), Accent.green(), Accent.blue(), 200));
        fade.setColorAt(1, QColor(Accent.red(), Accent.green(), Accent.blue(), 0));
        p.setPen(QPen(QBrush(fade), s * 0.06, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x0, y), QPointF(x1, y));
    }

    DrawFingertip(p, QPointF(tipX, cy), s * 0.17);

    // Arrow head in the flick direction.
    const qreal ax = s * 0.5 + Direction * s * 0.45;
    QPainterPath head;
    head.moveTo(ax, cy);
    head.lineTo(ax - Direction * s * 0.17, cy - s * 0.17);
    head.lineTo(ax - Direction * s * 0.17, cy + s * 0.17);
    head.closeSubpath();
    p.setPen(QPen(Ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Accent);
    p.drawPath(head);
    return picture;
}

// A tap: the fingertip in the middle of two rings spreading out from it.
QPixmap DrawTap()
{
    const int s = TWheelPictures::GestureSize;
    QPixmap picture = Blank(s, s, ScreenRatio());
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(s * 0.5, s * 0.5);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        QColor ring = Accent;
        ring.setAlpha(220 - 90 * i);
        p.setPen(QPen(ring, s * 0.045));
        const qreal r = s * (0.28 + 0.14 * i);
        p.drawEllipse(c, r, r);
    }
    DrawFingertip(p, c, s * 0.17);
    return picture;
}

// The wheel's skin: a dark rubber band with grip ridges across the turning direction.
// With a direction (+1 up, -1 down) bright chevrons point the way it turns; the pattern
// repeats evenly so the texture wraps round the wheel without a seam.
QPixmap DrawWheelTexture(int Direction)
{
    const int s = TWheelPictures::TextureSize;
    QPixmap picture = Blank(s, s, 1.0);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient band(0, 0, s, 0);
    band.setColorAt(0, QColor(38, 44, 58));
    band.setColorAt(0.5, QColor(62, 70, 88));
    band.setColorAt(1, QColor(38, 44, 58));
    p.fillRect(QRectF(0, 0, s, s), band);

    const int ridges = 16;
    for (int i = 0; i < ridges; ++i) {
        const qreal y = (i + 0.5) * s / ridges;
        p.setPen(QPen(QColor(20, 24, 32), 3));
        p.drawLine(QPointF(0, y + 1.5), QPointF(s, y + 1.5));
        p.setPen(QPen(QColor(96, 106, 126), 1.5));
        p.drawLine(QPointF(0, y - 1), QPointF(s, y - 1));
    }

    if (Direction == 0) {
        // At rest: a quiet marker line in the middle of the band.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 158, 168));
        p.drawRect(QRectF(s * 0.47, 0, s * 0.06, s));
        return picture;
    }

    const QColor fill = Direction > 0 ? QColor(64, 200, 240) : QColor(255, 150, 40);
    const int rows = 4;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < 2; ++col) {
            const QPointF c((col + 0.5) * s / 2, (row + 0.5) * s / rows);
            const qreal w = s * 0.16;
            const qreal h = s * 0.09 * Direction;  // the point is on the side it turns to
            QPainterPath chevron;
            chevron.moveTo(c.x() - w, c.y() + h);
            chevron.lineTo(c.x(), c.y() - h);
            chevron.lineTo(c.x() + w, c.y() + h);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(10, 14, 24), s * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(chevron.translated(0, 2));
            p.setPen(QPen(fill, s * 0.04, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(chevron);
        }
    return picture;
}

// The lit channel label behind its text: a light pill. Proximity shows a glowing rim
// with field arcs at both ends, touch a filled pill with a pressed dot at each end.
QPixmap DrawSprite(bool Touch)
{
    const int w = TWheelPictures::SpriteWidth;
    const int h = TWheelPictures::SpriteHeight;
    QPixmap picture = Blank(w, h, 1.0);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(3, 3, w - 6, h - 6);
    const qreal radius = pill.height() / 2;

    if (Touch) {
        QLinearGradient body(pill.topLeft(), pill.bottomLeft());
        body.setColorAt(0, QColor(255, 255, 255, 250));
        body.setColorAt(1, QColor(200, 200, 200, 250));
        p.setPen(QPen(QColor(255, 255, 255), 2));
        p.setBrush(body);
        p.drawRoundedRect(pill, radius, radius);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 120, 120, 200));
        for (qreal x : {pill.left() + radius, pill.right() - radius})
            p.drawEllipse(QPointF(x, pill.center().y()), 7, 7);
    } else {
        QLinearGradient body(pill.topLeft(), pill.bottomLeft());
        body.setColorAt(0, QColor(255, 255, 255, 110));
        body.setColorAt(1, QColor(255, 255, 255, 40));
        p.setPen(QPen(QColor(255, 255, 255, 235), 3));
        p.setBrush(body);
        p.drawRoundedRect(pill, radius, radius);
        p.setBrush(Qt::NoBrush);
        for (int side : {-1, 1}) {
            const QPointF c(side < 0 ? pill.left() + radius : pill.right() - radius, pill.center().y());
            for (int i = 1; i <= 2; ++i) {
                p.setPen(QPen(QColor(255, 255, 255, 240 - 70 * i), 2.5, Qt::SolidLine, Qt::RoundCap));
                const qreal r = 5 + 6 * i;
                // Arcs open towards the middle of the pill.
                const int start = side < 0 ? 120 : -60;
                p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start * 16, 120 * 16);
            }
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 230));
            p.drawEllipse(c, 4, 4);
            p.setBrush(Qt::NoBrush);
        }
    }
    return picture;
}

} // namespace

TWheelPictures::TWheelPictures()
    : FFlickLeft(DrawFlick(-1)),
      FFlickRight(DrawFlick(1)),
      FTap(DrawTap()),
      FWheelUp(DrawWheelTexture(1)),
      FWheelDown(DrawWheelTexture(-1)),
      FWheelNone(DrawWheelTexture(0)),
      FProxSprite(DrawSprite(false)),
      FTouchSprite(DrawSprite(true))
{
}
