/*
 * Draws one tip window. ContentSize measures the word-wrapped text and the title row with font
 * metrics. ShowAt sizes the window from that, clamps its position to the anchor's screen, and puts
 * the stem under the anchor. paintEvent draws the outline, then the icon and bold title, then the
 * text. SetText, SetTitle and SetColors must come before ShowAt, because sizing reads what they
 * store.
 */
#include "widgets/ToolTipWindow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {
constexpr int Padding = 8;
constexpr int StemHeight = 10;
constexpr int Radius = 7;
constexpr int TitleGap = 4;
} // namespace

TToolTipWindow::TToolTipWindow(bool Balloon)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FBalloon(Balloon)
{
    // Translucency is used only for balloons, so the area outside the rounded body and stem stays
    // see-through.
    setAttribute(Qt::WA_TranslucentBackground, Balloon);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Mouse input passes through the tip to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("ToolTipWindow"));
    FBackground = palette().color(QPalette::ToolTipBase);
    FTextColor = palette().color(QPalette::ToolTipText);
}

void TToolTipWindow::SetText(const QString &Text)
{
    FText = Text;
}

void TToolTipWindow::SetTitle(const QString &Title, const QIcon &Icon, int IconSize)
{
    FTitle = Title;
    FIcon = Icon;
    FIconSize = Icon.isNull() ? 0 : IconSize;
}

void TToolTipWindow::SetColors(const QColor &Background, const QColor &Text)
{
    FBackground = Background;
    FTextColor = Text;
    update();
}

void TToolTipWindow::SetMaxWidth(int Pixels)
{
    // Never below 80 pixels, so the text column keeps a usable width.
    FMaxWidth = std::max(80, Pixels);
}

QSize TToolTipWindow::ContentSize() const
{
    // With FMaxWidth 640, the text column is 624 pixels. The 10000-pixel height lets the text wrap
    // to as many lines as it needs.
    const int textWidth = FMaxWidth - 2 * Padding;
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(font());
    const QFontMetrics fmBold(bold);
    const QRect textRect = fm.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, FText);
    int width = textRect.width();
    int height = textRect.height();
    if (!FTitle.isEmpty() || FIconSize > 0) {
        const int titleWidth = (FIconSize > 0 ? FIconSize + TitleGap : 0) + fmBold.horizontalAdvance(FTitle);
        // A long title can widen the tip only up to the text column; it cannot push past the
        // maximum width.
        width = std::max(width, std::min(titleWidth, textWidth));
        height += std::max(FIconSize, fmBold.height()) + TitleGap;
    }
    return QSize(width + 2 * Padding, height + 2 * Padding);
}

QRect TToolTipWindow::BodyRect() const
{
    // A balloon reserves the top StemHeight pixels for the stem; the body starts below them.
    return FBalloon ? QRect(0, StemHeight, width(), height() - StemHeight) : rect();
}

void TToolTipWindow::ShowAt(const QPoint &Anchor, bool Centered)
{
    const QSize content = ContentSize();
    const QSize size(content.width(), content.height() + (FBalloon ? StemHeight : 0));
    resize(size);
    // When not centred, the tip starts 2·Radius (14) pixels left of the anchor, so the anchor
    // falls just past the rounded corner.
    QPoint pos(Centered ? Anchor.x() - size.width() / 2 : Anchor.x() - 2 * Radius, Anchor.y());
    if (const QScreen *screen = QGuiApplication::screenAt(Anchor) ? QGuiApplication::screenAt(Anchor)
                                                                  : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The std::max keeps the clamp range valid when the tip is wider or taller than the
        // screen; the tip is then pinned to the left or top edge.
        pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        pos.setY(std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    // For a 300-pixel-wide tip whose left edge is 50 pixels left of the anchor, FStemX is 50.
    // Values outside [17, 283] are pulled back so the stem clears the corners.
    FStemX = std::clamp(Anchor.x() - pos.x(), Radius + StemHeight, std::max(Radius + StemHeight, size.width() - Radius - StemHeight));
    move(pos);
    show();
    update();
}

void TToolTipWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, FBalloon);
    // The half-pixel inset puts the 1-pixel antialiased border on whole pixels.
    const QRectF body = QRectF(BodyRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    if (FBalloon) {
        outline.addRoundedRect(body, Radius, Radius);
        QPainterPath stem;
        stem.moveTo(FStemX - StemHeight / 2.0, body.top() + 1);
        stem.lineTo(FStemX, 0.5);
        stem.lineTo(FStemX + StemHeight, body.top() + 1);
        stem.closeSubpath();
        // Merging the stem into the body gives one outline, so no border line runs across the
        // stem's base.
        outline = outline.united(stem);
    } else {
        outline.addRect(body);
    }
    p.setPen(QPen(QColor(118, 118, 118), 1));
    p.setBrush(FBackground);
    p.drawPath(outline);

    QRect area = BodyRect().adjusted(Padding, Padding, -Padding, -Padding);
    p.setPen(FTextColor);
    if (!FTitle.isEmpty() || FIconSize > 0) {
        QFont bold = font();
        bold.setBold(true);
        const int lineHeight = std::max(FIconSize, QFontMetrics(bold).height());
        int x = area.left();
        if (FIconSize > 0) {
            FIcon.paint(&p, QRect(x, area.top() + (lineHeight - FIconSize) / 2, FIconSize, FIconSize));
            x += FIconSize + TitleGap;
        }
        p.setFont(bold);
        // The width is right − x + 1 because QRect's right edge is inclusive.
        p.drawText(QRect(x, area.top(), area.right() - x + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, FTitle);
        area.setTop(area.top() + lineHeight + TitleGap);
    }
    p.setFont(font());
    p.drawText(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, FText);
}
