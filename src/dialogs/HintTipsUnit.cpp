/*
 * Shows a fixed cycle of two-line hints in a dialog with next and previous buttons, a counter and
 * a startup checkbox. The constructor lays out the widgets by pixel and shows hint 1. ShowHint is
 * the one place that fills the labels and the counter from the Hints table. Each show reads the
 * startup choice through OnGetShowTips, and closing reports it back through OnSetShowTips. Both
 * callbacks are optional: without a getter the hints count as on, and without a setter the choice
 * is dropped.
 */
#include "dialogs/HintTipsUnit.h"

#include "widgets/TvxColor.h"
#include "widgets/TvxFont.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

THintTipsForm *HintTipsForm = nullptr;

namespace {

// One row per hint: the top and bottom text, whether the top line is red, and the point size of
// the top line.
struct THint {
    const char *First;
    const char *Second;
    bool Red;
    int PointSize;
};

// Two blanks after the first sentence of tip 2's first line and tip 3's second line.
const THint Hints[THintTipsForm::HintCount] = {
    {"USB Hubs slow down communication making the device appear sluggish.",
     "Please connect your Tolvex USB Dongle directly into a USB port on your computer.", true, 9},
    {"All chip settings are located on the 'Settings Window'.  Click the 'Settings' button to access these settings.",
     "Click the button 'Wheel / Slider / Relative Coordinates' to go directly to their settings.", true, 8},
    {"On the Scope View hold down the right mouse button to Pan in any direction.",
     "You can also hold down the left mouse button dragging a Zoom area from left to right.  Drag an area from "
     "right to left to Zoom out again.",
     false, 8},
    {"Use the 'Save Settings' button from the Setup Window to save your current device configuration to a file.",
     "Load a saved settings file to apply it on startup or use the 'Apply Settings' button to load the settings as "
     "needed.",
     false, 8},
    {"Pause the device streaming without switching off power and losing your current configuration by clicking on "
     "the 'Pause' Button.",
     "Resume device streaming by clicking on the 'Resume' Button.", false, 8},
    {"A left click on the Bar Graph will send a quick reseed command to the device.",
     "Enable 'Baseline View' from the Setup Window to display only the Delta Values : ABS(LTA - Count).", false, 8},
};

// A flat, borderless bar with its own hover and pressed shades from the style sheet.
QPushButton *FlatButton(const QString &caption, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setFlat(true);
    b->setToolTip(hint);
    b->setAccessibleName(hint); // ">>" and "<<" say nothing to a screen reader
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(TahomaPointFont(8, true));
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: #d4d4d4; color: #303030; }"
                                    "QPushButton:hover { background: #c4cfdc; }"
                                    "QPushButton:pressed { background: #aebccd; }"));
    return b;
}

// Centred, word-wrapped text on white, with three pixels of margin on each side.
QLabel *TipLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setAutoFillBackground(true);
    l->setContentsMargins(3, 0, 3, 0);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, Qt::white);
    l->setPalette(pal);
    return l;
}

} // namespace

THintTipsForm::THintTipsForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("HintTipsForm"));
    setWindowTitle(QStringLiteral("Hints & Tips"));
    setFixedSize(384, 174);
    setFont(TahomaPointFont(8, false));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(8, 8, 281, 145);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    QPalette grey = panel->palette();
    grey.setColor(QPalette::Window, QColor(0xC8, 0xC8, 0xC8));
    grey.setColor(QPalette::WindowText, QColor(0xA0, 0xA0, 0xA0));
    panel->setPalette(grey);

    // Inside the one-pixel border: >> (22), first line (54), second line (49), << (rest).
    const int w = 279;
    // w is the panel width 281 less a one-pixel border on each side; the heights 22, 54, 49 and 18
    // add up to 143, the panel height less the border.
    FNextButton = FlatButton(QStringLiteral(">>"), QStringLiteral("Next"), panel);
    FNextButton->setObjectName(QStringLiteral("NextButton"));
    FNextButton->setGeometry(1, 1, w, 22);
    FInfoLabel = TipLabel(panel);
    FInfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    FInfoLabel->setGeometry(1, 23, w, 54);
    FInfoLabel->setAccessibleName(QStringLiteral("Hint"));
    FInfoLabel2 = TipLabel(panel);
    FInfoLabel2->setObjectName(QStringLiteral("InfoLabel2"));
    FInfoLabel2->setGeometry(1, 77, w, 49);
    FInfoLabel2->setAccessibleName(QStringLiteral("Hint details"));
    FInfoLabel2->setFont(TahomaPointFont(8, true));
    QPalette dark = FInfoLabel2->palette();
    dark.setColor(QPalette::WindowText, TvxColor(0x1F1F1F));
    FInfoLabel2->setPalette(dark);
    FPrevButton = FlatButton(QStringLiteral("<<"), QStringLiteral("Previous"), panel);
    FPrevButton->setObjectName(QStringLiteral("PrevButton"));
    FPrevButton->setGeometry(1, 126, w, 18);

    FCloseButton = new QPushButton(QStringLiteral("Close"), this);
    FCloseButton->setObjectName(QStringLiteral("CloseButton"));
    FCloseButton->setGeometry(297, 8, 79, 25);
    // As the default button, it closes the dialog on Return.
    FCloseButton->setDefault(true);

    FCounterLabel = new QLabel(this);
    FCounterLabel->setObjectName(QStringLiteral("CounterLabel"));
    FCounterLabel->setGeometry(297, 40, 79, 13);
    FCounterLabel->setAlignment(Qt::AlignCenter);
    FCounterLabel->setFont(TahomaPointFont(8, true));
    FCounterLabel->setAccessibleName(QStringLiteral("Hint number"));

    FNeverShowCheck = new QCheckBox(QStringLiteral("Never show hints on startup"), this);
    FNeverShowCheck->setObjectName(QStringLiteral("NeverShowCheck"));
    FNeverShowCheck->setGeometry(8, 155, 281, 17);

    connect(FNextButton, &QPushButton::clicked, this, &THintTipsForm::NextButtonClick);
    connect(FPrevButton, &QPushButton::clicked, this, &THintTipsForm::PrevButtonClick);
    connect(FCloseButton, &QPushButton::clicked, this, &THintTipsForm::CloseButtonClick);
    connect(FNeverShowCheck, &QCheckBox::toggled, this, &THintTipsForm::NeverShowCheckClick);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Filling the labels here means the dialog is never shown with empty text.
    ShowHint(1);
}

void THintTipsForm::ShowHint(int Index)
{
    // Indexes are 1-based to match the counter. An out-of-range index leaves the current hint
    // shown.
    if (Index < 1 || Index > HintCount)
        return;
    FHintIndex = Index;
    const THint &hint = Hints[Index - 1];
    FCounterLabel->setText(QStringLiteral("%1 / %2").arg(Index).arg(HintCount));
    FInfoLabel->setText(QString::fromUtf8(hint.First));
    FInfoLabel2->setText(QString::fromUtf8(hint.Second));
    FInfoLabel->setFont(TahomaPointFont(hint.PointSize, true));
    QPalette pal = FInfoLabel->palette();
    // Hints that are not red take the dialog's text colour, so moving on from a red hint resets
    // the colour.
    pal.setColor(QPalette::WindowText, hint.Red ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    FInfoLabel->setPalette(pal);
}

void THintTipsForm::NextButtonClick()
{
    // Wraps at both ends: Next from the last hint goes to 1, and Previous from 1 goes to the last.
    ShowHint(FHintIndex >= HintCount ? 1 : FHintIndex + 1);
}

void THintTipsForm::PrevButtonClick()
{
    ShowHint(FHintIndex <= 1 ? HintCount : FHintIndex - 1);
}

void THintTipsForm::CloseButtonClick()
{
    // The checkbox is inverted: checked means hints should not be shown on startup.
    if (OnSetShowTips)
        OnSetShowTips(!FNeverShowCheck->isChecked());
    QDialog::done(QDialog::Accepted);
}

void THintTipsForm::reject()
{
    // Escape goes through the close path too, so the startup choice is reported however the dialog
    // is dismissed.
    CloseButtonClick();
}

void THintTipsForm::FormActivate()
{
    // Without a getter the hints count as on, so the box starts unchecked.
    const bool showTips = OnGetShowTips ? OnGetShowTips() : true;
    FNeverShowCheck->setChecked(!showTips);
    // Called directly because setChecked emits toggled only when the state changes, and the font
    // must match the state either way.
    NeverShowCheckClick();
}

void THintTipsForm::NeverShowCheckClick()
{
    QFont f = FNeverShowCheck->font();
    f.setBold(FNeverShowCheck->isChecked());
    FNeverShowCheck->setFont(f);
}

void THintTipsForm::showEvent(QShowEvent *event)
{
    // Reloading before the base showEvent makes every show, not only the first, reflect the stored
    // choice.
    FormActivate();
    QDialog::showEvent(event);
}
