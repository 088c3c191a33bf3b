#pragma once
// Lets other programs (installers, scripts) ask a running program for its status or
// close it. A client connects to the local socket, writes a text (UTF-8, or UTF-16 with
// a byte-order mark or as little-endian ASCII), ended by a zero character or by closing
// the connection, and receives one byte: the handler's result.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

class TCopyDataServer : public QObject {
    Q_OBJECT
public:
    // The socket name: KVR731_IPC_NAME when set (tests), else "TolvexKVR731".
    static QString DefaultName();

    explicit TCopyDataServer(QObject *parent = nullptr);
    ~TCopyDataServer() override;

    // Starts listening; false when another running program already holds the name or the
    // name cannot be used (ErrorText says which).
    bool Listen(const QString &name = DefaultName());
    bool IsListening() const;
    QString ErrorText() const { return FError; }

    // Decodes a received message: text up to the first zero character.
    static QString DecodeText(const QByteArray &data);
    // True when data holds a complete message (its terminating zero character).
    static bool IsComplete(const QByteArray &data);

    // Receives the text; its result (0..255) is the byte sent back. The reply is written
    // before anything the handler queued runs.
    std::function<int(const QString &)> OnText;

private:
    static constexpr qsizetype MaxCommandBytes = 4096;
    QString FError;
    struct TConnection {
        QByteArray data;
        bool answered = false;
    };
    void NewConnection();
    void Answer(QLocalSocket *socket, TConnection &conn);

    QLocalServer *FServer = nullptr;
};
