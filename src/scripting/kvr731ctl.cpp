// kvr731-ctl close|status|start|scope: asks a running KVR731 program to close, whether it
// runs, to press Start or to open the scope window. Prints the program's answer (2 closing,
// 1 running, started or opened, 0 not understood or not available); exits 0 when the
// program answered, 1 when none is running, 2 on wrong use.

#include "scripting/CopyDataServer.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString command = args.size() == 2 ? args[1].toLower() : QString();
    QByteArray text;
    if (command == QLatin1String("close"))
        text = "Close";
    else if (command == QLatin1String("status"))
        text = "Status";
    else if (command == QLatin1String("start"))
        text = "Start";
    else if (command == QLatin1String("scope"))
        text = "Scope";
    else {
        std::fprintf(stderr, "usage: kvr731-ctl close|status|start|scope\n");
        return 2;
    }

    QLocalSocket socket;
    socket.connectToServer(TCopyDataServer::DefaultName());
    if (!socket.waitForConnected(2000)) {
        std::fprintf(stderr, "kvr731-ctl: no KVR731 program is running\n");
        return 1;
    }
    text.append('\0');
    socket.write(text);
    socket.flush();
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(5000)) {
            std::fprintf(stderr, "kvr731-ctl: the program did not answer\n");
            return 1;
        }
    }
    char answer = 0;
    socket.read(&answer, 1);
    std::printf("%d\n", int(uchar(answer)));
    return 0;
}
