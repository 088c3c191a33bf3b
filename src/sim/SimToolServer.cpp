/*
 * Connects a SimTool to a socket server as device DeviceNumber. The tool's input reports, detach
 * and attach go straight out to the socket. Client connects, disconnects and output reports arrive
 * on the server's thread and are queued onto this object's thread, where the tool runs. Listen
 * starts the tool's real-time clock only once the socket is bound, and Close stops both.
 */
#include "sim/SimToolServer.h"

#include "sim/SimAttachment.h"

#include <QMetaObject>

#include <vector>

SimToolServer::SimToolServer(QObject *parent) : QObject(parent)
{
    FTool.OnInputReport = [this](const uint8_t *report, int length) { FServer.SendInput(DeviceNumber, report, length); };
    FTool.OnDetach = [this] { FServer.SendDetach(DeviceNumber); };
    FTool.OnAttach = [this] { Attach(); };

    // The server's thread: everything the tool does happens on this object's thread.
    FServer.OnClientConnected = [this] {
        // Queued, so the handler runs later on this object's thread.
        QMetaObject::invokeMethod(this, [this] { ClientConnected(); }, Qt::QueuedConnection);
    };
    FServer.OnClientDisconnected = [this] {
        QMetaObject::invokeMethod(this, [this] { ClientDisconnected(); }, Qt::QueuedConnection);
    };
    FServer.OnOutput = [this](uint8_t number, const uint8_t *report, int length) {
        // Reports for another device number, or with no report ID byte, are dropped before they
        // cross threads.
        if (number != DeviceNumber || length < 1)
            return;
        // The queued lambda runs after this callback returns, so it keeps its own copy of the
        // bytes.
        std::vector<uint8_t> copy(report, report + length);
        QMetaObject::invokeMethod(
            this, [this, copy] { FTool.HandleOutputReport(copy.data(), int(copy.size())); }, Qt::QueuedConnection);
    };
}

SimToolServer::~SimToolServer()
{
    // The server's thread ends before the tool and this object go.
    Close();
    // FServer is destroyed before FTool, in reverse declaration order, so the callbacks that reach
    // the server through this are cleared first.
    FTool.OnInputReport = nullptr;
    FTool.OnDetach = nullptr;
    FTool.OnAttach = nullptr;
}

bool SimToolServer::Listen(const QString &path)
{
    if (!FServer.Listen(path))
        return false;
    FTool.StartRealTime();
    return true;
}

void SimToolServer::Close()
{
    FServer.Close();
    FTool.StopRealTime();
}

void SimToolServer::ClientConnected()
{
    Message(QStringLiteral("Program connected"));
    // A tool unplugged at connect time is announced later, when Replug fires OnAttach.
    if (FTool.IsPluggedIn())
        Attach();
}

void SimToolServer::ClientDisconnected()
{
    Message(QStringLiteral("Program disconnected"));
}

void SimToolServer::Attach()
{
    FServer.SendAttach(DeviceNumber, SimAttachment::IdentityOf(FTool));
}

void SimToolServer::Message(const QString &Text)
{
    if (OnMessage)
        OnMessage(Text);
}
