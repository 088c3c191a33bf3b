/*
 * An ordered list of tip items owned through unique_ptr, each item created with a pointer back to
 * this collection. Indexes out of range are clamped on insert and ignored by Items, SetItems and
 * Delete. ByHandle maps a widget back to the item for it or for its nearest registered container.
 */
#include "widgets/ToolTipItems.h"

#include <QWidget>

TToolTipItems::TToolTipItems(TToolTipManager *Owner) : FOwner(Owner) {}

TToolTipItems::~TToolTipItems()
{
    Clear();
}

TToolTipItem *TToolTipItems::Add()
{
    return Insert(Count());
}

TToolTipItem *TToolTipItems::Insert(int Index)
{
    // Insert(-3) puts the item first and Insert(99) puts it last.
    Index = std::clamp(Index, 0, Count());
    auto item = std::make_unique<TToolTipItem>(this);
    TToolTipItem *raw = item.get();
    FItems.insert(FItems.begin() + Index, std::move(item));
    return raw;
}

TToolTipItem *TToolTipItems::Items(int Index) const
{
    return (Index >= 0 && Index < Count()) ? FItems[size_t(Index)].get() : nullptr;
}

void TToolTipItems::SetItems(int Index, const TToolTipItem &Source)
{
    if (TToolTipItem *item = Items(Index))
        item->Assign(Source);
}

void TToolTipItems::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    // Destroy the item while it is still in the list, so that it can unregister itself.
    FItems[size_t(Index)].reset();
    FItems.erase(FItems.begin() + Index);
}

void TToolTipItems::Clear()
{
    // Deletes from the last index each time, so no erase has to move the remaining elements.
    while (!FItems.empty())
        Delete(Count() - 1);
}

void TToolTipItems::Assign(const TToolTipItems &Source)
{
    // Without this check, Clear would empty the source before it could be copied.
    if (&Source == this)
        return;
    Clear();
    for (const auto &item : Source.FItems)
        Add()->Assign(*item);
}

TToolTipItem *TToolTipItems::ByHandle(const QWidget *Handle) const
{
    if (!Handle)
        return nullptr;
    TToolTipItem *container = nullptr;
    // The search runs from the end, so the latest-added item wins. An exact control match returns
    // at once; otherwise the result is the latest-added item whose control contains Handle, or
    // null.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        if (!*it)
            continue; // being deleted
        QWidget *control = (*it)->Control();
        if (!control)
            continue;
        if (control == Handle)
            return it->get();
        if (!container && control->isAncestorOf(Handle))
            container = it->get();
    }
    return container;
}
