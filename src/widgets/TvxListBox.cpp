/*
 * A QListWidget that keeps a parallel list of type markers, "0" or "1" per row, in FTypeList.
 * Every add, delete and clear changes both lists together, so row i's type is FTypeList[i].
 * Painting goes through the delegate into DrawItem, which takes its colours from RowColors. Mouse
 * moves track the hovered row, and entering or leaving the viewport resets it. Each added line is
 * also passed to the optional session log, and the widest line sets the horizontal extent.
 */
#include "widgets/TvxListBox.h"

#include "platform/LocalData.h"
#include "widgets/SessionLog.h"
#include "widgets/TvxListBoxDelegate.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

namespace {
const QString TypeInfo = QStringLiteral("0");
const QString TypeError = QStringLiteral("1");
} // namespace

TTvxListBox::TTvxListBox(QWidget *parent)
    : QListWidget(parent),
      FInfoBackgroundColor(TvxColor(0xF0FFF0)),
      FInfoTextColor(TvxColor(0x008000)),
      FErrorBackgroundColor(TvxColor(0xF0F0FF)),
      FErrorTextColor(TvxColor(0x0000FF)),
      FSelectedColor(TvxColor(0xFFE0C0)),
      FMouseOverColor(TvxColor(0x0000FF))
{
    // The delegate is a friend and paints the rows by calling DrawItem.
    setItemDelegate(new TTvxListBoxDelegate(this));
    setAccessibleName(QStringLiteral("Messages"));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setMouseTracking(true);
    // Tracking on the viewport delivers mouse moves with no button held, which the hover highlight
    // needs.
    viewport()->setMouseTracking(true);

    // The empty part of the list is plain white whatever the style says.
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);

    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setBold(true);
    setFont(f);
}

TTvxListBox::~TTvxListBox() = default;

int TTvxListBox::TvxAddItem(const QString &Item, TTvxItemType ItemType)
{
    // Updates stay off while trimming and adding, so the in-between states are never painted.
    setUpdatesEnabled(false);
    if (FAutoClearCount > 0) {
        // The check runs before the add, so the list can reach AutoClear + 1 rows. With AutoClear
        // 100 and 101 rows, one row is removed and then the new one is added, leaving 101.
        while (count() > FAutoClearCount) {
            FTypeList.removeFirst();
            // takeItem hands over ownership of the item, so it must be deleted here.
            delete takeItem(0);
            RefitHorizontalExtent();
        }
    }
    FTypeList.append(ItemType == aError ? TypeError : TypeInfo);
    addItem(FItemsPrefix + Item);
    const int index = count() - 1;
    if (FAutoScroll)
        scrollToItem(item(index), QAbstractItemView::PositionAtTop);
    setUpdatesEnabled(true);

    // The session log receives the text without FItemsPrefix.
    WriteSessionLog(Item, ItemType);
    if (ItemType == aError) {
        if (OnErrorItem)
            OnErrorItem(this);
    } else if (OnInfoItem) {
        OnInfoItem(this);
    }
    RefitHorizontalExtent();
    return index;
}

bool TTvxListBox::TvxAddStrings(const QStringList &List, TTvxItemType ItemType)
{
    try {
        // Remembers where the new rows begin, so the prefix is applied only to them.
        const int first = count();
        for (qsizetype i = 0; i < List.size(); ++i)
            FTypeList.append(ItemType == aError ? TypeError : TypeInfo);
        addItems(List);
        if (!FItemsPrefix.isEmpty()) {
            for (int i = first; i < count(); ++i)
                item(i)->setText(FItemsPrefix + item(i)->text());
        }
        for (const QString &line : List)
            WriteSessionLog(line, ItemType);
        if (ItemType == aError) {
            if (OnErrorItem)
                OnErrorItem(this);
        } else if (OnInfoItem) {
            OnInfoItem(this);
        }
        RefitHorizontalExtent();
        return true;
    } catch (...) {
        return false;
    }
}

void TTvxListBox::TvxClear()
{
    FTypeList.clear();
    clear();
    RefitHorizontalExtent();
}

void TTvxListBox::TvxDelete(int Index)
{
    if (Index < 0 || Index >= count())
        return;
    FTypeList.removeAt(Index);
    delete takeItem(Index);
    RefitHorizontalExtent();
}

bool TTvxListBox::TvxSetItemIndex(int Index)
{
    // The valid range is -1 to count − 1; on an empty list only -1 is accepted.
    if (Index > count() - 1 || Index < -1)
        return false;
    if (Index == -1) {
        clearSelection();
        setCurrentItem(nullptr);
    } else {
        setCurrentRow(Index);
    }
    // FFocused keeps the chosen row out of the mouse-over colouring in RowColors.
    FFocused = Index;
    viewport()->update();
    return true;
}

void TTvxListBox::SetInfoBackgroundColor(const QColor &Value)
{
    FInfoBackgroundColor = Value;
    viewport()->update();
}

void TTvxListBox::SetInfoTextColor(const QColor &Value)
{
    FInfoTextColor = Value;
    viewport()->update();
}

void TTvxListBox::SetErrorBackgroundColor(const QColor &Value)
{
    FErrorBackgroundColor = Value;
    viewport()->update();
}

void TTvxListBox::SetErrorTextColor(const QColor &Value)
{
    FErrorTextColor = Value;
    viewport()->update();
}

void TTvxListBox::SetSelectedColor(const QColor &Value)
{
    FSelectedColor = Value;
    viewport()->update();
}

void TTvxListBox::SetMouseOverColor(const QColor &Value)
{
    FMouseOverColor = Value;
    viewport()->update();
}

void TTvxListBox::SetMouseHighlight(bool Value)
{
    FMouseHighlight = Value;
    viewport()->update();
}

void TTvxListBox::SetRowHeight(int Value)
{
    // Heights below 1 and unchanged values are ignored; anything else schedules a relayout of the
    // rows.
    if (Value < 1 || Value == FRowHeight)
        return;
    FRowHeight = Value;
    scheduleDelayedItemsLayout();
}

void TTvxListBox::SetSessionLogPath(const QString &Path)
{
    if (Path.isEmpty())
        FSessionLog.reset();
    else
        FSessionLog = std::make_unique<TSessionLog>(Path);
}

QString TTvxListBox::SessionLogPath() const
{
    return FSessionLog ? FSessionLog->Path() : QString();
}

void TTvxListBox::SessionLogNote(const QString &Text)
{
    if (FSessionLog)
        FSessionLog->Append(Text, false);
}

QString TTvxListBox::DefaultSessionLogPath()
{
    const QString folder = Platform::AppDataFolder();
    // Stays empty when the data folder is unavailable, which SetSessionLogPath treats as turning
    // the log off.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/messages.log");
}

QString TTvxListBox::ItemText(int Index) const
{
    const QListWidgetItem *it = item(Index);
    return it ? it->text() : QString();
}

TTvxItemType TTvxListBox::ItemType(int Index) const
{
    // Any index outside FTypeList reads as aInfo.
    return (Index >= 0 && Index < FTypeList.size() && FTypeList[Index] == TypeError) ? aError : aInfo;
}

int TTvxListBox::TopIndex() const
{
    // With ScrollPerItem, the scroll bar's value is a row index, not a pixel offset.
    return count() == 0 ? 0 : verticalScrollBar()->value();
}

TTvxListBox::TRowColors TTvxListBox::RowColors(int Index, bool Selected, bool HasFocus) const
{
    TRowColors c;
    const bool error = ItemType(Index) == aError;
    c.Text = error ? FErrorTextColor : FInfoTextColor;
    c.Background = error ? FErrorBackgroundColor : FInfoBackgroundColor;
    if (Selected)
        c.Background = FSelectedColor;
    // The mouse-over colour replaces even the selection colour, but never on the focused row or on
    // FFocused.
    if (FMouseHighlight && Index == FMouseOverIndex && !HasFocus && Index != FFocused) {
        c.Background = FMouseOverColor;
        c.MouseOver = true;
    }
    return c;
}

void TTvxListBox::DrawItem(QPainter *Painter, int Index, const QRect &Rect, bool Selected, bool HasFocus)
{
    const TRowColors colors = RowColors(Index, Selected, HasFocus);
    Painter->save();
    Painter->fillRect(Rect, colors.Background);
    // Drawing the focus frame also records its row in FFocused, which RowColors then excludes from
    // mouse-over colouring.
    if (!colors.MouseOver && HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = Rect;
        focus.backgroundColor = colors.Background;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, Painter, this);
        FFocused = Index;
    }
    // The prefix supplies the indent; the text sits on the row's left and top edges.
    Painter->setFont(font());
    Painter->setPen(colors.Text);
    Painter->drawText(Rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ItemText(Index));
    Painter->restore();
}

void TTvxListBox::RefitHorizontalExtent()
{
    const QFontMetrics fm(font());
    int widest = 0;
    // Measures every row on each call, so the cost grows with the list length.
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(item(i)->text()));
    const int extent = widest + 5;
    // An unchanged extent returns early, so no relayout is scheduled needlessly.
    if (extent == FHorizontalExtent)
        return;
    FHorizontalExtent = extent;
    scheduleDelayedItemsLayout();
}

void TTvxListBox::ClearMouseOver()
{
    if (FMouseOverIndex != -1) {
        FMouseOverIndex = -1;
        viewport()->update();
    }
}

void TTvxListBox::WriteSessionLog(const QString &Item, TTvxItemType ItemType)
{
    if (FSessionLog)
        FSessionLog->Append(Item, ItemType == aError);
}

void TTvxListBox::mouseMoveEvent(QMouseEvent *event)
{
    if (FMouseHighlight) {
        // Over empty space below the last row, indexAt gives an invalid index, whose row is -1, so
        // no row is highlighted.
        FMouseOverIndex = indexAt(event->position().toPoint()).row();
        viewport()->update();
    }
    QListWidget::mouseMoveEvent(event);
}

void TTvxListBox::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    viewport()->update();
}

void TTvxListBox::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    viewport()->update();
}

bool TTvxListBox::viewportEvent(QEvent *event)
{
    // Entering or leaving the viewport drops any stale hover row before the base class handles the
    // event.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
        ClearMouseOver();
    return QListWidget::viewportEvent(event);
}

void TTvxListBox::keyPressEvent(QKeyEvent *event)
{
    QListWidget::keyPressEvent(event);
    // Arrow keys move the current row, which changes the colouring, so the viewport is repainted.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        viewport()->update();
}

void TTvxListBox::scrollContentsBy(int dx, int dy)
{
    QListWidget::scrollContentsBy(dx, dy);
    viewport()->update();
}
