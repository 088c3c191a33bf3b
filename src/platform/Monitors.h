#pragma once
// The rectangles of the attached monitors, for the saved-placement test, and a window
// put where its saved placement says.

#include "platform/WindowPlacement.h"

#include <QList>
#include <QRect>

class QWidget;

namespace Platform {
QList<QRect> MonitorRects();
// Moves (and sizes, or maximises) the window as read; Keep leaves it where it is.
void ApplySavedPlacement(QWidget &Window, const TSavedPlacement &Placement);
}
