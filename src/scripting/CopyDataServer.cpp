/*
 * Serves a local socket on which each connection carries one short text command and gets back a
 * single byte. The bytes of a connection collect in a TConnection shared by its handlers until one
 * of four things happens: a terminator arrives, the size cap is reached, the timer runs out 300 ms
 * after the last chunk, or the peer disconnects. Whichever comes first calls Answer, which decodes
 * the text, passes it to OnText, writes the low byte of the result and disconnects. The answered
 * flag turns any later trigger into a no-op.
 */
#include "scripting/CopyDataServer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

namespace {
// A client that sends no terminator is answered after this pause.
constexpr int UnterminatedWaitMs = 300;

enum class Encoding { Utf8, Utf16LE, Utf16BE };

// Byte-order marks are checked first. Otherwise a nonzero byte followed by a zero byte is read as
// little-endian UTF-16: "S\0T\0" gives Utf16LE. Anything else, including a single byte, is UTF-8.
Encoding Detect(const QByteArray &d)
{
    if (d.size() >= 2 && uchar(d[0]) == 0xFF && uchar(d[1]) == 0xFE)
        return Encoding::Utf16LE;
    if (d.size() >= 2 && uchar(d[0]) == 0xFE && uchar(d[1]) == 0xFF)
        return Encoding::Utf16BE;
    if (d.size() >= 2 && d[0] != 0 && d[1] == 0)
        return Encoding::Utf16LE;
    return Encoding::Utf8;
}

// Byte length of the text before its terminator; -1 when no terminator arrived yet.
qsizetype TerminatorAt(const QByteArray &d)
{
    if (Detect(d) == Encoding::Utf8)
        return d.indexOf('\0');
    // In UTF-16 the terminator is a zero pair at an even offset, so "A\0\0\0" ends at 2 and a
    // character's zero high byte is not mistaken for it.
    for (qsizetype i = 0; i + 1 < d.size(); i += 2)
        if (d[i] == 0 && d[i + 1] == 0)
            return i;
    return -1;
}
} // namespace

QString TCopyDataServer::DefaultName()
{
    // An empty variable is treated like an unset one.
    const QString name = qEnvironmentVariable("KVR731_IPC_NAME");
    return name.isEmpty() ? QStringLiteral("TolvexKVR731") : name;
}

TCopyDataServer::TCopyDataServer(QObject *parent) : QObject(parent), FServer(new QLocalServer(this))
{
    connect(FServer, &QLocalServer::newConnection, this, &TCopyDataServer::NewConnection);
}

TCopyDataServer::~TCopyDataServer() = default;

bool TCopyDataServer::Listen(const QString &name)
{
    if (FServer->listen(name))
        return true;
    // A name left behind by a program that crashed: free it unless someone answers.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(200)) {
        FError = QStringLiteral("another program answers to %1").arg(name);
        return false;
    }
    QLocalServer::removeServer(name);
    if (FServer->listen(name))
        return true;
    FError = FServer->errorString();
    return false;
}

bool TCopyDataServer::IsListening() const { return FServer->isListening(); }

bool TCopyDataServer::IsComplete(const QByteArray &data) { return TerminatorAt(data) >= 0; }

QString TCopyDataServer::DecodeText(const QByteArray &data)
{
    const Encoding enc = Detect(data);
    const qsizetype end = TerminatorAt(data);
    // Text cut off by the timer, the cap or a disconnect has no terminator, so all of it is
    // decoded.
    QByteArray body = end >= 0 ? data.left(end) : data;
    if (enc == Encoding::Utf8)
        return QString::fromUtf8(body);
    // An odd trailing byte of a cut-off UTF-16 message is dropped so that the decoder sees whole
    // code units.
    if (body.size() % 2)
        body.chop(1);
    QStringDecoder decoder(enc == Encoding::Utf16BE ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                           QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    // A leading byte-order mark that reaches the text is removed, so the handler sees only the
    // command.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

void TCopyDataServer::NewConnection()
{
    // Drains every pending connection. The timer is parented to the socket, so it is deleted
    // together with it.
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        auto conn = std::make_shared<TConnection>();
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        timer->setInterval(UnterminatedWaitMs);
        const auto receive = [this, socket, timer, conn] {
            // A command is a single short word; a peer that keeps sending is cut off.
            const QByteArray chunk = socket->readAll();
            if (conn->answered)
                return;
            conn->data += chunk.left(MaxCommandBytes - conn->data.size());
            if (IsComplete(conn->data) || conn->data.size() >= MaxCommandBytes)
                Answer(socket, *conn);
            else
                timer->start();
        };
        connect(socket, &QLocalSocket::readyRead, socket, receive);
        connect(timer, &QTimer::timeout, socket, [this, socket, conn] { Answer(socket, *conn); });
        connect(socket, &QLocalSocket::disconnected, socket, [this, socket, conn] {
            // A peer that sent nothing gets no answer, and its handler is not called.
            if (!conn->data.isEmpty())
                Answer(socket, *conn);
            socket->deleteLater();
        });
        // Picks up bytes that arrived before the signals were connected.
        receive();
    }
}

void TCopyDataServer::Answer(QLocalSocket *socket, TConnection &conn)
{
    if (conn.answered)
        return;
    conn.answered = true;
    // Without a handler the result is 0. Only the low 8 bits are sent: 256 sends 0 and -1 sends
    // 0xFF.
    const int result = OnText ? OnText(DecodeText(conn.data)) : 0;
    // On the disconnect path the handler still runs, but there is no one left to write to.
    if (socket->state() == QLocalSocket::ConnectedState) {
        const char byte = char(result & 0xFF);
        socket->write(&byte, 1);
        socket->flush();
        socket->disconnectFromServer();
    }
}
