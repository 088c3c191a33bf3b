#pragma once
// Paints the rows of a TTvxListBox through the list box's own row drawing, and gives
// every row the list's fixed height and its horizontal extent as width.

#include <QStyledItemDelegate>

class TTvxListBox;

class TTvxListBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TTvxListBoxDelegate(TTvxListBox *ListBox);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TTvxListBox *FListBox;
};
