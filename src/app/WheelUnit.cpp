/*
 * Defines the global wheel window pointer and builds an empty, fixed-size wheel window.
 */
#include "app/WheelUnit.h"

TWheelForm *WheelForm = nullptr;

TWheelForm::TWheelForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WheelForm"));
    setWindowTitle(QStringLiteral("Wheel Demo"));
    setFixedSize(420, 300);
}
