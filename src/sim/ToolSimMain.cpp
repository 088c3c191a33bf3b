// kvr731-toolsim: one simulated configuration tool with a KVR731, served over the tool
// socket so that the evaluation program can run against it from another process:
//
//     kvr731-toolsim [socket-path]      (default: $KVR731_HID_SOCKET)
//     KVR731_HID_SOCKET=<socket-path> kvr731
//
// SIGINT and SIGTERM end it; the socket file is removed.

#include "sim/SimToolServer.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t StopRequested = 0;

void RequestStop(int)
{
    StopRequested = 1;
}

void Say(FILE *to, const QString &text)
{
    std::fprintf(to, "kvr731-toolsim: %s\n", qPrintable(text));
    std::fflush(to);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(QLatin1Char('-')))) {
        Say(stderr, QStringLiteral("usage: kvr731-toolsim [socket-path]  (default: $KVR731_HID_SOCKET)"));
        return 2;
    }
    const QString path = args.size() == 2 ? args[1] : qEnvironmentVariable("KVR731_HID_SOCKET");
    if (path.isEmpty()) {
        Say(stderr, QStringLiteral("no socket path: give one or set KVR731_HID_SOCKET"));
        return 2;
    }

    struct sigaction action = {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    SimToolServer server;
    server.OnMessage = [](const QString &text) { Say(stdout, text); };
    if (!server.Listen(path)) {
        Say(stderr, QStringLiteral("cannot listen on %1").arg(path));
        return 1;
    }
    Say(stdout, QStringLiteral("serving %1 %2 on %3").arg(server.Tool().ProductName(), server.Tool().SerialNumber(), path));

    // The handler only sets a flag; the event loop looks at it.
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, &app, [] {
        if (StopRequested)
            QCoreApplication::quit();
    });
    stopCheck.start(50);
    app.exec();

    server.Close();
    Say(stdout, QStringLiteral("stopped"));
    return 0;
}
