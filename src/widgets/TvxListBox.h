#pragma once
// The program's message list: one coloured line per outcome, green for information and
// red for errors, trimmed to its newest lines. Every window reports into the main
// window's instance; that instance also keeps a session log on disk (opt-in) so that a
// user can send what happened.

#include "widgets/TvxColor.h"

#include <QColor>
#include <QListWidget>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class TSessionLog;

enum class TTvxItemType { aInfo = 0, aError = 1 };
// Callers write TvxAddItem(text, aInfo) and TvxAddItem(text, aError).
using enum TTvxItemType;

// Notify event with the list box as sender.
using TTvxNotifyEvent = std::function<void(QObject *Sender)>;

class TTvxListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TTvxListBox(QWidget *parent = nullptr);
    ~TTvxListBox() override;

    // Adds FItemsPrefix + Item as one line of the given type, trimming the oldest lines
    // first when AutoClear > 0; returns the new item's index.
    int TvxAddItem(const QString &Item, TTvxItemType ItemType);
    // Adds every string of List as one type; neither trims nor scrolls. False when
    // anything failed on the way (the failure is swallowed).
    bool TvxAddStrings(const QStringList &List, TTvxItemType ItemType);
    // Removes all items and their types.
    void TvxClear();
    // Removes item Index and its type; an index out of range changes nothing.
    void TvxDelete(int Index);
    // Selects item Index (-1 selects none). False and no change when Index is beyond
    // the last item or below -1.
    bool TvxSetItemIndex(int Index);

    // Events, raised after an item of that type was added.
    TTvxNotifyEvent OnInfoItem;
    TTvxNotifyEvent OnErrorItem;

    // Designer properties.
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool Value) { FAutoScroll = Value; }
    QColor InfoBackgroundColor() const { return FInfoBackgroundColor; }
    void SetInfoBackgroundColor(const QColor &Value);
    QColor InfoTextColor() const { return FInfoTextColor; }
    void SetInfoTextColor(const QColor &Value);
    QColor ErrorBackgroundColor() const { return FErrorBackgroundColor; }
    void SetErrorBackgroundColor(const QColor &Value);
    QColor ErrorTextColor() const { return FErrorTextColor; }
    void SetErrorTextColor(const QColor &Value);
    QColor SelectedColor() const { return FSelectedColor; }
    void SetSelectedColor(const QColor &Value);
    QColor MouseOverColor() const { return FMouseOverColor; }
    void SetMouseOverColor(const QColor &Value);
    bool MouseHighlight() const { return FMouseHighlight; }
    void SetMouseHighlight(bool Value);
    QString ItemsPrefix() const { return FItemsPrefix; }
    void SetItemsPrefix(const QString &Value) { FItemsPrefix = Value; }
    // Trim threshold; 0 or less never trims.
    int AutoClear() const { return FAutoClearCount; }
    void SetAutoClear(int Value) { FAutoClearCount = Value; }

    // Fixed height of every row in pixels (the main window uses 13, or 18 above 96 dpi).
    int RowHeight() const { return FRowHeight; }
    void SetRowHeight(int Value);

    // Session log: every line added is also appended, time-stamped and typed, to this
    // file (rotated at 1 MB, one old file kept). Empty path (the default) turns it off.
    // Write failures never reach the list.
    void SetSessionLogPath(const QString &Path);
    QString SessionLogPath() const;
    // A line for the session log alone (where a session starts), never shown in the list.
    void SessionLogNote(const QString &Text);
    // <local data>/Tolvex/KVR731/messages.log, or empty when that folder is unavailable.
    static QString DefaultSessionLogPath();

    // State, read-only.
    int Count() const { return count(); }
    QString ItemText(int Index) const;
    TTvxItemType ItemType(int Index) const;
    int MouseOverIndex() const { return FMouseOverIndex; }
    int Focused() const { return FFocused; }
    // Width of the widest line plus 5 pixels: the horizontal scroll extent.
    int HorizontalExtent() const { return FHorizontalExtent; }
    // Index of the first visible row.
    int TopIndex() const;

    // The colours a row is drawn with, after the type, selection and mouse-over rules.
    // HasFocus is the platform's focus flag of the row being drawn.
    struct TRowColors {
        QColor Text;
        QColor Background;
        bool MouseOver = false;
    };
    TRowColors RowColors(int Index, bool Selected, bool HasFocus) const;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TTvxListBoxDelegate;
    void DrawItem(QPainter *Painter, int Index, const QRect &Rect, bool Selected, bool HasFocus);
    void RefitHorizontalExtent();
    void ClearMouseOver();
    void WriteSessionLog(const QString &Item, TTvxItemType ItemType);

    QStringList FTypeList; // "0" or "1" per item, parallel to the items
    bool FAutoScroll = true;
    int FMouseOverIndex = -1;
    bool FMouseHighlight = true;
    int FFocused = -1;
    QString FItemsPrefix;
    int FAutoClearCount = -1;
    QColor FInfoBackgroundColor;
    QColor FInfoTextColor;
    QColor FErrorBackgroundColor;
    QColor FErrorTextColor;
    QColor FSelectedColor;
    QColor FMouseOverColor;
    int FRowHeight = 13;
    int FHorizontalExtent = 5;
    std::unique_ptr<TSessionLog> FSessionLog;
};
