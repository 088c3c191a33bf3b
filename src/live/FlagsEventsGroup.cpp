/*
 * Builds the group as three stacked sub-groups: the power mode label, a grid of four flag rows and
 * a row of event labels. Value labels are TValueLabels, each given an object name, a caption and
 * initial text, and all colouring goes through PaintLabel. The event labels come from
 * TLiveDisplayModel::EventLabels() in table order, and each takes its visibility from the table's
 * Shown field.
 */
#include "live/FlagsEventsGroup.h"

#include "widgets/TvxFont.h"
#include "widgets/ValueLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

void TFlagsEventsGroup::PaintLabel(QLabel *Label, QRgb Font, QRgb Back)
{
    QPalette pal = Label->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgb(Font));
    pal.setColor(QPalette::Window, QColor::fromRgb(Back));
    Label->setPalette(pal);
    // Without auto-fill the Window colour is never painted, and only the text colour would change.
    Label->setAutoFillBackground(true);
}

TFlagsEventsGroup::TFlagsEventsGroup(QWidget *parent)
    : QGroupBox(QStringLiteral("Flags && Events"), parent)
{
    setObjectName(QStringLiteral("FlagsGroup"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);

    auto *powerGroup = new QGroupBox(QStringLiteral("Power Modes"), this);
    auto *powerLayout = new QHBoxLayout(powerGroup);
    powerLayout->setContentsMargins(6, 4, 6, 6);
    PowerModesLabel = new TValueLabel(QStringLiteral("PowerModesLabel"), QStringLiteral("Power Mode"), QStringLiteral("N/A"),
                                      powerGroup);
    PowerModesLabel->setAlignment(Qt::AlignCenter);
    PowerModesLabel->setMinimumHeight(24);
    PowerModesLabel->setFont(TahomaPixelFont(13, true));
    PowerModesLabel->setFrameShape(QFrame::Panel);
    PowerModesLabel->setFrameShadow(QFrame::Sunken);
    PaintLabel(PowerModesLabel, TLiveDisplayModel::Black, TLiveDisplayModel::LabelGrey);
    powerLayout->addWidget(PowerModesLabel);
    layout->addWidget(powerGroup);

    auto *flagsGroup = new QGroupBox(QStringLiteral("System Flags"), this);
    auto *flagsLayout = new QGridLayout(flagsGroup);
    flagsLayout->setContentsMargins(8, 4, 8, 6);
    flagsLayout->setVerticalSpacing(2);
    const auto flagRow = [&](int Row, const QString &Caption, const QString &Name) {
        auto *caption = new QLabel(Caption, flagsGroup);
        flagsLayout->addWidget(caption, Row, 0);
        // The value's caption comes from the row caption, e.g. "ATI Busy : " trims to "ATI Busy
        // :", loses the colon and trims to "ATI Busy". Every flag starts as "No".
        auto *value = new TValueLabel(Name, Caption.trimmed().chopped(1).trimmed(), QStringLiteral("No"), flagsGroup);
        value->setFont(TahomaPixelFont(11, true));
        caption->setBuddy(value);
        flagsLayout->addWidget(value, Row, 1);
        return value;
    };
    ATIBLabel = flagRow(0, QStringLiteral("ATI Busy : "), QStringLiteral("ATIBLabel"));
    LPLabel = flagRow(1, QStringLiteral("Low Power : "), QStringLiteral("LPLabel"));
    NPSegLabel = flagRow(2, QStringLiteral("NP Seg Active: "), QStringLiteral("NPSegLabel"));
    ResetLabel = flagRow(3, QStringLiteral("Reset : "), QStringLiteral("ResetLabel"));
    // The value column takes all extra width.
    flagsLayout->setColumnStretch(1, 1);
    layout->addWidget(flagsGroup);

    auto *eventsGroup = new QGroupBox(QStringLiteral("Events"), this);
    auto *eventsLayout = new QHBoxLayout(eventsGroup);
    eventsLayout->setContentsMargins(6, 4, 6, 6);
    const auto &events = TLiveDisplayModel::EventLabels();
    // Entry e of the table becomes EventLabels[e], so indexes match the model's order. Hidden
    // labels still exist, and a hidden widget takes no room in the layout.
    for (size_t e = 0; e < events.size(); ++e) {
        auto *l = new QLabel(QString::fromLatin1(events[e].Caption), eventsGroup);
        l->setObjectName(QString::fromLatin1(events[e].Name));
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumHeight(24);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Raised);
        PaintLabel(l, TLiveDisplayModel::Black, TLiveDisplayModel::LabelGrey);
        l->setVisible(events[e].Shown);
        eventsLayout->addWidget(l);
        EventLabels[e] = l;
    }
    layout->addWidget(eventsGroup);
}
