#include "app/KeyCommands.h"

#include <QKeyEvent>
#include <QWindow>

TKeyCommands::TKeyCommands(QObject *parent) : QObject(parent) {}

TKeyCommands::Side TKeyCommands::ShiftSide(const QKeyEvent &event)
{
    if (event.key() != Qt::Key_Shift)
        return Side::None;
    const quint32 sym = event.nativeVirtualKey();
    if (sym == KeySymShiftL)
        return Side::Left;
    if (sym == KeySymShiftR)
        return Side::Right;
    const quint32 scan = event.nativeScanCode();
#ifdef Q_OS_WIN
    if (scan == ScanShiftL)
        return Side::Left;
    if (scan == ScanShiftR)
        return Side::Right;
#else
    // X11 key codes are scan codes + 8.
    if (scan == ScanShiftL + 8)
        return Side::Left;
    if (scan == ScanShiftR + 8)
        return Side::Right;
#endif
    return Side::None;
}

void TKeyCommands::HandleKey(const QKeyEvent &event)
{
    const bool press = event.type() == QEvent::KeyPress;
    const Side side = ShiftSide(event);
    if (side == Side::Left)
        FLeftShift = press;
    else if (side == Side::Right)
        FRightShift = press;

    if (press) {
        if (!event.isAutoRepeat() && FLeftShift && FRightShift && OnBothShift)
            OnBothShift();
        return;
    }
    if (event.isAutoRepeat())
        return;
    switch (event.key()) {
    case Qt::Key_Escape:
        if (OnEscape)
            OnEscape();
        break;
    case Qt::Key_F1:
        if (OnF1)
            OnF1();
        break;
    case Qt::Key_F2:
        if (OnF2)
            OnF2();
        break;
    case Qt::Key_F3:
        if (OnF3)
            OnF3();
        break;
    default:
        break;
    }
}

bool TKeyCommands::eventFilter(QObject *watched, QEvent *event)
{
    // A key event reaches the window first and is then passed on to the focus widget and
    // its parents; taking it at the window sees each key exactly once.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType())
        HandleKey(*static_cast<QKeyEvent *>(event));
    else if (event->type() == QEvent::ApplicationDeactivate)
        FLeftShift = FRightShift = false; // releases made elsewhere never reach us
    return QObject::eventFilter(watched, event);
}
