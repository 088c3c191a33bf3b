#pragma once
// The JSON-RPC service on a Unix-domain socket: accepts the clients of our own user (the
// peer's user id is checked, SO_PEERCRED), at most MaxClients at once, reads their
// messages (at most MaxMessage bytes each), hands them to the dispatcher one at a time
// and writes the replies. Nothing here ever waits for a client: replies and stream
// blocks go to each socket's own buffer. A client whose unread replies pile up beyond
// ReplyBacklog is disconnected; a stream block is not sent (and counts as missed) while
// more than BlockBacklog bytes wait for a client.

#include "scripting/RpcLineReader.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <map>

class QLocalServer;
class QLocalSocket;
class TRpcDispatcher;

class TRpcServer : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype MaxMessage = 1024 * 1024;
    static constexpr int MaxClients = 16;
    static constexpr qint64 ReplyBacklog = 8 * 1024 * 1024;
    static constexpr qint64 BlockBacklog = 1024 * 1024;

    explicit TRpcServer(TRpcDispatcher &Dispatcher, QObject *parent = nullptr);
    ~TRpcServer() override;

    // Serves at Path (a socket left behind by a program that ended is replaced; one that
    // answers is not); the socket file gets mode 0600. False with ErrorText on failure.
    bool Listen(const QString &Path);
    QString ErrorText() const { return FError; }
    QString Path() const { return FPath; }
    int ClientCount() const { return int(FClients.size()); }

    // A notification line for one client (without "\n"). SendBlock leaves it out while the
    // client is behind and returns false; Send disconnects a client that is too far behind.
    bool SendBlock(quint64 Client, const QByteArray &Line);
    void Send(quint64 Client, const QByteArray &Line);

    // Whether a connection's peer may talk to us; by default: its user id is ours.
    std::function<bool(qintptr SocketDescriptor)> PeerAllowed;
    // A client went away (its subscriptions end with it).
    std::function<void(quint64 Client)> OnClientGone;

    static bool SameUser(qintptr SocketDescriptor);

private:
    struct TClient {
        QLocalSocket *Socket = nullptr;
        TRpcLineReader Reader{MaxMessage};
        std::deque<QByteArray> Queue;
    };
    void NewConnection();
    void Received(quint64 Id);
    void Drop(quint64 Id);
    void RunQueued();

    TRpcDispatcher &FDispatcher;
    QLocalServer *FServer;
    QString FError;
    QString FPath;
    std::map<quint64, TClient> FClients;
    quint64 FNextId = 1;
    // A method may turn the event loop (a tool exchange waits in one): messages arriving
    // meanwhile wait in their client's queue until the running one has been handled.
    bool FDispatching = false;
};
