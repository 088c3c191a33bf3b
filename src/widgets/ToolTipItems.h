#pragma once
// The ordered collection of tip items of one tooltip manager.

#include "widgets/ToolTipItem.h"

#include <memory>
#include <vector>

class QWidget;
class TToolTipManager;

class TToolTipItems {
public:
    explicit TToolTipItems(TToolTipManager *Owner);
    ~TToolTipItems();
    TToolTipItems(const TToolTipItems &) = delete;
    TToolTipItems &operator=(const TToolTipItems &) = delete;

    TToolTipManager *Owner() const { return FOwner; }

    TToolTipItem *Add();
    // A new item at Index (clamped to 0 … Count).
    TToolTipItem *Insert(int Index);
    // nullptr when Index is out of range.
    TToolTipItem *Items(int Index) const;
    // Copies Source into item Index.
    void SetItems(int Index, const TToolTipItem &Source);
    void Delete(int Index);
    void Clear();
    int Count() const { return int(FItems.size()); }
    // Replaces every item by a copy of Source's items.
    void Assign(const TToolTipItems &Source);

    // The item for a window: walking from the last item to the first, an item whose
    // control is Handle wins at once; otherwise the first met whose control contains
    // Handle as a descendant; nullptr when neither.
    TToolTipItem *ByHandle(const QWidget *Handle) const;

private:
    TToolTipManager *FOwner;
    std::vector<std::unique_ptr<TToolTipItem>> FItems;
};
