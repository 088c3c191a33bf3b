// Draws the program's own pictures at build time: the maker's logo shown in the About
// box and the program icon. Usage: kvr731-artwork <output folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

const QColor Navy(16, 52, 96);
const QColor Blue(28, 110, 190);
const QColor Cyan(64, 180, 230);

// The maker's mark: a rounded square with a sensing wave rising from a dot.
void DrawMark(QPainter &p, const QRectF &r)
{
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, Cyan);
    fill.setColorAt(1, Blue.darker(130));
    QPainterPath square;
    square.addRoundedRect(r, r.width() * 0.22, r.width() * 0.22);
    p.fillPath(square, fill);

    // Soft highlight on the upper half.
    QLinearGradient shine(r.topLeft(), QPointF(r.left(), r.center().y()));
    shine.setColorAt(0, QColor(255, 255, 255, 90));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    QPainterPath top;
    top.addRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.5), r.width() * 0.22, r.width() * 0.22);
    p.fillPath(top.intersected(square), shine);

    const QPointF centre(r.center().x(), r.top() + r.height() * 0.72);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, r.width() * 0.07, r.width() * 0.07);
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        const double radius = r.width() * (0.12 + 0.13 * i);
        QPen pen(QColor(255, 255, 255, 255 - 55 * (i - 1)), r.width() * 0.06, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 40 * 16, 100 * 16);
    }
}

QImage Logo()
{
    QImage image(299, 103, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawMark(p, QRectF(8, 12, 78, 78));

    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(46);
    name.setWeight(QFont::Black);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(name);
    p.setPen(Navy);
    p.drawText(QRectF(98, 10, 200, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TOLVEX"));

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

// The program icon: the mark with a Hall wheel ring.
QImage Icon()
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawMark(p, QRectF(8, 8, 240, 240));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kvr731-artwork <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 1;
    const bool ok = Logo().save(out.filePath(QStringLiteral("MainTLV.png")))
                    && Icon().save(out.filePath(QStringLiteral("KVR731.png")));
    return ok ? 0 : 1;
}
