// Draws the program's own pictures at build time: the maker's logo shown in the About
// box, the program icon, and the desktop's icon theme files of the icon (PNG in the
// usual sizes and SVG) below <output folder>/hicolor. Usage: kvr731-artwork <output folder>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <QtMath>

#include <cmath>
#include <cstdio>

namespace {

// Navy is used only for the logo's name text; Blue and Cyan feed the mark's gradient in both the
// painted and the SVG form.
const QColor Navy(16, 52, 96);
const QColor Blue(28, 110, 190);
const QColor Cyan(64, 180, 230);

// The mark's proportions, as parts of its width; the painted and the SVG icon share them.
constexpr double CornerRadius = 0.22;
constexpr double DotRadius = 0.07;
constexpr double DotHeight = 0.72;
constexpr double WaveWidth = 0.06;
// Wave i from 1 to 3 grows by 0.13 of the width, giving 0.25, 0.38 and 0.51; on the 240-wide icon
// the radii are 60, 91.2 and 122.4.
constexpr double WaveRadius(int i) { return 0.12 + 0.13 * i; }
// Alpha fades outward by 55 per wave, giving 255, 200 and 145 for the waves 1 to 3 that the loops
// draw.
constexpr int WaveAlpha(int i) { return 255 - 55 * (i - 1); }
// Each arc runs from 40 to 140 degrees, centred on straight up (90), so every wave opens above the
// dot.
constexpr int WaveStartDegrees = 40;
constexpr int WaveSpanDegrees = 100;
constexpr int ShineAlpha = 90;

// The maker's mark: a rounded square with a sensing wave rising from a dot.
void DrawMark(QPainter &p, const QRectF &r)
{
    // The fill runs diagonally from cyan at the top left to a darkened blue at the bottom right;
    // the SVG fill gradient spans the same corners.
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, Cyan);
    fill.setColorAt(1, Blue.darker(130));
    QPainterPath square;
    square.addRoundedRect(r, r.width() * CornerRadius, r.width() * CornerRadius);
    p.fillPath(square, fill);

    // Soft highlight on the upper half.
    QLinearGradient shine(r.topLeft(), QPointF(r.left(), r.center().y()));
    shine.setColorAt(0, QColor(255, 255, 255, ShineAlpha));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    QPainterPath top;
    top.addRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.5), r.width() * CornerRadius,
                       r.width() * CornerRadius);
    // Clipping the half-height shape to the square keeps the highlight inside the square's
    // outline.
    p.fillPath(top.intersected(square), shine);

    // The dot sits 72% of the way down, leaving room above for the waves; the logo's 78-px mark at
    // y 12 puts it at y 68.16.
    const QPointF centre(r.center().x(), r.top() + r.height() * DotHeight);
    p.setBrush(Qt::white);
    // The dot has no outline; each wave sets its own pen below.
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, r.width() * DotRadius, r.width() * DotRadius);
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        const double radius = r.width() * WaveRadius(i);
        QPen pen(QColor(255, 255, 255, WaveAlpha(i)), r.width() * WaveWidth, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        // QPainter takes angles in sixteenths of a degree, so the start is 640 and the span 1600.
        p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), WaveStartDegrees * 16,
                  WaveSpanDegrees * 16);
    }
}

// The same mark as SVG, on a canvas of side 256 with the margins of the painted icon.
QByteArray MarkSvg()
{
    // These match Icon(256): a margin of 256*8/256 = 8 and a width of 256 - 16 = 240, which puts
    // the dot centre at (128, 180.8).
    const double side = 256, x = 8, w = 240;
    const double cx = x + w / 2, cy = x + w * DotHeight;
    // QColor::name() gives the #rrggbb form that SVG accepts; alpha is written separately as an
    // opacity.
    const auto hex = [](const QColor &c) { return c.name().toLatin1(); };
    // Fixed at two decimals, so the shine's 90/255 is written as 0.35.
    const auto num = [](double v) { return QByteArray::number(v, 'f', 2); };
    QByteArray svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(side) + "\" height=\"" + num(side) +
           "\" viewBox=\"0 0 " + num(side) + " " + num(side) + "\">\n";
    svg += "  <title>Tolvex KVR731</title>\n  <defs>\n";
    svg += "    <linearGradient id=\"fill\" gradientUnits=\"userSpaceOnUse\" x1=\"" + num(x) + "\" y1=\"" + num(x) +
           "\" x2=\"" + num(x + w) + "\" y2=\"" + num(x + w) + "\">\n";
    svg += "      <stop offset=\"0\" stop-color=\"" + hex(Cyan) + "\"/>\n";
    svg += "      <stop offset=\"1\" stop-color=\"" + hex(Blue.darker(130)) + "\"/>\n    </linearGradient>\n";
    svg += "    <linearGradient id=\"shine\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + num(x) +
           "\" x2=\"0\" y2=\"" + num(x + w / 2) + "\">\n";
    svg += "      <stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"" + num(ShineAlpha / 255.0) + "\"/>\n";
    svg += "      <stop offset=\"1\" stop-color=\"#ffffff\" stop-opacity=\"0\"/>\n    </linearGradient>\n";
    // The shared attributes leave out height, so one rounded square serves the full fill (240
    // high) and the shine's upper half (120 high).
    const QByteArray rounded = "x=\"" + num(x) + "\" y=\"" + num(x) + "\" width=\"" + num(w) + "\" rx=\"" +
                               num(w * CornerRadius) + "\" ry=\"" + num(w * CornerRadius) + "\"";
    // The shine is clipped to this square, as the painted version intersects it with the square.
    svg += "    <clipPath id=\"square\"><rect " + rounded + " height=\"" + num(w) + "\"/></clipPath>\n  </defs>\n";
    svg += "  <rect " + rounded + " height=\"" + num(w) + "\" fill=\"url(#fill)\"/>\n";
    svg += "  <rect " + rounded + " height=\"" + num(w / 2) + "\" fill=\"url(#shine)\" clip-path=\"url(#square)\"/>\n";
    svg += "  <circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(w * DotRadius) + "\" fill=\"#ffffff\"/>\n";
    // Qt's angles turn counter-clockwise from three o'clock with y up; SVG's y points down.
    const double start = qDegreesToRadians(double(WaveStartDegrees));
    const double end = qDegreesToRadians(double(WaveStartDegrees + WaveSpanDegrees));
    for (int i = 1; i <= 3; ++i) {
        const double radius = w * WaveRadius(i);
        // For wave 1 (radius 60), the start at 40 degrees is (173.96, 142.23) and the end at 140
        // is (82.04, 142.23). Flags 0 0 0 pick the short arc drawn counter-clockwise on screen,
        // over the top of the dot.
        svg += "  <path d=\"M " + num(cx + radius * std::cos(start)) + " " + num(cy - radius * std::sin(start)) +
               " A " + num(radius) + " " + num(radius) + " 0 0 0 " + num(cx + radius * std::cos(end)) + " " +
               num(cy - radius * std::sin(end)) + "\" fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"" +
               num(WaveAlpha(i) / 255.0) + "\" stroke-width=\"" + num(w * WaveWidth) +
               "\" stroke-linecap=\"round\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

QImage Logo()
{
    // The canvas starts fully transparent, so everything outside the drawing stays see-through.
    QImage image(299, 103, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The mark takes a 78-px square at the left, near the middle of the 103-px height.
    DrawMark(p, QRectF(8, 12, 78, 78));

    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(46);
    name.setWeight(QFont::Black);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(name);
    p.setPen(Navy);
    // The name fills the band above the rule, which sits at y 66.
    p.drawText(QRectF(98, 10, 200, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TOLVEX"));

    // The gradient runs from x 98 to 290, fading the rule from blue to a fully transparent cyan
    // along its 188-px length.
    QLinearGradient rule(98, 0, 290, 0);
    rule.setColorAt(0, Blue);
    rule.setColorAt(1, QColor(64, 180, 230, 0));
    p.fillRect(QRectF(100, 66, 188, 3), rule);

    QFont tag(QStringLiteral("DejaVu Sans"));
    tag.setPixelSize(13);
    tag.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(tag);
    p.setPen(QColor(70, 84, 100));
    p.drawText(QRectF(100, 72, 196, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("SENSING SOLUTIONS"));
    return image;
}

// The program icon: the mark, with a margin of 8 in 256.
QImage Icon(int side = 256)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin scales with the side (8 at 256, 1.5 at 48, 0.5 at 16), so every size keeps the
    // SVG's proportions.
    const double margin = side * 8.0 / 256.0;
    DrawMark(p, QRectF(margin, margin, side - 2 * margin, side - 2 * margin));
    return image;
}

// The icon in the desktop's hicolor theme: one PNG per usual size and the SVG.
bool SaveThemeIcons(const QDir &out)
{
    // Each size goes into a folder such as hicolor/48x48/apps; %1 appears twice and both take the
    // side.
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(side);
        // mkpath also succeeds for an existing folder, so reruns overwrite; the first failure ends
        // the loop, leaving earlier sizes written.
        if (!QDir().mkpath(out.filePath(folder)) || !Icon(side).save(out.filePath(folder + QStringLiteral("/kvr731.png"))))
            return false;
    }
    if (!QDir().mkpath(out.filePath(QStringLiteral("hicolor/scalable/apps"))))
        return false;
    QFile svg(out.filePath(QStringLiteral("hicolor/scalable/apps/kvr731.svg")));
    // write returns -1 on error, and flush pushes the data out so a late failure still gives
    // false; the file closes when svg goes out of scope.
    return svg.open(QIODevice::WriteOnly | QIODevice::Truncate) && svg.write(MarkSvg()) >= 0 && svg.flush();
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QGuiApplication is built so the tool runs without a display; the application
    // object is needed to paint text with fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kvr731-artwork <output folder>\n");
        // Exit code 2 marks a usage error; 1 marks any failure to write.
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 1;
    // && stops at the first failed step, so the files after it are not written.
    const bool ok = Logo().save(out.filePath(QStringLiteral("MainTLV.png")))
                    && Icon().save(out.filePath(QStringLiteral("KVR731.png"))) && SaveThemeIcons(out);
    return ok ? 0 : 1;
}
