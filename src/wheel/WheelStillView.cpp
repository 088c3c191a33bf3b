/*
 * Paints the wheel without OpenGL. A rounded outline tilted by -11 degrees is filled with the
 * tread picture for the scene's wheel texture, and the pattern is shifted by the pitch. The shared
 * screen layer is painted on top. Resizes re-lay the screen layer, and presses go to the shared
 * Press handler.
 */
#include "wheel/WheelStillView.h"

#include "live/NamedPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <cmath>

TWheelStillView::TWheelStillView(QWidget *Parent, const TNamedPictures &Pictures)
    : QWidget(Parent), TWheelViewBase(Pictures)
{
    setObjectName(QStringLiteral("GLSceneViewer1"));
    // The pictures are stored in TRecourceStatus order so that paintEvent can index them by the
    // wheel texture.
    FTextures = {Pictures.Picture(QStringLiteral("WheelNone")).toImage(),
                 Pictures.Picture(QStringLiteral("WheelUp")).toImage(),
                 Pictures.Picture(QStringLiteral("WheelDown")).toImage()};
    setMinimumSize(TWheelHud::SpriteWidth * 2, TWheelHud::SpriteHeight * 3);
    // paintEvent fills the whole rectangle, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TWheelStillView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(3, 0, 55));
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    // The tread from above, its pattern moved on by the wheel's angle.
    const QImage &texture = FTextures[size_t(FScene.WheelTexture)];
    // At height 300 the outline is 165 pixels tall and about 117.9 wide.
    const qreal h = height() * 0.55;
    const qreal w = h * 5.0 / 7.0;
    p.save();
    p.translate(width() / 2.0, height() * 0.42);
    p.rotate(-11);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(-w / 2, -h / 2, w, h), w / 2, w / 3);
    p.setClipPath(outline);
    const qreal scale = w / texture.width();
    // The brush tile is texture height × scale × 2 tall, so a full turn moves the pattern by one
    // tile and 90 degrees by a quarter. fmod keeps the sign, so a negative pitch moves the pattern
    // the other way.
    const qreal shift = std::fmod(FScene.Pitch, 360.0) / 360.0 * texture.height() * 2 * scale;
    QBrush tread(texture);
    QTransform t;
    t.translate(-w / 2, -h / 2 + shift);
    t.scale(scale, scale * 2);
    tread.setTransform(t);
    p.fillPath(outline, tread);
    p.restore();

    FHud.Paint(p, FScene);
    ++FFrames;
}

void TWheelStillView::resizeEvent(QResizeEvent *Event)
{
    FHud.Resize(Event->size().width(), Event->size().height());
    QWidget::resizeEvent(Event);
}

void TWheelStillView::mousePressEvent(QMouseEvent *Event) { Press(Event); }
