/*
 * Draws the three channel-state pictures in code at two sizes, and the constructor stores them in
 * two three-entry arrays indexed by the state's integer value. DrawChannel paints into a
 * transparent pixmap at the screen's device pixel ratio and scales every length by one factor, so
 * the same layout serves the main and scope sizes. It layers a key cap, an electrode with a glow
 * for the active states, and then a mark for the state: field arcs for proximity or a fingertip
 * for touch.
 */
#include "live/ChannelPictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// A sensing pad seen from above: a key cap with a round electrode. Proximity shows the
// field rising from the electrode, touch a fingertip pressing it.
QPixmap DrawChannel(int Width, int Height, TRecourceStatus State)
{
    // Without an application the ratio falls back to 1. The pixmap holds the logical size times
    // the ratio in device pixels, e.g. 52 x 39 at ratio 2 gives 104 x 78, so the picture stays
    // sharp on dense screens.
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap picture(QSize(Width, Height) * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The factor follows the height alone, e.g. 20 / 39 ≈ 0.51 for the scope size; horizontal
    // positions that come from Width keep the cap spanning the whole picture.
    const qreal s = Height / 39.0;  // the drawing is laid out for 52 x 39

    QColor accent, glow;
    switch (State) {
    case TRecourceStatus::rsNone: accent = QColor(150, 158, 168); glow = QColor(150, 158, 168, 0); break;
    case TRecourceStatus::rsProx: accent = QColor(0, 107, 215); glow = QColor(0, 107, 215, 110); break;
    case TRecourceStatus::rsTouch: accent = QColor(255, 51, 51); glow = QColor(255, 51, 51, 140); break;
    }

    // Key cap.
    const QRectF cap(2 * s, 10 * s, Width - 4 * s, Height - 12 * s);
    QLinearGradient capFill(cap.topLeft(), cap.bottomLeft());
    capFill.setColorAt(0, QColor(250, 251, 253));
    capFill.setColorAt(1, QColor(214, 219, 227));
    p.setPen(QPen(QColor(160, 168, 180), 1));
    p.setBrush(capFill);
    p.drawRoundedRect(cap, 5 * s, 5 * s);

    // Electrode with its glow.
    const QPointF centre(Width / 2.0, cap.center().y() + 1 * s);
    const qreal r = 8 * s;
    // The halo fades from the glow colour to the same colour at zero alpha over twice the
    // electrode radius, flattened to 1.4 radii high.
    if (State != TRecourceStatus::rsNone) {
        QRadialGradient halo(centre, r * 2.0);
        halo.setColorAt(0, glow);
        halo.setColorAt(1, QColor(glow.red(), glow.green(), glow.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(centre, r * 2.0, r * 1.4);
    }
    // Moving the gradient's centre up and to the left gives the pad a domed highlight.
    QRadialGradient pad(centre - QPointF(r * 0.3, r * 0.3), r * 1.2);
    pad.setColorAt(0, State == TRecourceStatus::rsNone ? QColor(236, 238, 241) : accent.lighter(150));
    pad.setColorAt(1, State == TRecourceStatus::rsNone ? QColor(196, 201, 208) : accent);
    p.setPen(QPen(accent.darker(130), 1.2 * s));
    p.setBrush(pad);
    p.drawEllipse(centre, r, r * 0.72);

    if (State == TRecourceStatus::rsProx) {
        // Field lines rising towards an approaching finger.
        p.setBrush(Qt::NoBrush);
        for (int i = 1; i <= 3; ++i) {
            QColor c = accent;
            // Alpha falls to 175, 120 and 65 for the three arcs, so the outer ones are fainter.
            c.setAlpha(230 - 55 * i);
            p.setPen(QPen(c, 1.6 * s, Qt::SolidLine, Qt::RoundCap));
            const qreal rr = r + 4.2 * s * i;
            // Qt arc angles are in sixteenths of a degree, so each arc runs from 35 to 145
            // degrees, the upper part centred over the pad.
            p.drawArc(QRectF(centre.x() - rr, centre.y() - rr * 0.8, 2 * rr, 1.6 * rr), 35 * 16, 110 * 16);
        }
    } else if (State == TRecourceStatus::rsTouch) {
        // A fingertip pressing the pad from above.
        QPainterPath finger;
        const qreal fw = 11 * s;
        const qreal tip = centre.y() + 2 * s;
        finger.moveTo(centre.x() - fw / 2, 0);
        finger.lineTo(centre.x() - fw / 2, tip - fw / 2);
        // Starting at 180 degrees and sweeping 180 draws the lower half-circle, so the rounded
        // tip's lowest point lies exactly at tip.
        finger.arcTo(QRectF(centre.x() - fw / 2, tip - fw, fw, fw), 180, 180);
        finger.lineTo(centre.x() + fw / 2, 0);
        finger.closeSubpath();
        QLinearGradient skin(centre.x() - fw / 2, 0, centre.x() + fw / 2, 0);
        skin.setColorAt(0, QColor(244, 205, 178));
        skin.setColorAt(0.4, QColor(250, 222, 200));
        skin.setColorAt(1, QColor(214, 166, 138));
        p.setPen(QPen(QColor(170, 120, 95), 1 * s));
        p.setBrush(skin);
        p.drawPath(finger);
        // Nail.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 240, 232, 200));
        // The nail lies in the middle 56 percent of the finger's width, above the lowest point of
        // the tip.
        p.drawRoundedRect(QRectF(centre.x() - fw * 0.28, tip - fw * 1.15, fw * 0.56, fw * 0.6), 2 * s, 2 * s);
    }
    p.end();
    return picture;
}

} // namespace

// The array index is the state's integer value, so the three states must map to 0, 1 and 2.
TChannelPictures::TChannelPictures()
{
    for (TRecourceStatus state : {TRecourceStatus::rsNone, TRecourceStatus::rsProx, TRecourceStatus::rsTouch}) {
        FMain[static_cast<int>(state)] = DrawChannel(Width, Height, state);
        FScope[static_cast<int>(state)] = DrawChannel(ScopeWidth, ScopeHeight, state);
    }
}
