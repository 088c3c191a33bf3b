#pragma once
// A simulated tool served over the tool socket (Hid::SocketToolServer), for the program
// running in another process with KVR731_HID_SOCKET. The tool runs in real time on the
// thread that owns this object (it needs a Qt event loop); the server's thread only
// hands the client's output reports over to it.

#include "link/hid/SocketToolServer.h"
#include "sim/SimTool.h"

#include <QObject>
#include <QString>

#include <functional>

class SimToolServer : public QObject {
    Q_OBJECT
public:
    // The device number the tool has on the socket.
    static constexpr uint8_t DeviceNumber = 0;

    explicit SimToolServer(QObject *parent = nullptr);
    ~SimToolServer() override;

    // Serve at path and start the tool's clock; false when the socket cannot be bound.
    bool Listen(const QString &path);
    void Close();

    SimTool &Tool() { return FTool; }
    // One line for the user on each client coming and going (owner's thread).
    std::function<void(const QString &Text)> OnMessage;

private:
    void ClientConnected();
    void ClientDisconnected();
    void Attach();
    void Message(const QString &Text);

    SimTool FTool;
    Hid::SocketToolServer FServer;
};
