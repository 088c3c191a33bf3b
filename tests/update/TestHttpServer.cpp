/*
 * Serves canned HTTP responses on the loopback interface, on a port the system picks. Each
 * accepted connection gets a socket, wrapped in TLS when a certificate was given. Serve buffers
 * that socket's bytes until the blank line that ends the headers. Answer then logs the path in
 * Requests, looks it up in the route table and writes the response. A stalled response keeps its
 * socket and remaining bytes in FStalled until Release or destruction.
 */
#include "TestHttpServer.h"

#include <QSslSocket>

TestHttpServer::TestHttpServer()
{
    // Port 0 lets the system choose a free port; Base reads it back through serverPort().
    listen(QHostAddress::LocalHost, 0);
}

TestHttpServer::TestHttpServer(const QSslCertificate &Certificate, const QSslKey &Key)
    : FTls(true), FCertificate(Certificate), FKey(Key)
{
    listen(QHostAddress::LocalHost, 0);
}

TestHttpServer::~TestHttpServer()
{
    // Sockets still stalled are aborted rather than finished, so a waiting client sees the
    // connection drop; entries whose socket was already deleted have a null QPointer and are
    // skipped.
    for (auto &stalled : FStalled)
        if (stalled.first)
            stalled.first->abort();
}

QUrl TestHttpServer::Base() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(FTls ? "https" : "http").arg(serverPort()));
}

void TestHttpServer::incomingConnection(qintptr Descriptor)
{
    if (FTls) {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(Descriptor);
        socket->setLocalCertificate(FCertificate);
        socket->setPrivateKey(FKey);
        // Handlers are connected before the handshake starts so no readyRead is missed; on the TLS
        // socket readyRead delivers decrypted bytes.
        Serve(socket);
        socket->startServerEncryption();
    } else {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(Descriptor);
        Serve(socket);
    }
}

void TestHttpServer::Serve(QTcpSocket *Socket)
{
    connect(Socket, &QTcpSocket::disconnected, Socket, &QObject::deleteLater);
    connect(Socket, &QTcpSocket::readyRead, this, [this, Socket] {
        // Bytes accumulate per socket until the header terminator arrives, so a request split
        // across several reads still works; any request body is never looked at.
        QByteArray &pending = FPending[Socket];
        pending += Socket->readAll();
        const qsizetype end = pending.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // The path is the second space-separated word of the request line, e.g. "GET /k.zip
        // HTTP/1.1" gives "/k.zip"; value(1) yields an empty path if the line has fewer words.
        const QList<QByteArray> words = pending.left(pending.indexOf("\r\n")).split(' ');
        FPending.remove(Socket);
        Answer(Socket, words.value(1));
    });
}

void TestHttpServer::Answer(QTcpSocket *Socket, const QByteArray &Path)
{
    Requests << Path;
    const auto it = FRoutes.constFind(Path);
    // Unknown paths get 404 with a short body, so a test that sets no route for a download sees a
    // failed transfer.
    Route r = it == FRoutes.constEnd() ? Route{404, "not here"} : *it;
    // Connection: close, together with disconnectFromHost after writing, limits each connection to
    // one response.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.Status) + " X\r\nConnection: close\r\n";
    if (!r.Location.isEmpty())
        head += "Location: " + r.Location + "\r\n";
    if (r.Chunked) {
        head += "Transfer-Encoding: chunked\r\n\r\n";
        QByteArray body;
        // Chunks of at most 1000 bytes with hex sizes: a 2500-byte body becomes chunks sized 3e8,
        // 3e8 and 1f4, then the zero-size terminator.
        for (qsizetype at = 0; at < r.Body.size(); at += 1000) {
            const QByteArray piece = r.Body.mid(at, 1000);
            body += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
        body += "0\r\n\r\n";
        Socket->write(head + body);
        Socket->disconnectFromHost();
        return;
    }
    head += "Content-Length: " + QByteArray::number(r.Body.size()) + "\r\n\r\n";
    if (r.Stall) {
        // Content-Length still announces the full size, so the client keeps waiting; a 100000-byte
        // body sends 50000 now and keeps 50000 for Release.
        const qsizetype half = r.Body.size() / 2;
        Socket->write(head + r.Body.left(half));
        FStalled.append({QPointer<QTcpSocket>(Socket), r.Body.mid(half)});
        return;
    }
    Socket->write(head + r.Body);
    Socket->disconnectFromHost();
}

void TestHttpServer::Release()
{
    for (auto &stalled : FStalled)
        if (stalled.first) {
            stalled.first->write(stalled.second);
            stalled.first->disconnectFromHost();
        }
    FStalled.clear();
}
