#pragma once
// The rectangles of the attached monitors, for the saved-placement test.

#include <QList>
#include <QRect>

namespace Platform {
QList<QRect> MonitorRects();
}
