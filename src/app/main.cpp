#include "app/MainUnit.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvr731"));
    QApplication::setOrganizationName(QStringLiteral("Tolvex"));

    TMainForm mainForm;
    MainForm = &mainForm;
    mainForm.show();
    const int rc = app.exec();
    MainForm = nullptr;
    return rc;
}
