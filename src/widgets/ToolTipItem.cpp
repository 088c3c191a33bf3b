/*
 * Holds one tip's data and keeps the owning manager in step with the tip's control. SetControl
 * unregisters from the old control and hooks the new control's destroyed signal. It then fills an
 * empty title or description from the control's tooltip and adds the tool. When the control dies
 * first, ControlFreed drops the pointer and passes the old address to the manager. The manager is
 * found through the collection's Owner and may be absent.
 */
#include "widgets/ToolTipItem.h"

#include "widgets/ToolTipItems.h"
#include "widgets/ToolTipManager.h"

#include <QWidget>

TToolTipItem::TToolTipItem(TToolTipItems *Collection) : FCollection(Collection) {}

TToolTipItem::~TToolTipItem()
{
    // Detaching here disconnects the destroyed hook and unregisters the tool before the item goes
    // away.
    SetControl(nullptr);
}

void TToolTipItem::Assign(const TToolTipItem &Source)
{
    // Going through SetControl, rather than copying the pointer, registers this item with the
    // manager and hooks it to the control's destruction.
    SetControl(Source.fControl);
    fIconType = Source.fIconType;
    fCustomIcon = Source.fCustomIcon;
    fTitle = Source.fTitle;
    fDescription = Source.fDescription;
    fColor = Source.fColor;
    fTextColor = Source.fTextColor;
}

void TToolTipItem::Refresh()
{
    TToolTipManager *manager = FCollection ? FCollection->Owner() : nullptr;
    if (fControl && manager)
        manager->RegisterTool(this);
}

QString TToolTipItem::DisplayName() const
{
    if (!fTitle.isEmpty() && !fDescription.isEmpty())
        return QLatin1Char('<') + fTitle + QStringLiteral("> ") + fDescription;
    if (!fTitle.isEmpty())
        return QLatin1Char('<') + fTitle + QLatin1Char('>');
    if (!fDescription.isEmpty())
        return fDescription;
    return QStringLiteral("TToolTipItem");
}

void TToolTipItem::SetControl(QWidget *Value)
{
    if (Value == fControl)
        return;
    TToolTipManager *manager = FCollection ? FCollection->Owner() : nullptr;
    if (fControl) {
        QObject::disconnect(FFreeNotification);
        if (manager)
            manager->UnregisterTool(this);
    }
    fControl = Value;
    if (!fControl)
        return;
    FFreeNotification = QObject::connect(fControl, &QObject::destroyed, [this] { ControlFreed(); });
    // The control's hint is "short|long"; without a bar both parts are the whole hint.
    const QString hint = fControl->toolTip();
    // For example, "Save|Writes the file" gives the title "Save" and the description "Writes the
    // file". A plain "Save" gives "Save" for both.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (fTitle.isEmpty())
        fTitle = bar < 0 ? hint : hint.left(bar);
    if (fDescription.isEmpty())
        fDescription = bar < 0 ? hint : hint.mid(bar + 1);
    if (manager)
        manager->AddTool(this);
}

void TToolTipItem::ControlFreed()
{
    // The control is going away: forget it without touching it again.
    QObject::disconnect(FFreeNotification);
    // The old address is passed to the manager only to identify the control. The widget is already
    // being destroyed and is not used.
    QWidget *old = fControl;
    fControl = nullptr;
    if (TToolTipManager *manager = FCollection ? FCollection->Owner() : nullptr)
        manager->ControlFreed(this, old);
}
