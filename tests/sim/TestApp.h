#pragma once
// One QApplication for the whole test program, made on first use (the widgets need it,
// the real-time drive needs its event loop).

#include <QApplication>

inline QApplication &TestApp()
{
    static int argc = 1;
    static char name[] = "test_sim";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}
