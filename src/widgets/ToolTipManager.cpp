/*
 * Shows rich hover tips for the controls named by the items. Rebuilding creates a fresh tip window
 * and installs this object as an event filter on each item's control, and also on the direct child
 * widgets of compound controls. An Enter event records the widget and starts the single-shot show
 * timer. When it fires, TextRequested looks up the item, lets OnBeforeShow fill it in, then fills
 * and places the window and starts the hide timer. Leave, clicks, the wheel, keys and Hide cancel
 * the pending tip or hide the shown one. Until Loaded() clears FLoading no rebuild runs, so no
 * filter exists and no tip can show.
 */
#include "widgets/ToolTipManager.h"

#include "platform/Clock.h"
#include "widgets/ToolTipWindow.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolTip>

namespace {

// Panels, frames, group boxes and pages hold other controls; everything else (spin
// boxes, combo boxes, lists) is one control made of inner parts.
bool AcceptsControls(const QWidget *w)
{
    // The metaObject comparison is exact: only plain QWidget and QFrame instances count as
    // containers, not their subclasses.
    const QMetaObject *mo = w->metaObject();
    if (mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject || w->isWindow())
        return true;
    return qobject_cast<const QGroupBox *>(w) || qobject_cast<const QScrollArea *>(w)
           || qobject_cast<const QTabWidget *>(w) || qobject_cast<const QStackedWidget *>(w)
           || qobject_cast<const QSplitter *>(w);
}

// Keeps delays within the timer range used here: -5 becomes 0 and 70000 becomes 0xFFFF.
int ClampDelay(int ms)
{
    return std::clamp(ms, 0, 0xFFFF);
}

} // namespace

TToolTipManager::TToolTipManager(QObject *parent)
    : QObject(parent),
      fToolTips(std::make_unique<TToolTipItems>(this)),
      fDefaultColor(QToolTip::palette().color(QPalette::ToolTipBase)),
      fDefaultTextColor(QToolTip::palette().color(QPalette::ToolTipText))
{
    // Single-shot timers: each Enter restarts the show countdown instead of queueing a second one.
    FShowTimer.setSingleShot(true);
    FHideTimer.setSingleShot(true);
    connect(&FShowTimer, &QTimer::timeout, this, &TToolTipManager::TextRequested);
    connect(&FHideTimer, &QTimer::timeout, this, &TToolTipManager::HideTip);
}

TToolTipManager::~TToolTipManager()
{
    // Set first, so that CanRebuild refuses any rebuild and HideTip skips OnHide while the object
    // is torn down.
    FDestroying = true;
    // Must run before fToolTips is released, because it walks the items to remove the event
    // filters.
    RemoveToolTips();
    fToolTips.reset();
}

void TToolTipManager::Loaded()
{
    FLoading = false;
    RebuildToolTips();
}

bool TToolTipManager::CanRebuild() const
{
    return !FLoading && !FDestroying && fEnabled;
}

void TToolTipManager::RebuildToolTips()
{
    if (!CanRebuild())
        return;
    RemoveToolTips();
    // The balloon flag is fixed when a TToolTipWindow is built, so a new window is the only way to
    // apply a changed BalloonTip.
    fToolTipWnd = std::make_unique<TToolTipWindow>(fBalloonTip);
    // For example, a 1920-pixel-wide primary screen caps tips at 640 pixels.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        fToolTipWnd->SetMaxWidth(screen->geometry().width() / 3);
    for (int i = 0; i < fToolTips->Count(); ++i)
        AddTool(fToolTips->Items(i));
}

void TToolTipManager::RemoveToolTips()
{
    FShowTimer.stop();
    FHideTimer.stop();
    FPendingHandle = nullptr;
    FShownHandle = nullptr;
    if (fToolTips) {
        for (int i = 0; i < fToolTips->Count(); ++i)
            if (QWidget *control = fToolTips->Items(i)->Control())
                ToolsOf(control, [this](QWidget *w) { w->removeEventFilter(this); });
    }
    fToolTipWnd.reset();
    fVisibleToolTip = nullptr;
}

void TToolTipManager::SetEnabled(bool Value)
{
    if (Value == fEnabled)
        return;
    fEnabled = Value;
    if (fEnabled)
        RebuildToolTips();
    else
        RemoveToolTips();
}

void TToolTipManager::SetBalloonTip(bool Value)
{
    if (Value == fBalloonTip)
        return;
    fBalloonTip = Value;
    RebuildToolTips();
}

void TToolTipManager::SetCenterTip(bool Value)
{
    if (Value == fCenterTip)
        return;
    fCenterTip = Value;
    RebuildToolTips();
}

void TToolTipManager::SetShowPause(int Value)
{
    fShowPause = ClampDelay(Value);
}

void TToolTipManager::SetHidePause(int Value)
{
    fHidePause = ClampDelay(Value);
    // A running hide timer starts over with the full new pause, not with the time that was left.
    if (FHideTimer.isActive())
        FHideTimer.start(fHidePause);
}

void TToolTipManager::SetReshowPause(int Value)
{
    fReshowPause = ClampDelay(Value);
}

void TToolTipManager::ToolsOf(QWidget *Control, const std::function<void(QWidget *)> &Action) const
{
    // The control itself always gets the action. A compound control such as a spin box also passes
    // it to its direct child widgets, but not to grandchildren, so hovering an inner part still
    // raises Enter here.
    Action(Control);
    if (AcceptsControls(Control))
        return;
    for (QObject *child : Control->children())
        if (child->isWidgetType())
            Action(static_cast<QWidget *>(child));
}

void TToolTipManager::AddTool(TToolTipItem *Item)
{
    RegisterTool(Item);
}

void TToolTipManager::RegisterTool(TToolTipItem *Item)
{
    if (!fToolTipWnd || !Item || !Item->Control())
        return;
    ToolsOf(Item->Control(), [this](QWidget *w) { w->installEventFilter(this); });
}

void TToolTipManager::UnregisterTool(TToolTipItem *Item)
{
    if (!Item || !Item->Control())
        return;
    ToolsOf(Item->Control(), [this](QWidget *w) { w->removeEventFilter(this); });
    // Uses isAncestorOf because the pending widget may be one of the control's inner children, not
    // the control itself.
    if (FPendingHandle && (FPendingHandle == Item->Control() || Item->Control()->isAncestorOf(FPendingHandle))) {
        FShowTimer.stop();
        FPendingHandle = nullptr;
    }
    if (fVisibleToolTip == Item)
        HideTip();
}

void TToolTipManager::ControlFreed(TToolTipItem *Item, QWidget *)
{
    if (fVisibleToolTip == Item)
        HideTip();
}

void TToolTipManager::PrepareTip(TToolTipItem *Item)
{
    if (!fToolTipWnd || !Item)
        return;
    // An invalid (default-constructed) item colour falls back to the manager's defaults.
    fToolTipWnd->SetColors(Item->Color().isValid() ? Item->Color() : fDefaultColor,
                           Item->TextColor().isValid() ? Item->TextColor() : fDefaultTextColor);
    QStyle *style = QApplication::style();
    QIcon icon;
    int size = 16;
    switch (Item->IconType()) {
    case ttiNone:
        break;
    case ttiInformationLarge:
        // Each large variant sets size 32, then falls through to pick the same icon as its small
        // form.
        size = 32;
        [[fallthrough]];
    case ttiInformation:
        icon = style->standardIcon(QStyle::SP_MessageBoxInformation);
        break;
    case ttiWarningLarge:
        size = 32;
        [[fallthrough]];
    case ttiWarning:
        icon = style->standardIcon(QStyle::SP_MessageBoxWarning);
        break;
    case ttiErrorLarge:
        size = 32;
        [[fallthrough]];
    case ttiError:
        icon = style->standardIcon(QStyle::SP_MessageBoxCritical);
        break;
    case ttiCustom:
        // Falls back from the item's own icon to the manager's default custom icon, then to the
        // application window icon.
        icon = !Item->CustomIcon().isNull()   ? Item->CustomIcon()
               : !fDefaultCustomIcon.isNull() ? fDefaultCustomIcon
                                              : QApplication::windowIcon();
        break;
    }
    fToolTipWnd->SetTitle(Item->Title(), icon, size);
}

void TToolTipManager::TextRequested()
{
    QWidget *handle = FPendingHandle;
    // Cleared before any callback runs, so a later timeout or event never reuses this widget.
    FPendingHandle = nullptr;
    if (!handle || !fToolTipWnd)
        return;
    // The handle may be an inner child of a control; ByHandle maps it to the item whose control
    // contains it.
    TToolTipItem *item = fToolTips->ByHandle(handle);
    if (!item)
        return;
    if (OnBeforeShow)
        OnBeforeShow(this, item);
    // OnBeforeShow runs before this check, so it can supply the description at the last moment.
    if (item->Description().isEmpty())
        return; // nothing to say: no tip
    fToolTipWnd->SetText(item->Description());
    PrepareTip(item);

    // Centred under the control, or just below the pointer when it is over the control.
    const QRect global(handle->mapToGlobal(QPoint(0, 0)), handle->size());
    // For a control at global (100,200) sized 80×20, the rect has left 100, right 179 and bottom
    // 219, so the anchor is (139,221).
    QPoint anchor(global.center().x(), global.bottom() + 2);
    if (!fCenterTip) {
        const QPoint cursor = QCursor::pos();
        // With the pointer inside, the tip goes 18 pixels below the pointer. Otherwise it goes 8
        // pixels in from the control's left edge, at (108,221) for the example above.
        anchor = global.contains(cursor) ? cursor + QPoint(0, 18) : QPoint(global.left() + 8, global.bottom() + 2);
    }
    fToolTipWnd->ShowAt(anchor, fCenterTip);
    FShownHandle = handle;
    if (OnShow)
        OnShow(this, item);
    // Set only after OnShow returns, so fVisibleToolTip marks a tip that has actually been shown.
    fVisibleToolTip = item;
    FHideTimer.start(fHidePause);
}

void TToolTipManager::HideTip()
{
    FHideTimer.stop();
    if (fToolTipWnd)
        fToolTipWnd->hide();
    FShownHandle = nullptr;
    // Cleared before OnHide runs, so the callback already sees no visible tip.
    TToolTipItem *item = fVisibleToolTip;
    if (!item)
        return;
    fVisibleToolTip = nullptr;
    if (OnHide && !FDestroying)
        OnHide(this, item);
}

bool TToolTipManager::eventFilter(QObject *watched, QEvent *event)
{
    // The function returns false everywhere except for ToolTip events, so the watched widgets
    // still receive every other event.
    if (!fToolTipWnd || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::ToolTip:
        return true; // the rich tip replaces the plain one
    case QEvent::Enter: {
        // Moving on from a showing tip brings the next one after the shorter delay.
        const bool reshow = fVisibleToolTip || int32_t(FReshowUntil - Platform::TickCount()) > 0;
        // Entering the widget that is already showing its tip keeps the tip up.
        if (fVisibleToolTip && FShownHandle != w)
            HideTip();
        FPendingHandle = w;
        FShowTimer.start(reshow ? fReshowPause : fShowPause);
        break;
    }
    case QEvent::Leave:
        if (w == FPendingHandle) {
            FShowTimer.stop();
            FPendingHandle = nullptr;
        }
        if (w == FShownHandle) {
            // For fShowPause milliseconds after leaving, the next Enter uses the shorter
            // ReshowPause.
            FReshowUntil = Platform::TickCount() + uint32_t(fShowPause);
            HideTip();
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::Hide:
        // Any click, wheel turn, key press or hide cancels a pending tip as well as a shown one.
        FShowTimer.stop();
        FPendingHandle = nullptr;
        HideTip();
        break;
    default:
        break;
    }
    return false;
}
