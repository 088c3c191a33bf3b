#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the update tests: each path answers with a
// fixed status, body and framing (length known, chunked, or a body that stops half-way
// until the test lets it go on). With a certificate it speaks HTTPS.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

class TestHttpServer : public QTcpServer {
    Q_OBJECT
public:
    struct Route {
        int Status = 200;
        QByteArray Body;
        bool Chunked = false;
        // Send only the first half of the body, then wait for Release().
        bool Stall = false;
        QByteArray Location; // for a redirect
    };

    TestHttpServer();
    // HTTPS with this certificate and key.
    TestHttpServer(const QSslCertificate &Certificate, const QSslKey &Key);
    ~TestHttpServer() override;

    void Set(const QByteArray &Path, Route R) { FRoutes.insert(Path, std::move(R)); }
    QUrl Base() const;
    // Sends the rest of every stalled body.
    void Release();
    // Paths asked for, in order.
    QList<QByteArray> Requests;

protected:
    void incomingConnection(qintptr Descriptor) override;

private:
    void Serve(QTcpSocket *Socket);
    void Answer(QTcpSocket *Socket, const QByteArray &Path);

    bool FTls = false;
    QSslCertificate FCertificate;
    QSslKey FKey;
    QHash<QByteArray, Route> FRoutes;
    QHash<QTcpSocket *, QByteArray> FPending;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> FStalled;
};
