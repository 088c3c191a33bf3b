#pragma once
// The program's window font is Tahoma. Where it is missing (most Linux desktops) the
// nearest metric-compatible sans faces stand in, so texts keep fitting their controls.

#include <QFont>
#include <QStringList>

inline QFont TahomaFont(bool Bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
    f.setStyleHint(QFont::SansSerif);
    f.setBold(Bold);
    return f;
}

// Tahoma with a font height in pixels, as the window layouts give it (-11 = 8 point).
inline QFont TahomaPixelFont(int PixelHeight, bool Bold = false)
{
    QFont f = TahomaFont(Bold);
    f.setPixelSize(PixelHeight);
    return f;
}

inline QFont TahomaPointFont(int PointSize, bool Bold = false)
{
    QFont f = TahomaFont(Bold);
    f.setPointSize(PointSize);
    return f;
}
