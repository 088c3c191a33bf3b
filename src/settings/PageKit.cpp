/*
 * Factory functions that give each Settings control its object name, accessible name or caption,
 * font and starting selection. Helpers also hook a change handler to a radio group, combo box or
 * check box. The builders only create and configure widgets; layout stays with the calling page,
 * and each widget belongs to the parent passed in.
 */
#include "settings/PageKit.h"

#include "settings/NumberEdit.h"
#include "widgets/TvxFont.h"
#include "widgets/TvxRadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace PageKit {

QFont BaseFont()
{
    return TahomaPixelFont(11);
}

TTvxRadioGroup *Radio(QWidget *parent, const QString &objectName, const QString &caption,
                      const QStringList &items, int columns, bool twoFont)
{
    auto *radio = new TTvxRadioGroup(caption, parent);
    radio->setObjectName(objectName);  // before the items, which take their names from it
    // A two-font group is left with its own fonts; only a plain group is set to the base font.
    if (!twoFont) {
        radio->SetHeaderFont(BaseFont());
        radio->SetItemsFont(BaseFont());
    }
    radio->SetColumns(columns);
    radio->SetItems(items);
    radio->SetItemIndex(0);
    return radio;
}

QStringList DisabledEnabled()
{
    return {QStringLiteral("Disabled"), QStringLiteral("Enabled")};
}

QStringList Numbers(int n)
{
    QStringList items;
    for (int i = 1; i <= n; ++i)
        items << QString::number(i);
    return items;
}

QComboBox *Combo(QWidget *parent, const QString &objectName, const QString &accessibleName,
                 const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setAccessibleName(accessibleName);
    combo->addItems(items);
    // An empty list leaves no selection, -1, rather than pointing at a missing item.
    combo->setCurrentIndex(items.isEmpty() ? -1 : 0);
    return combo;
}

TNumberEdit *Number(QWidget *parent, const QString &objectName, const QString &accessibleName, int min,
                    int max, int initial)
{
    auto *edit = new TNumberEdit(min, max, initial, parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(accessibleName);
    // Five or more digits get the wider field: max 1023 gives 52, max 65535 gives 64.
    edit->setFixedWidth(max > 9999 ? 64 : 52);
    return edit;
}

QCheckBox *Check(QWidget *parent, const QString &objectName, const QString &caption)
{
    auto *check = new QCheckBox(caption, parent);
    check->setObjectName(objectName);
    return check;
}

QGroupBox *Group(QWidget *parent, const QString &objectName, const QString &caption)
{
    auto *group = new QGroupBox(caption, parent);
    group->setObjectName(objectName);
    return group;
}

QPushButton *Button(QWidget *parent, const QString &objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    return button;
}

QPushButton *WrappedButton(QWidget *parent, const QString &objectName, const QString &caption)
{
    // The button's own text stays empty and a wrapping child label draws the caption. The caption
    // becomes the accessible name so a screen reader still has it.
    QPushButton *button = Button(parent, objectName, QString());
    button->setAccessibleName(caption);
    auto *label = new QLabel(caption, button);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // Clicks pass through the label to the button underneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(label);
    // Leaves room for two label lines plus the 4 + 4 vertical margins.
    button->setMinimumHeight(label->sizeHint().height() * 2 + 8);
    return button;
}

void OnChange(TTvxRadioGroup *radio, const std::function<void()> &handler)
{
    // This assigns OnClick, so a second OnChange on the same radio group replaces the first
    // handler. The combo and check overloads below each add a connection instead.
    radio->OnClick = [handler](QObject *) { handler(); };
}

void OnChange(QComboBox *combo, const std::function<void()> &handler)
{
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [handler] { handler(); });
}

void OnChange(QCheckBox *check, const std::function<void()> &handler)
{
    QObject::connect(check, &QCheckBox::toggled, check, [handler] { handler(); });
}

} // namespace PageKit
