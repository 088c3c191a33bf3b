#include "app/AppWindows.h"
#include "app/MainUnit.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvr731"));
    QApplication::setOrganizationName(QStringLiteral("Tolvex"));

    TAppWindows windows;
    windows.Main().show();
    return app.exec();
}
