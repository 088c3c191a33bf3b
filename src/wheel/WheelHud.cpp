/*
 * Lays out and paints the wheel view's screen layer. The constructor sets the fonts and tints the
 * two channel sprite textures once. Resize recomputes every group centre and the text anchor from
 * the view size, and both ModeAt and Paint read those centres, so they match the view only after
 * Resize has run for its current size. Paint draws each group as a grey back rectangle, an active
 * layer at the scene's opacity and the label, then the centred degree text. GroupText and ModeText
 * supply the strings for the labels and for the screen reader text.
 */
#include "wheel/WheelHud.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

namespace {

// Where the groups were placed at the design size; a resize moves them sideways only.
constexpr std::array<QPoint, TWheelScene::GroupCount> DesignCentres{{
    {235, 50}, {200, 120}, {185, 190}, {706, 50}, {741, 120}, {756, 190},
}};
// Sideways offset of each group from its column's line (a quarter or three quarters).
constexpr std::array<int, TWheelScene::GroupCount> ColumnOffsets{0, -35, -50, 0, 35, 50};

const QColor BackColour(77, 77, 77);      // grey, a third lit
const QColor LeftColour(255, 0, 0);       // Movement and the two channels
const QColor RightColour(0, 200, 255);    // the modes: cyan lit, with a blue glow

// The groups are numbered left column first, so Movement, Channel 1 and Channel 2 are the left
// ones.
bool IsLeft(int Group) { return Group < TWheelScene::sgAbsolute; }

// Multiplies each colour channel by the tint's channel over 255 and keeps alpha; with the red
// tint, a pixel (200, 100, 50, 255) becomes (200, 0, 0, 255).
QImage Tinted(const QPixmap &Texture, const QColor &Tint)
{
    // The premultiplied 32-bit format lets each scan line be walked as QRgb values; colour
    // channels only shrink, so they stay at or below alpha.
    QImage image = Texture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(qRed(p) * Tint.red() / 255, qGreen(p) * Tint.green() / 255, qBlue(p) * Tint.blue() / 255,
                            qAlpha(p));
        }
    }
    return image;
}

} // namespace

// Until the first Resize the centres stay at the design positions and the text anchor at (470,
// 250).
TWheelHud::TWheelHud(const QPixmap &ProxSprite, const QPixmap &TouchSprite)
    : FCentres(DesignCentres),
      FText(470, 250),
      FLabelFont(QStringLiteral("Arial")),
      FDegFont(QStringLiteral("Arial")),
      FProxTinted(Tinted(ProxSprite, LeftColour)),
      FTouchTinted(Tinted(TouchSprite, LeftColour))
{
    FLabelFont.setPixelSize(19);
    FDegFont.setPixelSize(32);
    FDegFont.setBold(true);
}

// Each group keeps its design height and moves only sideways. At Width 942 the lines are at 235
// and 706, which gives back exactly DesignCentres, e.g. group 4 at 706 + 35 = 741.
void TWheelHud::Resize(int Width, int Height)
{
    for (int g = 0; g < TWheelScene::GroupCount; ++g) {
        const int column = IsLeft(g) ? Width / 4 : 3 * Width / 4;
        FCentres[size_t(g)] = QPoint(column + ColumnOffsets[size_t(g)], DesignCentres[size_t(g)].y());
    }
    const int charHeight = QFontMetrics(FDegFont).height();
    // FText is the top centre of the degree text: x is two pixels right of the middle, and y
    // leaves one and a half line heights of the degree font above the bottom edge.
    FText = QPoint(Width / 2 + 2, Height - charHeight * 3 / 2);
}

// Only the three right-column groups map to modes. The comparison is strict, so a point on a
// sprite's edge hits nothing.
std::optional<TActiveMode> TWheelHud::ModeAt(QPoint Pos) const
{
    const std::pair<TWheelScene::TGroup, TActiveMode> modes[] = {
        {TWheelScene::sgAbsolute, TActiveMode::amAuto},
        {TWheelScene::sgHoldToScroll, TActiveMode::amHTSc},
        {TWheelScene::sgRelative, TActiveMode::amFly},
    };
    for (const auto &[group, mode] : modes) {
        const QPoint c = FCentres[group];
        if (std::abs(Pos.x() - c.x()) < SpriteWidth / 2 && std::abs(Pos.y() - c.y()) < SpriteHeight / 2)
            return mode;
    }
    return std::nullopt;
}

void TWheelHud::Paint(QPainter &Painter, const TWheelScene &Scene) const
{
    // Paint changes opacity, font, pen and render hints, and save/restore hands the painter back
    // as the caller set it.
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    for (int g = 0; g < TWheelScene::GroupCount; ++g) {
        const auto group = TWheelScene::TGroup(g);
        const QPoint c = FCentres[size_t(g)];
        const QRect sprite(c.x() - SpriteWidth / 2, c.y() - SpriteHeight / 2, SpriteWidth, SpriteHeight);
        // The opacity is reset for each group because the previous group's active layer left it
        // lowered.
        Painter.setOpacity(1.0);
        Painter.fillRect(sprite, BackColour);
        // The opacity is Alpha over AlphaSteps, e.g. 2 of 4 gives 0.5. At 0 the active layer is
        // skipped and only the grey shows.
        if (const double alpha = Scene.Opacity(group); alpha > 0) {
            Painter.setOpacity(alpha);
            // Only the two channel sprites carry a texture. rsTouch picks the touch image and any
            // other status but rsNone picks the proximity image, while every other group fills
            // with its column colour.
            const TRecourceStatus texture =
                group == TWheelScene::sgChannel1   ? Scene.SpriteTextures[0]
                : group == TWheelScene::sgChannel2 ? Scene.SpriteTextures[1]
                                                   : TRecourceStatus::rsNone;
            if (texture == TRecourceStatus::rsNone)
                Painter.fillRect(sprite, IsLeft(g) ? LeftColour : RightColour);
            else
                Painter.drawImage(sprite, texture == TRecourceStatus::rsTouch ? FTouchTinted : FProxTinted);
        }
        Painter.setOpacity(1.0);
        Painter.setFont(FLabelFont);
        Painter.setPen(Qt::white);
        // The text sits a little above the sprite's middle.
        const QRect text(sprite.left(), c.y() - 11, SpriteWidth, QFontMetrics(FLabelFont).height());
        Painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, GroupText(group));
    }
    Painter.setFont(FDegFont);
    Painter.setPen(Qt::white);
    const QString deg = QString::fromStdString(Scene.DegText);
    const QFontMetrics metrics(FDegFont);
    const int width = metrics.horizontalAdvance(deg);
    // drawText at a point places the baseline, so ascent is added to keep FText as the top, and
    // half the advance is subtracted to centre the string.
    Painter.drawText(QPoint(FText.x() - width / 2, FText.y() + metrics.ascent()), deg);
    Painter.restore();
}

// GroupCount is not a group and gets an empty string.
QString TWheelHud::GroupText(TWheelScene::TGroup Group)
{
    switch (Group) {
    case TWheelScene::sgMovement: return QStringLiteral("Movement");
    case TWheelScene::sgChannel1: return QStringLiteral("Channel 1");
    case TWheelScene::sgChannel2: return QStringLiteral("Channel 2");
    case TWheelScene::sgAbsolute: return QStringLiteral("Absolute");
    case TWheelScene::sgHoldToScroll: return QStringLiteral("Hold To Scroll");
    case TWheelScene::sgRelative: return QStringLiteral("Relative");
    case TWheelScene::GroupCount: break;
    }
    return {};
}

// The mode names reuse the label texts, so the screen reader says what the labels show.
QString TWheelHud::ModeText(TActiveMode Mode)
{
    switch (Mode) {
    case TActiveMode::amAuto: return GroupText(TWheelScene::sgAbsolute);
    case TActiveMode::amHTSc: return GroupText(TWheelScene::sgHoldToScroll);
    case TActiveMode::amFly: return GroupText(TWheelScene::sgRelative);
    case TActiveMode::amOff: break;
    }
    return QStringLiteral("no mode");
}

QString TWheelHud::AccessibleText(const TWheelScene &Scene)
{
    // For example "Wheel view, 45°, Absolute".
    return QStringLiteral("Wheel view, %1, %2").arg(QString::fromStdString(Scene.DegText), ModeText(Scene.Mode));
}
