/*
 * Builds the strip's child widgets and positions them by absolute geometry, with no layout. The
 * constructor creates the captions, "All", the separators, the per-bar checks and value cells and
 * the two address edits, then hides the engineering-only ones. Only Place sets the children's
 * geometry, so it must run again whenever the bar positions change. Row tops come from fixed
 * constants, and columns come from the X positions passed in.
 */
#include "live/ChannelStrip.h"

#include "live/ChannelPictures.h"
#include "widgets/TvxFont.h"
#include "widgets/ValueLabel.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// Rows, top to bottom.
constexpr int PictureTop = 2;
// With a 39-pixel picture, CheckTop is 45, CountTop 68 and StripHeight 68 + 57 + 4 = 129.
constexpr int CheckTop = PictureTop + TChannelPictures::Height + 4;
constexpr int RowHeight = 19;
constexpr int CountTop = CheckTop + 23;
constexpr int StripHeight = CountTop + 3 * RowHeight + 4;

void CentreAt(QWidget *W, int X, int Top, int Width, int Height)
{
    // Integer division puts an odd extra pixel on the right, e.g. width 45 at X 100 spans 78 to
    // 122.
    W->setGeometry(X - Width / 2, Top, Width, Height);
}

} // namespace

TChannelStrip::TChannelStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ChannelStrip"));
    setFont(TahomaPixelFont(11));

    const QStringList captions{QStringLiteral("Count:"), QStringLiteral("LTA:"), QStringLiteral("Delta:")};
    for (int r = 0; r < 3; ++r) {
        FCaptions[r] = new QLabel(captions[r], this);
        FCaptions[r]->setFont(TahomaPixelFont(11, true));
        FCaptions[r]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FCaptions[r]->setStyleSheet(QStringLiteral("color: rgb(70, 78, 90);"));
    }
    AllCHsCheck = new QCheckBox(QStringLiteral("All"), this);
    AllCHsCheck->setObjectName(QStringLiteral("AllCHsCheck"));
    // The "All" box starts checked.
    AllCHsCheck->setChecked(true);

    // Five separators for six channels, one between each pair of neighbouring columns.
    for (int n = 0; n < ChannelCount - 1; ++n) {
        Shapes[n] = new QFrame(this);
        Shapes[n]->setObjectName(QStringLiteral("Shape%1").arg(n + 1));
        Shapes[n]->setFrameShape(QFrame::NoFrame);
        Shapes[n]->setAutoFillBackground(true);
        QPalette pal = Shapes[n]->palette();
        pal.setColor(QPalette::Window, QColor(214, 219, 226));
        Shapes[n]->setPalette(pal);
    }

    // The values under the bars: centred, bold.
    const auto ValueCell = [this](const QString &Name, const QString &Caption) {
        auto *l = new TValueLabel(Name, Caption, QStringLiteral("N/A"), this);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(TahomaPixelFont(12, true));
        return l;
    };
    // The loop covers all 8 bars, but pictures, numbers, LTA and delta labels exist only for the 6
    // channels. Checks and count labels exist for every bar.
    for (int n = 0; n < BarCount; ++n) {
        const QString number = QString::number(n);
        if (n < ChannelCount) {
            CHPTShapes[n] = new QLabel(this);
            CHPTShapes[n]->setObjectName(QStringLiteral("CH%1PTShape").arg(n));
            CHPTShapes[n]->setAccessibleName(QStringLiteral("State CH%1").arg(n));
            CHPTShapes[n]->setFixedSize(TChannelPictures::Width, TChannelPictures::Height);
            CHLabels[n] = new QLabel(number, this);
            CHLabels[n]->setObjectName(QStringLiteral("CH%1Label").arg(n));
            CHLabels[n]->setFont(TahomaPixelFont(12, true));
            LTALbls[n] = ValueCell(QStringLiteral("LTA%1Lbl").arg(n), QStringLiteral("LTA CH%1").arg(n));
            DTLbls[n] = ValueCell(QStringLiteral("DT%1Lbl").arg(n), QStringLiteral("Delta CH%1").arg(n));
        }
        CHChecks[n] = new QCheckBox(this);
        CHChecks[n]->setObjectName(QStringLiteral("CH%1Check").arg(n));
        CHChecks[n]->setAccessibleName(QStringLiteral("Channel %1").arg(n));
        // The two extra bars start unchecked.
        CHChecks[n]->setChecked(n < ChannelCount);
        if (n < ChannelCount)
            CHLabels[n]->setBuddy(CHChecks[n]);
        CSLbls[n] = ValueCell(QStringLiteral("CS%1Lbl").arg(n), QStringLiteral("Count CH%1").arg(n));
    }

    const auto addressEdit = [this](const QString &Name, int Bar) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(Name);
        edit->setAccessibleName(QStringLiteral("Address of bar %1").arg(Bar));
        // An address is at most two characters.
        edit->setMaxLength(2);
        edit->setAlignment(Qt::AlignCenter);
        return edit;
    };
    BarAdrEdit1 = addressEdit(QStringLiteral("BarAdrEdit1"), 6);
    BarAdrEdit2 = addressEdit(QStringLiteral("BarAdrEdit2"), 7);

    // This has to come after the widgets it hides are created, since SetEngineeringMode
    // dereferences them.
    SetEngineeringMode(false);
    setMinimumHeight(StripHeight);
}

// The width is only a hint; the fixed strip height is also returned as the minimum size hint.
QSize TChannelStrip::sizeHint() const { return QSize(400, StripHeight); }

void TChannelStrip::SetEngineeringMode(bool On)
{
    // The list names indexes 6 and 7 directly, so it depends on BarCount being 8.
    for (QWidget *w : {static_cast<QWidget *>(BarAdrEdit1), static_cast<QWidget *>(BarAdrEdit2),
                       static_cast<QWidget *>(CHChecks[6]), static_cast<QWidget *>(CHChecks[7]),
                       static_cast<QWidget *>(CSLbls[6]), static_cast<QWidget *>(CSLbls[7])})
        w->setVisible(On);
}

void TChannelStrip::Place(const std::array<int, BarCount> &X, int Count)
{
    // The column width is the spacing of the first two bars, at least 24. E.g. bars 100 apart give
    // value cells min(94, 90) = 90 wide; bars 28 apart give 22.
    const int column = std::max(24, X[1] - X[0]);
    const int valueWidth = std::min(column - 6, 90);

    // A Count above 8 is cut to 8; a smaller Count leaves the remaining columns where they were.
    for (int n = 0; n < Count && n < BarCount; ++n) {
        if (n < ChannelCount) {
            CentreAt(CHPTShapes[n], X[n], PictureTop, TChannelPictures::Width, TChannelPictures::Height);
            // The box and its number sit together as one centred pair.
            const int boxWidth = CHChecks[n]->sizeHint().width();
            const int numberWidth = CHLabels[n]->sizeHint().width();
            // The box and number are centred as one unit with a 2-pixel gap between them.
            const int left = X[n] - (boxWidth + 2 + numberWidth) / 2;
            CHChecks[n]->setGeometry(left, CheckTop, boxWidth, 20);
            CHLabels[n]->setGeometry(left + boxWidth + 2, CheckTop, numberWidth, 20);
            CentreAt(LTALbls[n], X[n], CountTop + RowHeight, valueWidth, RowHeight);
            CentreAt(DTLbls[n], X[n], CountTop + 2 * RowHeight, valueWidth, RowHeight);
        } else {
            CentreAt(CHChecks[n], X[n], CheckTop, CHChecks[n]->sizeHint().width(), 20);
            // Bar 6 takes the first address edit and bar 7 the second, placed in the picture row,
            // at most 44 wide.
            CentreAt(n == 6 ? BarAdrEdit1 : BarAdrEdit2, X[n], PictureTop + 8, std::min(valueWidth, 44), 22);
        }
        CentreAt(CSLbls[n], X[n], CountTop, valueWidth, RowHeight);
    }

    // Separators halfway between the channel columns.
    for (int n = 0; n < ChannelCount - 1; ++n)
        Shapes[n]->setGeometry((X[n] + X[n + 1]) / 2, CheckTop, 1, StripHeight - CheckTop - 2);

    // Captions and "All" right-aligned before the first column.
    const int captionRight = X[0] - column / 2 - 2;
    // The width is clamped at 0 when the first bar sits too close to the left edge.
    const int captionWidth = std::max(0, captionRight);
    for (int r = 0; r < 3; ++r)
        FCaptions[r]->setGeometry(0, CountTop + r * RowHeight, captionWidth, RowHeight);
    const int allWidth = AllCHsCheck->sizeHint().width();
    // "All" is right-aligned to the same edge as the captions, clamped so it never starts left of
    // 0.
    AllCHsCheck->setGeometry(std::max(0, captionRight - allWidth), CheckTop, allWidth, 20);
}
