#include "platform/Monitors.h"

#include <QGuiApplication>
#include <QScreen>

namespace Platform {

QList<QRect> MonitorRects()
{
    QList<QRect> rects;
    for (const QScreen *screen : QGuiApplication::screens())
        rects.append(screen->geometry());
    return rects;
}

} // namespace Platform
