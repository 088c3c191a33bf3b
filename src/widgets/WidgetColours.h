#pragma once
// A widget's text colour and, when valid, its filled background colour.

#include <QColor>
#include <QPalette>
#include <QWidget>

inline void PaintColours(QWidget *w, const QColor &text, const QColor &background = QColor())
{
    w->setAutoFillBackground(background.isValid());
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, text);
    if (background.isValid())
        pal.setColor(QPalette::Window, background);
    w->setPalette(pal);
}
