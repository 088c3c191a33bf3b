/*
 * Serves scripting clients over a Unix local socket. Each connection the PeerAllowed check
 * accepts, while fewer than MaxClients are connected, gets an id and a TClient holding a line
 * reader and a message queue. Received splits the incoming bytes into messages and queues them.
 * RunQueued hands them to the dispatcher one per client in turn. Replies come back through Send by
 * client id, so a reply for a dropped client is discarded. Drop removes the client and reports it
 * through OnClientGone.
 */
#include "scripting/RpcServer.h"

#include "scripting/RpcDispatcher.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

TRpcServer::TRpcServer(TRpcDispatcher &Dispatcher, QObject *parent)
    : QObject(parent), FDispatcher(Dispatcher), FServer(new QLocalServer(this))
{
    // A null PeerAllowed lets every peer in.
    PeerAllowed = &TRpcServer::SameUser;
    FServer->setMaxPendingConnections(MaxClients + 4);
    connect(FServer, &QLocalServer::newConnection, this, &TRpcServer::NewConnection);
}

TRpcServer::~TRpcServer()
{
    // Cutting the sockets' signals first keeps a disconnected signal during teardown from reaching
    // Drop and OnClientGone.
    for (auto &[id, client] : FClients)
        client.Socket->disconnect(this);
    FServer->close();
    // FPath is set only by a successful Listen.
    if (!FPath.isEmpty())
        QFile::remove(FPath);
}

bool TRpcServer::SameUser(qintptr SocketDescriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    // Reads the connecting process's credentials from the kernel. Failing to read them refuses the
    // peer, and the user ids must match.
    if (::getsockopt(int(SocketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::getuid();
}

bool TRpcServer::Listen(const QString &Path)
{
    if (QFile::exists(Path)) {
        // A socket left behind by a program that crashed is replaced; a live one is not.
        QLocalSocket probe;
        probe.connectToServer(Path);
        if (probe.waitForConnected(200)) {
            FError = QStringLiteral("another program serves %1").arg(Path);
            return false;
        }
        QFile::remove(Path);
    }
    // The access option and the 0600 mode both limit the socket file to its owner.
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(Path)) {
        FError = QStringLiteral("cannot serve %1: %2").arg(Path, FServer->errorString());
        return false;
    }
    ::chmod(QFile::encodeName(Path).constData(), S_IRUSR | S_IWUSR);
    FPath = Path;
    return true;
}

void TRpcServer::NewConnection()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        if (PeerAllowed && !PeerAllowed(socket->socketDescriptor())) {
            socket->abort(); // another user: closed without an answer
            socket->deleteLater();
            continue;
        }
        if (int(FClients.size()) >= MaxClients) {
            // The surplus client gets a TooManyClients line with a null id, is never given an id,
            // and is deleted once it disconnects.
            socket->write(TRpcDispatcher::ErrorLine(RpcCode::TooManyClients, QStringLiteral("Too many clients")) + '\n');
            socket->disconnectFromServer();
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            continue;
        }
        const quint64 id = FNextId++;
        FClients[id].Socket = socket;
        connect(socket, &QLocalSocket::readyRead, this, [this, id] { Received(id); });
        connect(socket, &QLocalSocket::disconnected, this, [this, id] { Drop(id); });
        // Handles bytes that came in before readyRead was connected.
        Received(id);
    }
}

void TRpcServer::Received(quint64 Id)
{
    const auto found = FClients.find(Id);
    if (found == FClients.end())
        return;
    TClient &client = found->second;
    const QList<QByteArray> lines = client.Reader.Feed(client.Socket->readAll());
    for (const QByteArray &line : lines)
        client.Queue.push_back(line);
    if (client.Reader.TooLarge()) {
        // What came before the oversized message is still answered.
        client.Queue.push_back(QByteArray());
    }
    RunQueued();
}

void TRpcServer::RunQueued()
{
    // A handler may send, receive or drop clients while it runs. Messages queued meanwhile are
    // taken up by the while loop instead of by a nested run.
    if (FDispatching)
        return;
    FDispatching = true;
    bool ran = true;
    while (ran) {
        ran = false;
        // One message per client in turn, so a busy client does not starve the others.
        std::vector<quint64> ids;
        for (const auto &[id, client] : FClients)
            if (!client.Queue.empty())
                ids.push_back(id);
        for (quint64 id : ids) {
            const auto found = FClients.find(id);
            if (found == FClients.end() || found->second.Queue.empty())
                continue;
            const QByteArray message = std::move(found->second.Queue.front());
            found->second.Queue.pop_front();
            ran = true;
            // After the marker there is nothing more to read, since the reader has stopped.
            if (message.isEmpty()) {
                QLocalSocket *socket = found->second.Socket;
                socket->write(TRpcDispatcher::ErrorLine(RpcCode::InvalidRequest, QStringLiteral("Message too large")) + '\n');
                socket->disconnectFromServer();
                continue;
            }
            // Send captures the id, not the socket, so a late answer after Drop is discarded.
            FDispatcher.Handle(message, id, [this, id](const QByteArray &Line) { Send(id, Line); });
        }
    }
    FDispatching = false;
}

void TRpcServer::Send(quint64 Client, const QByteArray &Line)
{
    const auto found = FClients.find(Client);
    if (found == FClients.end())
        return;
    QLocalSocket *socket = found->second.Socket;
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    // A client holding more than ReplyBacklog unwritten bytes is aborted.
    if (socket->bytesToWrite() > ReplyBacklog) {
        // It does not read what it asked for: let it go rather than keep its replies.
        socket->abort();
        return;
    }
    socket->write(Line + '\n');
    // Out at once rather than at the event loop's next turn: a script waits for it.
    socket->flush();
}

bool TRpcServer::SendBlock(quint64 Client, const QByteArray &Line)
{
    const auto found = FClients.find(Client);
    if (found == FClients.end())
        return false;
    QLocalSocket *socket = found->second.Socket;
    if (socket->state() != QLocalSocket::ConnectedState || socket->bytesToWrite() > BlockBacklog)
        return false;
    socket->write(Line + '\n');
    return true;
}

void TRpcServer::Drop(quint64 Id)
{
    const auto found = FClients.find(Id);
    if (found == FClients.end())
        return;
    // deleteLater is used because Drop runs from the socket's own disconnected signal.
    found->second.Socket->deleteLater();
    FClients.erase(found);
    if (OnClientGone)
        OnClientGone(Id);
}
