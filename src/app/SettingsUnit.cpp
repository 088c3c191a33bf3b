/*
 * Defines the global Settings window pointer, which stays null until the window is built, and
 * builds that window as a fixed-size top-level window with a filled grey background.
 */
#include "app/SettingsUnit.h"

TSettingsForm *SettingsForm = nullptr;

TSettingsForm::TSettingsForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(704, 562);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xBC, 0xBC, 0xBC)); // 12369084
    setPalette(pal);
}
