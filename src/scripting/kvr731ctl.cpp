// kvr731-ctl close|status|start|scope: asks a running KVR731 program to close, whether it
// runs, to press Start or to open the scope window. Prints the program's answer (2 closing,
// 1 running, started or opened, 0 not understood or not available); exits 0 when the
// program answered, 1 when none is running, 2 on wrong use.
//
// kvr731-ctl call METHOD [JSON]: calls one method of the program's JSON-RPC interface
// (socket from KVR731_RPC_SOCKET or the default) with JSON as its parameters and prints
// the result as JSON; on an error prints the error's code and message and exits 1.

#include "scripting/CopyDataServer.h"
#include "scripting/RpcSocketPath.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <cstdio>

namespace {

constexpr int CallTimeoutMs = 600000; // a calibration answers when the wheel has turned

int Usage()
{
    std::fprintf(stderr, "usage: kvr731-ctl close|status|start|scope\n"
                         "       kvr731-ctl call METHOD [JSON-PARAMS]\n");
    return 2;
}

int Call(const QString &method, const QByteArray &paramsText)
{
    QJsonObject request{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), 1},
                        {QStringLiteral("method"), method}};
    if (!paramsText.isEmpty()) {
        QJsonParseError error;
        const QJsonDocument params = QJsonDocument::fromJson(paramsText, &error);
        if (error.error != QJsonParseError::NoError || params.isNull()) {
            std::fprintf(stderr, "kvr731-ctl: the parameters are not JSON: %s\n", qPrintable(error.errorString()));
            return 2;
        }
        request.insert(QStringLiteral("params"), params.isArray() ? QJsonValue(params.array()) : QJsonValue(params.object()));
    }
    const QString path = RpcSocketPath::Choose();
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(2000)) {
        std::fprintf(stderr, "kvr731-ctl: no KVR731 program serves %s\n", qPrintable(path));
        return 1;
    }
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    socket.flush();
    QByteArray received;
    for (;;) {
        const qsizetype end = received.indexOf('\n');
        if (end < 0) {
            if (!socket.waitForReadyRead(CallTimeoutMs)) {
                std::fprintf(stderr, "kvr731-ctl: the program did not answer\n");
                return 1;
            }
            received += socket.readAll();
            continue;
        }
        const QJsonObject reply = QJsonDocument::fromJson(received.left(end)).object();
        received.remove(0, end + 1);
        if (!reply.contains(QStringLiteral("id")))
            continue; // a notification (progress) on the way to the answer
        if (reply.contains(QStringLiteral("error"))) {
            const QJsonObject e = reply.value(QStringLiteral("error")).toObject();
            std::fprintf(stderr, "kvr731-ctl: error %d: %s\n", e.value(QStringLiteral("code")).toInt(),
                         qPrintable(e.value(QStringLiteral("message")).toString()));
            if (e.contains(QStringLiteral("data")))
                std::fprintf(stderr, "%s\n", QJsonDocument(QJsonObject{{QStringLiteral("data"), e.value(QStringLiteral("data"))}})
                                                 .toJson(QJsonDocument::Compact)
                                                 .constData());
            return 1;
        }
        const QJsonValue result = reply.value(QStringLiteral("result"));
        const QByteArray text = result.isArray() ? QJsonDocument(result.toArray()).toJson(QJsonDocument::Indented)
                                                 : QJsonDocument(result.toObject()).toJson(QJsonDocument::Indented);
        std::fputs(text.constData(), stdout);
        return 0;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 3 && args.size() <= 4 && args[1] == QLatin1String("call"))
        return Call(args[2], args.size() == 4 ? args[3].toUtf8() : QByteArray());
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
    else
        return Usage();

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
