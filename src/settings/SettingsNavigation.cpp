/*
 * Builds the Settings window's navigation column: a stack of checkable page buttons in kUpper and
 * kLower order with a divider between them, and the ATI panels beneath. A button click marks its
 * page and reports it through OnPageClick, leaving the window to choose what to show. Both update
 * buttons report through OnUpdateAll. ShowAtiError swaps the plain update panel for the ATI error
 * panel, and Ignore swaps them back.
 */
#include "settings/SettingsNavigation.h"

#include "settings/PageKit.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 176;

// Page indices in the order their buttons stand from the top; the divider follows the
// first ten.
constexpr uint32_t kUpper[] = {0, 8, 4, 11, 5, 1, 3, 7, 2, 6};
// Together the two lists name each of the 14 page indices once, which MarkPage relies on because
// it touches every entry of FButtons.
constexpr uint32_t kLower[] = {10, 12, 13, 9};
// Hidden: SAR UI, metal detect, and the engineering-mode pages Debug and Engineering.
constexpr uint32_t kHidden[] = {2, 6, 10, 9};

} // namespace

TSettingsNavigation::TSettingsNavigation(const std::array<const char *, PageCount> &captions,
                                         const std::array<const char *, PageCount> &names, QWidget *parent)
    : QFrame(parent)
{
    setObjectName("NavigationColumn");
    setFixedWidth(kWidth);
    // Every button takes the colours of the "Setup" button.
    setStyleSheet(
        "#NavigationColumn { background: #3b4656; }"
        "#NavigationColumn QPushButton[nav=\"true\"] { background: #56647a; color: white; border: none;"
        " border-bottom: 1px solid #3b4656; text-align: left; padding: 6px 10px; }"
        "#NavigationColumn QPushButton[nav=\"true\"]:hover { background: #6a7a92; }"
        "#NavigationColumn QPushButton[nav=\"true\"]:checked { background: #e8ecf2; color: #1c2430; }");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(0);
    // Each button is stored in FButtons by its page number, not by its position in the column.
    auto add = [&](uint32_t page) {
        auto *button = new QPushButton(captions[page], this);
        button->setObjectName(names[page]);
        button->setProperty("nav", true);
        button->setCheckable(true);
        // With tab focus only, a mouse click does not move keyboard focus onto the button.
        button->setFocusPolicy(Qt::TabFocus);
        // Qt toggles a checkable button before clicked fires, so clicking the marked button would
        // uncheck it; MarkPage checks it again.
        connect(button, &QPushButton::clicked, this, [this, page] {
            MarkPage(page);  // a click never unmarks; the window decides what is shown
            if (OnPageClick)
                OnPageClick(page);
        });
        FButtons[page] = button;
        layout->addWidget(button);
    };
    for (uint32_t page : kUpper)
        add(page);
    auto *divider = new QFrame(this);
    divider->setObjectName("NavigationDivider");
    divider->setFixedHeight(10);
    layout->addWidget(divider);
    for (uint32_t page : kLower)
        add(page);
    // Hidden buttons still exist and are marked like any other.
    for (uint32_t page : kHidden)
        FButtons[page]->hide();
    // Page 0 starts marked without OnPageClick being called.
    MarkPage(0);
    layout->addStretch();
    // The stretch pushes the ATI panels to the bottom of the column.
    layout->addWidget(BuildAtiPanels());
}

void TSettingsNavigation::MarkPage(uint32_t page)
{
    for (uint32_t i = 0; i < PageCount; ++i)
        FButtons[i]->setChecked(i == page);
}

QWidget *TSettingsNavigation::BuildAtiPanels()
{
    auto *holder = new QWidget(this);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(6, 0, 6, 0);

    FUpdatePanel = new QWidget(holder);
    FUpdatePanel->setObjectName("UpdatePanel");
    auto *updateLayout = new QVBoxLayout(FUpdatePanel);
    updateLayout->setContentsMargins(0, 0, 0, 0);
    QPushButton *update = PageKit::WrappedButton(FUpdatePanel, "UpdateAllButton", "Update all settings from Device");
    updateLayout->addWidget(update);

    FAtiErrorPanel = new QFrame(holder);
    FAtiErrorPanel->setObjectName("AtiErrorPanel");
    FAtiErrorPanel->setStyleSheet("#AtiErrorPanel { background: #f6e7b0; border: 1px solid #b08a10; }"
                                  "#AtiErrorPanel QLabel { color: #402800; }");
    auto *errorLayout = new QVBoxLayout(FAtiErrorPanel);
    auto *text = new QLabel("An Auto ATI event has occurred and these settings might not be accurate anymore.",
                            FAtiErrorPanel);
    text->setWordWrap(true);
    QPushButton *update2 = PageKit::WrappedButton(FAtiErrorPanel, "AtiUpdateAllButton", "Update all settings from Device");
    QPushButton *ignore = PageKit::Button(FAtiErrorPanel, "AtiIgnoreButton", "Ignore");
    errorLayout->addWidget(text);
    errorLayout->addWidget(update2);
    errorLayout->addWidget(ignore);
    // The error panel starts hidden, which leaves the plain update panel showing.
    FAtiErrorPanel->hide();

    // "After Auto ATI": the live view reads the choice; both panels stay hidden.
    auto *afterAti = new QWidget(holder);
    afterAti->setObjectName("AfterAtiPanel");
    auto *afterLayout = new QVBoxLayout(afterAti);
    afterLayout->addWidget(new QLabel("After Auto ATI", afterAti));
    AfterAtiUpdateRadio = new QRadioButton("Update all settings", afterAti);
    AfterAtiUpdateRadio->setObjectName("AfterAtiUpdateRadio");
    auto *nothing = new QRadioButton("Do nothing", afterAti);
    nothing->setObjectName("AfterAtiNothingRadio");
    // Both radios share one parent, so Qt makes them exclusive; "Do nothing" starts chosen and
    // AfterAtiUpdateRadio starts unchecked.
    nothing->setChecked(true);
    afterLayout->addWidget(AfterAtiUpdateRadio);
    afterLayout->addWidget(nothing);
    afterAti->hide();
    auto *note = new QWidget(holder);
    note->setObjectName("AfterAtiNotePanel");
    auto *noteLayout = new QVBoxLayout(note);
    noteLayout->addWidget(new QLabel("After Auto ATI", note));
    noteLayout->addWidget(new QLabel("Enable 'Comms In ATI' for this GUI feature", note));
    note->hide();

    for (QWidget *w : {FUpdatePanel, FAtiErrorPanel, afterAti, note})
        layout->addWidget(w);
    for (QPushButton *b : {update, update2})
        connect(b, &QPushButton::clicked, this, [this] { if (OnUpdateAll) OnUpdateAll(); });
    // Ignore only swaps the panels back; it does not call OnUpdateAll.
    connect(ignore, &QPushButton::clicked, this, [this] { ShowAtiError(false); });
    return holder;
}

void TSettingsNavigation::ShowAtiError(bool on)
{
    FAtiErrorPanel->setVisible(on);
    // Exactly one of the two panels is left visible after each call.
    FUpdatePanel->setVisible(!on);
}

bool TSettingsNavigation::AtiErrorShown() const
{
    // isHidden reflects the explicit hide or show, so the answer holds even while the column
    // itself is not visible.
    return !FAtiErrorPanel->isHidden();
}
