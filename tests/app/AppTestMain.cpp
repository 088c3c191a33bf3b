// Every case runs with its own local data folder, machine registry and socket names, so
// tests never touch the user's files or a running program.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toUtf8());
    qputenv("KVR731_SOFTWARE_INI", QDir(home.path()).filePath(QStringLiteral("software.ini")).toUtf8());
    qputenv("KVR731_IPC_NAME", QStringLiteral("kvr731-test-%1").arg(QCoreApplication::applicationPid()).toUtf8());
    qputenv("KVR731_RPC_SOCKET", QDir(home.path()).filePath(QStringLiteral("rpc.sock")).toUtf8());
    // No tools: the tool socket that nobody serves.
    qputenv("KVR731_HID_SOCKET", QDir(home.path()).filePath(QStringLiteral("no-tools.sock")).toUtf8());
    // The update check at first activation asks a loopback port nobody listens on.
    qputenv("KVR731_UPDATE_URL", "http://127.0.0.1:9");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef KVR731_KEEP_APPLICATION
    // On a real display the application stays until the process ends: closing it unloads
    // the OpenGL driver, whose own allocations the leak check could then no longer name.
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
#else
    QApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
