#pragma once
// How a window takes back the placement it saved in an INI section (State, Left, Top,
// Width, Height). A saved corner that lies on no monitor (a monitor unplugged since) is
// ignored, so the window never opens where nobody can see it.

#include <QList>
#include <QRect>
#include <QString>

class IniFile;

namespace Platform {

struct TSavedPlacement {
    enum class Kind { Keep, Normal, Maximized };
    Kind kind = Kind::Keep;
    QRect geometry; // Normal: left, top, width, height; Maximized: left and top only
};

// Reads the placement of a section. current is the window's present left, top, width and
// height (the defaults of absent keys); monitors are the screens' rectangles. A normal
// placement applies when a monitor holds (Left, Top), a maximised one when a monitor holds
// (Left + 10, Top + 10). A number that is not a decimal integer raises Tolvex::EConvertError.
TSavedPlacement ReadSavedPlacement(const IniFile &ini, const QString &section, const QRect &current,
                                   const QList<QRect> &monitors);

// Writes Width, Height, Left, Top and State ("Max" or "Nor") into the section.
void WriteSavedPlacement(IniFile &ini, const QString &section, const QRect &geometry, bool maximized);

// A decimal integer (surrounding blanks allowed); anything else raises Tolvex::EConvertError.
int StrictDecimal(const QString &text);

} // namespace Platform
