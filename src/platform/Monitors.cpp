/*
 * Lists the screens' geometries and applies a saved placement to a widget.
 */
#include "platform/Monitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Platform {

QList<QRect> MonitorRects()
{
    QList<QRect> rects;
    for (const QScreen *screen : QGuiApplication::screens())
        rects.append(screen->geometry());
    return rects;
}

void ApplySavedPlacement(QWidget &Window, const TSavedPlacement &Placement)
{
    if (Placement.kind == TSavedPlacement::Kind::Normal) {
        Window.move(Placement.geometry.topLeft());
        Window.resize(Placement.geometry.size());
    } else if (Placement.kind == TSavedPlacement::Kind::Maximized) {
        // When maximised, only the saved corner is used: the window moves onto that monitor before
        // it is maximised there. A Keep placement matches neither branch and leaves the window
        // untouched.
        Window.move(Placement.geometry.topLeft());
        Window.setWindowState(Window.windowState() | Qt::WindowMaximized);
    }
}

} // namespace Platform
