/*
 * Hands each row's painting to the list box's DrawItem, passing the row's selected and focus state
 * and a rectangle widened to the viewport's right edge, and sizes every row from the list box's
 * horizontal extent and row height.
 */
#include "widgets/TvxListBoxDelegate.h"

#include "widgets/TvxListBox.h"

#include <QPainter>

TTvxListBoxDelegate::TTvxListBoxDelegate(TTvxListBox *ListBox)
    : QStyledItemDelegate(ListBox), FListBox(ListBox)
{
}

void TTvxListBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    // A row spans the whole visible width even when its text is short.
    QRect rect = option.rect;
    const int viewRight = FListBox->viewport()->width();
    // Only widens; a row already reaching past the viewport keeps its own right edge.
    if (rect.right() < viewRight)
        rect.setRight(viewRight);
    FListBox->DrawItem(painter, index.row(), rect,
                       option.state.testFlag(QStyle::State_Selected),
                       option.state.testFlag(QStyle::State_HasFocus));
}

QSize TTvxListBoxDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(FListBox->HorizontalExtent(), FListBox->RowHeight());
}
