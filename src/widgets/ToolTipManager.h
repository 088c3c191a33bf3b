#pragma once
// Rich hover tips (balloon or rectangle, with title, icon and colours) for chosen
// controls, with the text supplied at the last moment through OnBeforeShow if wanted.
// Set up the items, then call Loaded() once: no tip shows before the first rebuild.

#include "widgets/ToolTipItems.h"

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class TToolTipWindow;

using TToolTipEvent = std::function<void(QObject *Sender, TToolTipItem *ToolTip)>;

class TToolTipManager : public QObject {
    Q_OBJECT
public:
    explicit TToolTipManager(QObject *parent = nullptr);
    ~TToolTipManager() override;

    // End of set-up: from now on property changes rebuild, and the tips are built now.
    void Loaded();
    void RebuildToolTips();
    void RemoveToolTips();

    TToolTipItems &ToolTips() { return *fToolTips; }
    const TToolTipItems &ToolTips() const { return *fToolTips; }
    void SetToolTips(const TToolTipItems &Value) { fToolTips->Assign(Value); }

    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool Value);
    bool BalloonTip() const { return fBalloonTip; }
    void SetBalloonTip(bool Value);
    bool CenterTip() const { return fCenterTip; }
    void SetCenterTip(bool Value);
    QColor DefaultColor() const { return fDefaultColor; }
    void SetDefaultColor(const QColor &Value) { fDefaultColor = Value; }
    QColor DefaultTextColor() const { return fDefaultTextColor; }
    void SetDefaultTextColor(const QColor &Value) { fDefaultTextColor = Value; }
    QIcon DefaultCustomIcon() const { return fDefaultCustomIcon; }
    void SetDefaultCustomIcon(const QIcon &Value) { fDefaultCustomIcon = Value; }
    // Delays in milliseconds: before a tip shows, how long it stays, and before the next
    // tip shows when the pointer moves on from a showing one. Live tips take new values
    // at once.
    int ShowPause() const { return fShowPause; }
    void SetShowPause(int Value);
    int HidePause() const { return fHidePause; }
    void SetHidePause(int Value);
    int ReshowPause() const { return fReshowPause; }
    void SetReshowPause(int Value);

    // The item whose tip is showing, or nullptr.
    TToolTipItem *VisibleToolTip() const { return fVisibleToolTip; }
    // The live tip window, nullptr before the first rebuild and after removal.
    TToolTipWindow *ToolTipWindow() const { return fToolTipWnd.get(); }

    TToolTipEvent OnBeforeShow;
    TToolTipEvent OnShow;
    TToolTipEvent OnHide;

    virtual void AddTool(TToolTipItem *Item);
    virtual void RegisterTool(TToolTipItem *Item);
    virtual void UnregisterTool(TToolTipItem *Item);
    virtual void PrepareTip(TToolTipItem *Item);

    // Called by an item whose control is being destroyed.
    void ControlFreed(TToolTipItem *Item, QWidget *Control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ToolsOf(QWidget *Control, const std::function<void(QWidget *)> &Action) const;
    void TextRequested();
    void HideTip();
    bool CanRebuild() const;

    bool fEnabled = true;
    std::unique_ptr<TToolTipItems> fToolTips;
    QColor fDefaultColor;
    QColor fDefaultTextColor;
    QIcon fDefaultCustomIcon;
    bool fCenterTip = false;
    bool fBalloonTip = true;
    int fShowPause = 500;
    int fHidePause = 5000;
    int fReshowPause = 100;
    std::unique_ptr<TToolTipWindow> fToolTipWnd;
    TToolTipItem *fVisibleToolTip = nullptr;

    bool FLoading = true;
    bool FDestroying = false;
    QTimer FShowTimer;
    QTimer FHideTimer;
    QPointer<QWidget> FPendingHandle; // window under the pointer waiting for its tip
    QPointer<QWidget> FShownHandle;   // window whose tip is showing
    uint32_t FReshowUntil = 0;        // tick up to which the next tip uses ReshowPause
};
