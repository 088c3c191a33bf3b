// The session methods of the scripting interface: recording the tool's stream to a
// session file and playing one back, as "File" > "Record Session...", "Stop Recording"
// and "Open Session..." and the playback window's Close do; and the refusal of a
// script's chip writes while a recorded session plays.

#include "app/RpcService.h"

#include "app/MainSettingsHost.h"
#include "app/MainUnit.h"
#include "app/ScriptAction.h"
#include "app/SessionControl.h"
#include "stream/StreamingController.h"

#include <QFileInfo>
#include <QTimer>

namespace {

// One name used for the parameter, the reply field and the error data.
const QString PathParam = QStringLiteral("path");

// How often and how long session.open waits for the recorded tool to start playing.
constexpr int OpenPollMs = 20;
// 10000 / 20 gives at most 500 ticks before session.open answers anyway.
constexpr int OpenWaitLimitMs = 10000;

// The error data carries the absolute path of the file concerned.
TRpcError FileError(const QString &Text, const QString &Path)
{
    return {RpcCode::FileError, Text, QJsonObject{{PathParam, Path}}};
}

} // namespace

// Throws InternalError when the main window has no session control.
TSessionControl &TRpcService::Sessions() const
{
    TSessionControl *sessions = FMain.Sessions();
    if (!sessions)
        throw TRpcError{RpcCode::InternalError, QStringLiteral("The session control is gone"), {}};
    return *sessions;
}

// Takes its reason from the settings host's refusal callback. With no host, no callback or an
// empty reason it returns without throwing; otherwise it throws Refused with that reason.
void TRpcService::RefuseChipWrites() const
{
    const TMainSettingsHost *host = FMain.SettingsHost();
    const QString reason = host && host->OnChipWriteRefusal ? host->OnChipWriteRefusal() : QString();
    if (!reason.isEmpty())
        throw TRpcError{RpcCode::Refused, reason, {}};
}

void TRpcService::AddSessionMethods()
{
    FDispatcher.AddSync(
        QStringLiteral("session.record"),
        QStringLiteral("File > Record Session...: records the tool's stream and the program's chip writes to path "
                       "until session.stop."),
        {{PathParam, QStringLiteral("string"), true, QStringLiteral("the session file to write (.kvrsession)")}},
        QStringLiteral("{path}"), [this](const QJsonObject &P, quint64) {
            // A relative path is resolved against the working directory. An empty or missing path
            // fails in NonEmpty.
            const QString path = QFileInfo(RpcParams::NonEmpty(P, PathParam)).absoluteFilePath();
            TSessionControl &sessions = Sessions();
            // The checks run in this order: a running recording (its path is named), then no tool,
            // then StartRecording's error text.
            if (sessions.Recording())
                throw TRpcError{RpcCode::WrongState,
                                QStringLiteral("A recording is running already: %1").arg(sessions.Recorder().Path()), {}};
            RequireTool();
            if (const QString error = sessions.StartRecording(path); !error.isEmpty())
                throw FileError(error, path);
            return QJsonObject{{PathParam, sessions.Recorder().Path()}};
        });
    FDispatcher.AddSync(
        QStringLiteral("session.stop"), QStringLiteral("File > Stop Recording: the session file is closed."), {},
        QStringLiteral("{path, records, bytes, seconds}"), [this](const QJsonObject &, quint64) {
            TSessionControl &sessions = Sessions();
            if (!sessions.Recording())
                throw TRpcError{RpcCode::WrongState, QStringLiteral("No recording runs"), {}};
            const Session::Recorder &recorder = sessions.Recorder();
            const QString path = recorder.Path();
            // The path and the elapsed time are read before StopRecording; the record and byte
            // counts are read from the same recorder afterwards.
            const double seconds = double(recorder.ElapsedUs()) / 1e6;
            if (const QString error = sessions.StopRecording(); !error.isEmpty())
                throw FileError(error, path);
            return QJsonObject{{PathParam, path},
                               {QStringLiteral("records"), qint64(recorder.Records())},
                               {QStringLiteral("bytes"), qint64(recorder.Bytes())},
                               {QStringLiteral("seconds"), seconds}};
        });
    FDispatcher.Add(
        {QStringLiteral("session.open"),
         QStringLiteral("File > Open Session...: the recorded tool replaces the live one and its session plays, as a live "
                        "tool's stream does; answered once it plays. Start/Stop and the stream methods act on it."),
         {{PathParam, QStringLiteral("string"), true, QStringLiteral("the session file to play (.kvrsession)")}},
         QStringLiteral("{path, streaming}"),
         [this](const QJsonObject &P, const TRpcReplyPtr &Reply) {
             const QString path = QFileInfo(RpcParams::NonEmpty(P, PathParam)).absoluteFilePath();
             // Opening is refused while recording.
             if (Sessions().Recording())
                 throw TRpcError{RpcCode::WrongState,
                                 QStringLiteral("A recording is running: call session.stop before opening a session"), {}};
             // The action is given the path along with the message box.
             TScriptAction action(*FMain.MessageBox, path);
             if (!FMain.OpenSession(path))
                 action.Fail(RpcCode::FileError, QStringLiteral("The session could not be opened"));
             // The window starts the playback once the recorded tool is chosen; its first
             // packets read the recorded registers into the Settings window. A script's
             // first change must come after that read.
             auto *waiting = new QTimer(FStartTimer);
             waiting->setInterval(OpenPollMs);
             // waited is kept per timer, so each open call keeps its own count of 20 ms steps.
             QObject::connect(waiting, &QTimer::timeout, waiting, [this, waiting, Reply, path, waited = 0]() mutable {
                 waited += OpenPollMs;
                 const TStreamingController &s = *FMain.Streaming;
                 const bool streaming = s.FIsStreaming;
                 // started means the stream runs and both start-up requests have cleared.
                 const bool started = streaming && !s.Requests.FReadDevice && !s.Requests.FLoadSettings;
                 // Keeps waiting only while not started, a playback is still open and less than
                 // 10000 ms have passed. Otherwise it answers, with streaming false if the wait
                 // ended without a stream.
                 if (!started && Sessions().Playback() && waited < OpenWaitLimitMs)
                     return;
                 // The Answered check keeps a reply from being given twice.
                 if (!Reply->Answered())
                     Reply->Result(QJsonObject{{PathParam, path}, {QStringLiteral("streaming"), streaming}});
                 // deleteLater because the timer is still inside its own timeout handler.
                 waiting->deleteLater();
             });
             waiting->start();
         }});
    FDispatcher.AddSync(QStringLiteral("session.close"),
                        QStringLiteral("Closes the session playing (the playback window's Close): the live tools return."), {},
                        QStringLiteral("{}"), [this](const QJsonObject &, quint64) {
                            TSessionControl &sessions = Sessions();
                            // Refused with WrongState when no recorded session plays.
                            if (!sessions.Playback())
                                throw TRpcError{RpcCode::WrongState, QStringLiteral("No recorded session is open"), {}};
                            sessions.CloseSession();
                            return QJsonObject();
                        });
}
