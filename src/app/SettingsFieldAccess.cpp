/*
 * Maps the Settings window's controls to names that a script can read and set. On construction,
 * Collect walks the chip and streaming pages and keeps each number edit, combo box, radio group
 * and loose check box that has a caption, keyed by that caption. Snapshot then records the values
 * shown at that moment as applied. Field reports a control's value, its range or choices, and
 * whether the value differs from that record. Check tests a JSON value against the control's
 * visibility, enabled state and range, and Set writes the value into the control without testing
 * it again, so Check comes first.
 */
#include "app/SettingsFieldAccess.h"

#include "settings/DevicePage.h"
#include "settings/HallPage.h"
#include "settings/NumberEdit.h"
#include "settings/PxsChannelPage.h"
#include "settings/PxsGlobalPage.h"
#include "settings/PxsUIPage.h"
#include "settings/SarUIPage.h"
#include "settings/SettingsForm.h"
#include "settings/TimingPage.h"
#include "widgets/TvxRadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The pages whose fields are chip or streaming settings; the service pages (engineering,
// debug, data log, fuses) have their own methods or none.
constexpr TSettingsForm::TPage SettingsPages[] = {
    TSettingsForm::pgSetup,    TSettingsForm::pgPxsUI,   TSettingsForm::pgSarUI,  TSettingsForm::pgHall,
    TSettingsForm::pgPxsGlobal, TSettingsForm::pgPxsCh0, TSettingsForm::pgPxsCh1, TSettingsForm::pgTimings,
    TSettingsForm::pgDevice};

// Maps a page id to the form's page widget; an id with no widget gives nullptr, and Collect skips
// that page.
QWidget *PageWidget(TSettingsForm &Form, TSettingsForm::TPage Page)
{
    switch (Page) {
    case TSettingsForm::pgSetup: return Form.SetupPage;
    case TSettingsForm::pgPxsUI: return Form.PxsUIPage;
    case TSettingsForm::pgSarUI: return Form.SarUIPage;
    case TSettingsForm::pgHall: return Form.HallPage;
    case TSettingsForm::pgPxsGlobal: return Form.PxsGlobalPage;
    case TSettingsForm::pgPxsCh0: return Form.ChannelPages[0];
    case TSettingsForm::pgPxsCh1: return Form.ChannelPages[1];
    case TSettingsForm::pgTimings: return Form.TimingPage;
    case TSettingsForm::pgDevice: return Form.DevicePage;
    default: return nullptr;
    }
}

// The settings-file group of the setup page is not a setting.
bool Excluded(const QWidget *w)
{
    const QString name = w->objectName();
    return name == QLatin1String("SettingsFileCombo") || name == QLatin1String("LoadSettingsCheck");
}

// The radio buttons inside a radio group belong to the group.
bool InsideRadioGroup(const QWidget *w, const QWidget *page)
{
    // The walk stops at the page, so a radio group around the page itself does not count.
    for (const QWidget *p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (qobject_cast<const TTvxRadioGroup *>(p))
            return true;
    return false;
}

QString Caption(const QWidget *w)
{
    // Ampersands mark mnemonics in Qt captions, and every one is removed from a radio group's
    // title.
    if (const auto *radio = qobject_cast<const TTvxRadioGroup *>(w))
        return radio->title().remove(QLatin1Char('&'));
    // A check box's accessible name takes precedence over its text. In the text, single mnemonic
    // ampersands are removed, while a doubled "&&", which stands for a literal ampersand, is
    // parked on a \x01 placeholder and comes back as one "&". Example: "&Save && load" becomes
    // "Save & load".
    if (const auto *check = qobject_cast<const QCheckBox *>(w))
        return check->accessibleName().isEmpty() ? check->text().replace(QLatin1String("&&"), QLatin1String("\x01"))
                                                       .remove(QLatin1Char('&'))
                                                       .replace(QLatin1Char('\x01'), QLatin1Char('&'))
                                                 : check->accessibleName();
    // Other controls are named only by their accessible name; a control without one gets an empty
    // caption, and Collect leaves it out.
    return w->accessibleName();
}

// Choices are named as shown, without the blanks some captions carry at their end.
QStringList Trimmed(const QStringList &Items)
{
    QStringList trimmed;
    for (const QString &i : Items)
        trimmed << i.trimmed();
    return trimmed;
}

QJsonArray Choices(const QStringList &Items)
{
    QJsonArray a;
    for (const QString &i : Items)
        a.append(i);
    return a;
}

// Item texts are trimmed here as in Trimmed, so the names used by Check, Set and Field match the
// values that Value reports.
QStringList ComboItems(const QComboBox *c)
{
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i).trimmed();
    return items;
}

QStringList RadioItems(const TTvxRadioGroup *r) { return Trimmed(r->Items()); }

// The index of a choice given as its text or its number; -1 when it is neither.
int ChoiceIndex(const QStringList &Items, const QJsonValue &Value)
{
    // Text must match exactly, case included, after trimming; indexOf gives -1 when there is no
    // match.
    if (Value.isString())
        return int(Items.indexOf(Value.toString().trimmed()));
    if (Value.isDouble()) {
        const double d = Value.toDouble();
        // A number must be whole and lie in 0..count-1. With three items, 1.0 gives 1, while 1.5
        // and 3 give -1.
        if (d == int(d) && d >= 0 && d < Items.size())
            return int(d);
    }
    return -1;
}
} // namespace

TSettingsFieldAccess::TSettingsFieldAccess(TSettingsForm &Form) : FForm(Form)
{
    // Collect must run before Snapshot, which records a value for each field Collect found.
    Collect();
    Snapshot();
}

void TSettingsFieldAccess::Collect()
{
    // All captions are gathered and counted across every page first, because whether a name needs
    // its page prefix is known only after all pages have been seen.
    QList<std::pair<QString, TField>> found;
    QMap<QString, int> uses;
    for (const TSettingsForm::TPage page : SettingsPages) {
        const QPushButton *nav = FForm.NavButton(page);
        // The page name is the navigation button's text with "&&" reduced to "&"; a page without a
        // button gets an empty page name.
        const QString pageName = nav ? nav->text().replace(QLatin1String("&&"), QLatin1String("&")) : QString();
        QWidget *pageWidget = PageWidget(FForm, page);
        if (!pageWidget)
            continue;
        // findChildren searches the whole subtree, so controls nested inside group boxes are found
        // too.
        for (QWidget *w : pageWidget->findChildren<QWidget *>()) {
            // A check box inside a radio group is skipped because the group itself is the field.
            const bool field = qobject_cast<TNumberEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                               qobject_cast<TTvxRadioGroup *>(w) ||
                               (qobject_cast<QCheckBox *>(w) && !InsideRadioGroup(w, pageWidget));
            if (!field || Excluded(w) || Caption(w).isEmpty())
                continue;
            found.append({Caption(w), TField{w, pageWidget, pageName}});
            ++uses[Caption(w)];
        }
    }
    for (const auto &[caption, field] : found) {
        // A caption found more than once becomes "<page> / <caption>" at each place it is used; a
        // caption used once stays as it is.
        const QString name = uses.value(caption) > 1 ? field.Page + QStringLiteral(" / ") + caption : caption;
        if (FFields.contains(name))
            continue; // the same caption twice on one page: the first is the one named
        FFields.insert(name, field);
        // FOrder keeps the order of discovery, page by page, because QMap would sort the names
        // alphabetically.
        FOrder.append(name);
    }
}

QStringList TSettingsFieldAccess::Names() const
{
    QStringList shown;
    for (const QString &name : FOrder) {
        const TField f = FFields.value(name);
        // Visibility is judged against the page and not the screen, so a field on a page that is
        // not open still counts as shown. Fields hidden for another chip version drop out.
        if (f.Control->isVisibleTo(f.PageWidget))
            shown.append(name);
    }
    return shown;
}

QJsonValue TSettingsFieldAccess::Value(const TField &Field) const
{
    QWidget *w = Field.Control;
    // A number edit gives a number, a combo box or radio group gives the trimmed text of its
    // choice, and a check box gives a bool. A radio group with nothing chosen gives null.
    if (const auto *edit = qobject_cast<const TNumberEdit *>(w))
        return edit->Value();
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText().trimmed();
    if (const auto *radio = qobject_cast<const TTvxRadioGroup *>(w))
        return radio->ItemIndex() >= 0 ? QJsonValue(RadioItems(radio).value(radio->ItemIndex())) : QJsonValue();
    if (const auto *check = qobject_cast<const QCheckBox *>(w))
        return check->isChecked();
    return {};
}

QJsonObject TSettingsFieldAccess::Field(const QString &Name) const
{
    // Name must be one that Collect found: an unknown name gives a default TField with no control.
    const TField f = FFields.value(Name);
    const QJsonValue value = Value(f);
    // "pending" is true only for a field that Snapshot recorded and whose value now differs.
    // QJsonValue compares type as well as value.
    QJsonObject o{{QStringLiteral("name"), Name},
                  {QStringLiteral("page"), f.Page},
                  {QStringLiteral("value"), value},
                  {QStringLiteral("pending"), FApplied.contains(Name) && FApplied.value(Name) != value},
                  {QStringLiteral("enabled"), f.Control->isEnabled()}};
    // Number edits add min and max, combo boxes and radio groups add choices, and check boxes add
    // neither.
    if (const auto *edit = qobject_cast<const TNumberEdit *>(f.Control)) {
        o.insert(QStringLiteral("min"), edit->Min());
        o.insert(QStringLiteral("max"), edit->Max());
    } else if (const auto *combo = qobject_cast<const QComboBox *>(f.Control)) {
        o.insert(QStringLiteral("choices"), Choices(ComboItems(combo)));
    } else if (const auto *radio = qobject_cast<const TTvxRadioGroup *>(f.Control)) {
        o.insert(QStringLiteral("choices"), Choices(RadioItems(radio)));
    }
    return o;
}

QString TSettingsFieldAccess::Check(const QString &Name, const QJsonValue &Value) const
{
    // The tests run in a fixed order: existence, visibility on the page, enabled state, then type
    // and range. The first one that fails is the one reported.
    if (!FFields.contains(Name))
        return QStringLiteral("no field '%1' in the Settings window").arg(Name);
    const TField f = FFields.value(Name);
    QWidget *w = f.Control;
    if (!w->isVisibleTo(f.PageWidget))
        return QStringLiteral("'%1' is not shown for this chip").arg(Name);
    if (!w->isEnabled())
        return QStringLiteral("'%1' cannot be changed now").arg(Name);
    if (const auto *edit = qobject_cast<const TNumberEdit *>(w)) {
        // The whole-number test is a round trip through qint64: 3.0 passes and 3.5 fails. The
        // value must then lie within Min..Max, both ends included.
        const double d = Value.toDouble(-1e300);
        if (!Value.isDouble() || d != double(qint64(d)) || d < edit->Min() || d > edit->Max())
            return QStringLiteral("'%1' takes a whole number from %2 to %3").arg(Name).arg(edit->Min()).arg(edit->Max());
        return {};
    }
    // Combo boxes and radio groups take a choice either by its text or by its index. Any other
    // control reaching this point takes only a bool, and a check box is the only other kind
    // Collect keeps.
    QStringList items;
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        items = ComboItems(combo);
    else if (const auto *radio = qobject_cast<const TTvxRadioGroup *>(w))
        items = RadioItems(radio);
    else if (!Value.isBool())
        return QStringLiteral("'%1' takes true or false").arg(Name);
    else
        return {};
    if (ChoiceIndex(items, Value) < 0)
        return QStringLiteral("'%1' takes one of: %2").arg(Name, items.join(QStringLiteral(", ")));
    return {};
}

void TSettingsFieldAccess::Set(const QString &Name, const QJsonValue &Value)
{
    // Set relies on Check having passed. For an unknown name the control is null, qobject_cast
    // yields null, and no branch runs.
    QWidget *w = FFields.value(Name).Control;
    if (auto *edit = qobject_cast<TNumberEdit *>(w))
        edit->SetValue(Value.toInt());
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setCurrentIndex(ChoiceIndex(ComboItems(combo), Value));
    else if (auto *radio = qobject_cast<TTvxRadioGroup *>(w))
        radio->SetItemIndex(ChoiceIndex(RadioItems(radio), Value));
    else if (auto *check = qobject_cast<QCheckBox *>(w))
        check->setChecked(Value.toBool());
}

void TSettingsFieldAccess::Snapshot()
{
    // The stored values are the baseline that Field compares against for "pending". The map is
    // rebuilt over every collected field each time the shown values are to count as applied.
    FApplied.clear();
    for (auto it = FFields.cbegin(); it != FFields.cend(); ++it)
        FApplied.insert(it.key(), Value(it.value()));
}
