#include "app/MainUnit.h"

#include "core/Tolvex.h"

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tolvex KVR731 V") + Tolvex::ProgramVersionText() + QLatin1Char(' '));
    resize(1266, 696);
    setMinimumSize(400, 400);
}
