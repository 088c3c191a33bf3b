/*
 * Builds a grid of radio buttons inside a group box from a list of captions, keeps the checked
 * index in FItemIndex and reports changes through OnClick. SetItems and SetColumns rebuild the
 * buttons through CreateButtons, and the font setters reapply both fonts through ApplyFonts. Each
 * button's toggled signal goes to ButtonToggled, which records a newly checked index. FUpdating
 * mutes ButtonToggled while SetItemIndex forces every button off.
 */
#include "widgets/TvxRadioGroup.h"

#include "widgets/TvxFont.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TTvxRadioGroup::TTvxRadioGroup(QWidget *parent) : TTvxRadioGroup(QString(), parent) {}

TTvxRadioGroup::TTvxRadioGroup(const QString &Caption, QWidget *parent)
    : QGroupBox(Caption, parent), FGroup(new QButtonGroup(this)), FLayout(new QGridLayout(this))
{
    FHeaderFont = TahomaPixelFont(13, true);
    FItemsFont = TahomaPixelFont(11);
    FGroup->setExclusive(true);
    FLayout->setContentsMargins(8, 4, 8, 4);
    FLayout->setVerticalSpacing(2);
    ApplyFonts();
}

void TTvxRadioGroup::SetHeaderFont(const QFont &Value)
{
    FHeaderFont = Value;
    ApplyFonts();
}

void TTvxRadioGroup::SetItemsFont(const QFont &Value)
{
    FItemsFont = Value;
    ApplyFonts();
}

void TTvxRadioGroup::SetItems(const QStringList &Value)
{
    FItems = Value;
    // Reset before CreateButtons so that no old index is checked again on the new buttons.
    FItemIndex = -1;
    CreateButtons();
}

void TTvxRadioGroup::SetColumns(int Value)
{
    // Zero or negative counts become one, which also keeps the division in CreateButtons from
    // dividing by zero.
    Value = std::max(1, Value);
    if (Value == FColumns)
        return;
    FColumns = Value;
    CreateButtons();
}

QRadioButton *TTvxRadioGroup::Button(int Index) const
{
    return (Index >= 0 && Index < Count()) ? FButtons[size_t(Index)] : nullptr;
}

void TTvxRadioGroup::SetItemIndex(int Value)
{
    if (Value < -1 || Value >= Count())
        Value = -1;
    if (Value == FItemIndex)
        return;
    if (Value == -1) {
        // An exclusive group refuses to uncheck its last button.
        FUpdating = true;
        FGroup->setExclusive(false);
        for (QRadioButton *b : FButtons)
            b->setChecked(false);
        FGroup->setExclusive(true);
        FUpdating = false;
        FItemIndex = -1;
        if (OnClick)
            OnClick(this);
        return;
    }
    FButtons[size_t(Value)]->setChecked(true); // raises OnClick through ButtonToggled
}

void TTvxRadioGroup::CreateButtons()
{
    for (QRadioButton *b : FButtons)
        delete b;
    FButtons.clear();
    const int n = int(FItems.size());
    // Ceiling division gives the rows per column: 5 items in 2 columns give 3 rows, so items 0-2
    // fill column 0 and items 3-4 fill column 1. With no items rows is 0, hence the guards below.
    const int rows = (n + FColumns - 1) / FColumns;
    for (int i = 0; i < n; ++i) {
        auto *b = new QRadioButton(FItems[i], this);
        b->setObjectName(objectName() + QStringLiteral("_Item%1").arg(i));
        FGroup->addButton(b, i);
        FLayout->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
        connect(b, &QRadioButton::toggled, this, [this, i](bool checked) { ButtonToggled(i, checked); });
        FButtons.push_back(b);
    }
    // Keeps a still valid index checked after a column change; this check reaches ButtonToggled,
    // which returns early because the index is unchanged, so OnClick is not raised.
    if (FItemIndex >= 0 && FItemIndex < n)
        FButtons[size_t(FItemIndex)]->setChecked(true);
    else
        FItemIndex = -1;
    ApplyFonts();
}

void TTvxRadioGroup::ApplyFonts()
{
    // The group's font draws the caption; each button gets its own font so that the
    // caption font does not propagate to the choices. Every attribute counts as set, so
    // nothing (bold, for one) is inherited from the parent's font.
    QFont header = FHeaderFont;
    header.setResolveMask(QFont::AllPropertiesResolved);
    QFont items = FItemsFont;
    items.setResolveMask(QFont::AllPropertiesResolved);
    setFont(header);
    for (QRadioButton *b : FButtons)
        b->setFont(items);
}

void TTvxRadioGroup::ButtonToggled(int Index, bool Checked)
{
    if (!Checked || FUpdating || Index == FItemIndex)
        return;
    FItemIndex = Index;
    if (OnClick)
        OnClick(this);
}
