#include "app/AppWindows.h"
#include "app/MainUnit.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvr731"));
    QApplication::setOrganizationName(QStringLiteral("Tolvex"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/KVR731")));

    TAppWindows windows;
    windows.Main().show();
    return app.exec();
}
