/*
 * Draws a fixed-size picture of two rounded boxes, the tool on the left and the KVR731 on the
 * right, joined by one labelled horizontal wire per kWires entry. TGeometry derives every width
 * and height from the widget's font, so sizeHint and paintEvent always agree and the picture grows
 * with the font. The constructor also turns the same wire table into the accessible description.
 */
#include "settings/ConnectionDiagram.h"

#include <QPainter>

#include <array>

namespace {

// One wire's two end labels. kWires order is the top-to-bottom drawing order.
struct TWire {
    const char *Tool;  // the tool's side
    const char *Chip;  // the chip's pin
};

// The programming supply comes from the tool; the chip answers on I2C with its ready line.
constexpr std::array<TWire, 5> kWires = {{
    {"VDD (3.3 V)", "VDD"},
    {"GND", "GND"},
    {"SDA", "SDA"},
    {"SCL", "SCL"},
    {"RDY (pin 10)", "RDY"},
}};

} // namespace

TConnectionDiagram::TConnectionDiagram(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConnectionDiagram"));
    setAccessibleName(QStringLiteral("Connection Diagram"));
    QStringList wires;
    for (const TWire &w : kWires)
        wires << QStringLiteral("%1 to %2").arg(QLatin1String(w.Tool), QLatin1String(w.Chip));
    // With the table above this reads "Configuration tool to KVR731: VDD (3.3 V) to VDD, GND to
    // GND, …", ending with "RDY (pin 10) to RDY".
    setAccessibleDescription(QStringLiteral("Configuration tool to KVR731: ") + wires.join(QStringLiteral(", ")));
    // Fixed in both directions, so layouts give the widget exactly its sizeHint and never stretch
    // the drawing.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

namespace {

QFont BoldOf(const QFont &font)
{
    QFont bold = font;
    bold.setBold(true);
    return bold;
}

// Widths of the tool's box, the wires and the chip's box.
struct TGeometry {
    int Line, Tool, Wire, Chip;
    // The box widths come from the bold title widths plus padding: one line height for the tool,
    // two for the chip. The wire gap is four line heights.
    explicit TGeometry(const QFont &font)
    {
        const QFontMetrics bold(BoldOf(font));
        Line = QFontMetrics(font).height();
        Tool = bold.horizontalAdvance(QStringLiteral("Configuration Tool")) + Line;
        Wire = Line * 4;
        Chip = bold.horizontalAdvance(QStringLiteral("KVR731")) + Line * 2;
    }
};

} // namespace

QSize TConnectionDiagram::sizeHint() const
{
    const TGeometry g(font());
    // Height is one title band of three lines plus two lines per wire. With a 16-pixel line and
    // five wires that is 13 × 16 = 208. The extra 2 pixels of width match the 1-pixel inset on
    // each side.
    return {g.Tool + g.Wire + g.Chip + 2, g.Line * (int(kWires.size()) * 2 + 3)};
}

void TConnectionDiagram::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TGeometry g(font());
    const int line = g.Line;
    // Both boxes are inset by 1 pixel so the 1.5-pixel outline is not clipped. The chip box starts
    // one wire length right of the tool box.
    const QRect tool(1, 1, g.Tool, height() - 2);
    const QRect chip(tool.right() + g.Wire, 1, g.Chip, height() - 2);

    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(232, 236, 242));
    p.drawRoundedRect(tool, 4, 4);
    p.setBrush(QColor(40, 48, 60));
    p.drawRoundedRect(chip, 4, 4);

    p.setFont(BoldOf(font()));
    p.setPen(QColor(30, 30, 30));
    p.drawText(tool.adjusted(0, line / 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Configuration Tool"));
    p.setPen(Qt::white);
    p.drawText(chip.adjusted(0, line / 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("KVR731"));
    p.setFont(font());

    for (size_t i = 0; i < kWires.size(); ++i) {
        // Wire i sits in the middle of its two-line row, below the title. With line = 16, wire 0
        // is at y = 40 and wire 4 at y = 168, inside the 208-pixel height.
        const int y = line * 2 + int(i) * line * 2 + line / 2;
        p.setPen(QColor(30, 30, 30));
        // The tool label is right-aligned and stops half a line short of the box edge, so its text
        // ends just before the wire starts.
        p.drawText(QRect(tool.left(), y - line / 2, tool.width() - line / 2, line), Qt::AlignRight | Qt::AlignVCenter,
                   QLatin1String(kWires[i].Tool));
        p.setPen(QPen(QColor(28, 110, 190), 2));
        p.drawLine(tool.right(), y, chip.left(), y);
        p.setPen(Qt::white);
        p.drawText(QRect(chip.left() + line / 2, y - line / 2, chip.width() - line, line),
                   Qt::AlignLeft | Qt::AlignVCenter, QLatin1String(kWires[i].Chip));
    }
}
