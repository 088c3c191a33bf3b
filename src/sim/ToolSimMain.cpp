// kvr731-toolsim: one simulated configuration tool with a KVR731, served over the tool
// socket so that the evaluation program can run against it from another process:
//
//     kvr731-toolsim [--interval MS] [socket-path]      (default: $KVR731_HID_SOCKET)
//     KVR731_HID_SOCKET=<socket-path> kvr731
//
// --interval makes the tool read a packet every MS milliseconds while it streams (0, the
// default, follows the chip's own report rate). SIGUSR1 prints how many packets it has
// sent; SIGUSR2 pulls the tool off the socket, or plugs it back in when it is off, as a
// USB cable would. SIGINT and SIGTERM end it; the socket file is removed.

#include "sim/SimToolServer.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t StopRequested = 0;
volatile std::sig_atomic_t CountRequested = 0;
volatile std::sig_atomic_t PlugRequested = 0;

void OnSignal(int signal)
{
    if (signal == SIGUSR1)
        CountRequested = 1;
    else if (signal == SIGUSR2)
        PlugRequested = 1;
    else
        StopRequested = 1;
}

void Say(FILE *to, const QString &text)
{
    std::fprintf(to, "kvr731-toolsim: %s\n", qPrintable(text));
    std::fflush(to);
}

int Usage()
{
    Say(stderr, QStringLiteral("usage: kvr731-toolsim [--interval MS] [socket-path]  (default: $KVR731_HID_SOCKET)"));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    int interval = 0;
    if (args.size() >= 2 && args[0] == QLatin1String("--interval")) {
        bool ok = false;
        interval = args[1].toInt(&ok);
        if (!ok || interval < 0 || interval > 60000) {
            Say(stderr, QStringLiteral("the interval is a number of milliseconds from 0 to 60000, not %1").arg(args[1]));
            return 2;
        }
        args.remove(0, 2);
    }
    if (args.size() > 1 || (args.size() == 1 && args[0].startsWith(QLatin1Char('-'))))
        return Usage();
    const QString path = args.size() == 1 ? args[0] : qEnvironmentVariable("KVR731_HID_SOCKET");
    if (path.isEmpty()) {
        Say(stderr, QStringLiteral("no socket path: give one or set KVR731_HID_SOCKET"));
        return 2;
    }

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2})
        sigaction(signal, &action, nullptr);

    SimToolServer server;
    SimTool &tool = server.Tool();
    tool.SetStreamIntervalMs(interval);
    server.OnMessage = [](const QString &text) { Say(stdout, text); };
    if (!server.Listen(path)) {
        Say(stderr, QStringLiteral("cannot listen on %1").arg(path));
        return 1;
    }
    Say(stdout, QStringLiteral("serving %1 %2 on %3").arg(tool.ProductName(), tool.SerialNumber(), path));

    // The handler only sets flags; the event loop looks at them.
    QTimer signalCheck;
    QObject::connect(&signalCheck, &QTimer::timeout, &app, [&tool] {
        if (CountRequested) {
            CountRequested = 0;
            Say(stdout, QStringLiteral("packets sent %1").arg(tool.PacketsSent()));
        }
        if (PlugRequested) {
            PlugRequested = 0;
            if (tool.IsPluggedIn()) {
                tool.Unplug();
                Say(stdout, QStringLiteral("unplugged"));
            } else {
                tool.Replug();
                Say(stdout, QStringLiteral("plugged in"));
            }
        }
        if (StopRequested)
            QCoreApplication::quit();
    });
    signalCheck.start(50);
    app.exec();

    server.Close();
    Say(stdout, QStringLiteral("packets sent %1").arg(tool.PacketsSent()));
    Say(stdout, QStringLiteral("stopped"));
    return 0;
}
