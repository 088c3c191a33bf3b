/*
 * Registers every JSON-RPC method in FDispatcher from the constructor, then builds the socket
 * server over that dispatcher and wires its client-gone callback and the subscriptions' block
 * output to each other. Most methods check the stream and tool state, click the main window's own
 * buttons or call its setup logic, and reply with a fresh state object. stream.start replies
 * later: its reply waits in FStarts until the start-up requests of the stream clear, and each
 * decoded packet and a 20 ms timer re-check this. PacketDecoded also counts packets and copies the
 * decoder's values into the subscriptions. Listen must succeed before any client can connect.
 */
#include "app/RpcService.h"

#include "app/CalibrationBinding.h"
#include "app/MainUnit.h"
#include "app/ScriptAction.h"
#include "app/SettingsFieldAccess.h"
#include "app/SettingsUnit.h"
#include "link/TolvexDevList.h"
#include "link/TolvexHIDTool.h"
#include "link/ui/CtSetupUnit.h"
#include "scripting/RpcServer.h"
#include "scripting/RpcSocketPath.h"
#include "stream/StreamingController.h"

#include <QAction>
#include <QCoreApplication>
#include <QJsonArray>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <utility>

namespace {
// Builds a WrongState error with no data object; callers throw the result.
TRpcError WrongState(const QString &Text) { return {RpcCode::WrongState, Text, {}}; }

// How often and how long stream.start looks for the start-up actions to be done.
constexpr int StartPollMs = 20;
// 10000 / 20 gives at most 500 timer ticks before a waiting stream.start is answered anyway.
constexpr int StartWaitLimitMs = 10000;
} // namespace

// All method groups are added before the server is created over FDispatcher.
TRpcService::TRpcService(TMainForm &Main) : FMain(Main)
{
    AddProgramMethods();
    AddStreamMethods();
    AddSettingsMethods();
    AddChipMethods();
    AddRecordMethods();
    AddCalibrationMethod();
    AddSessionMethods();
    FServer = std::make_unique<TRpcServer>(FDispatcher);
    // A client that disconnects loses its subscriptions, so later packets build no blocks for it.
    FServer->OnClientGone = [this](quint64 Client) { FSubscriptions.RemoveClient(Client); };
    // Blocks leave through the server; SendBlock's result is handed back to the subscriptions.
    FSubscriptions.OnBlock = [this](quint64 Client, const QByteArray &Line) { return FServer->SendBlock(Client, Line); };
    // Every packet the main window decodes reaches PacketDecoded, which feeds both the start wait
    // and the subscriptions.
    FMain.OnPacketDecoded = [this] { PacketDecoded(); };
    // Parented to the main window, but the destructor deletes it itself.
    FStartTimer = new QTimer(&FMain);
    FStartTimer->setInterval(StartPollMs);
    // Each tick adds 20 ms. For example, the 500th tick brings FStartWaitMs to 10000, and
    // AnswerStarts(true) then answers even if start-up requests are still pending.
    QObject::connect(FStartTimer, &QTimer::timeout, FStartTimer, [this] {
        FStartWaitMs += StartPollMs;
        AnswerStarts(FStartWaitMs >= StartWaitLimitMs);
    });
}

TRpcService::~TRpcService()
{
    // The windows outlive the service: nothing of theirs may call it back.
    FMain.OnPacketDecoded = nullptr;
    // The calibration windows' progress and message callbacks are cleared as well, but only when a
    // calibration binding exists.
    if (TCalibrationBinding *binding = FMain.Calibration()) {
        binding->Windows.OnProgress = nullptr;
        binding->Windows.OnMessage = nullptr;
    }
    // The timer goes before the server, so no late tick can answer a reply after the server is
    // gone.
    delete FStartTimer;
    FServer.reset();
}

// Prepares the socket folder first. The server is only asked to listen if that step gave no error
// text. Either failure is kept in FError and shown as an error in the message list.
bool TRpcService::Listen()
{
    const QString path = RpcSocketPath::Choose();
    QString error = RpcSocketPath::PrepareFolder(path);
    // An empty error means the folder is ready.
    if (error.isEmpty() && !FServer->Listen(path))
        error = FServer->ErrorText();
    if (!error.isEmpty()) {
        FError = QStringLiteral("Scripts cannot reach this program over JSON-RPC: ") + error;
        FMain.MessageBox->TvxAddItem(FError, aError);
        return false;
    }
    return true;
}

// An empty server path means the server is not listening.
bool TRpcService::Serving() const { return !FServer->Path().isEmpty(); }

QString TRpcService::Path() const { return FServer->Path(); }

// Throws InternalError instead of dereferencing a null SettingsForm.
TSettingsForm &TRpcService::Settings() const
{
    if (!SettingsForm)
        throw TRpcError{RpcCode::InternalError, QStringLiteral("The Settings window is gone"), {}};
    return *SettingsForm;
}

// Built on first use over the Settings window and kept afterwards. A missing window throws from
// Settings() before anything is built.
TSettingsFieldAccess &TRpcService::Fields()
{
    if (!FFields)
        FFields = std::make_unique<TSettingsFieldAccess>(Settings());
    return *FFields;
}

// Checks only the attached device count: zero throws NoTool.
void TRpcService::RequireTool() const
{
    if (FMain.TolvexDevList1->HidDevices().Count == 0)
        throw TRpcError{RpcCode::NoTool, QStringLiteral("No device(s) connected"), {}};
}

// ---- Program and tools ----------------------------------------------------------------------

QJsonObject TRpcService::Tool(int Index) const
{
    // model and serial are read with value(Index). firmware stays empty unless the tool setup
    // window currently shows this same index.
    const TCTData &tools = FMain.TolvexDevList1->HidDevices();
    // The tool setup window reads the firmware of the tool it shows.
    QString firmware;
    if (CtSetupForm && CtSetupForm->Logic().View().Selected == Index)
        firmware = CtSetupForm->Logic().View().Version;
    return {{QStringLiteral("index"), Index},
            {QStringLiteral("model"), tools.Name.value(Index)},
            {QStringLiteral("serial"), tools.SerialNumber.value(Index)},
            {QStringLiteral("firmware"), firmware}};
}

// Lists the tools 0..Count-1. selected_tool is null unless the current index lies in that range.
// chip and i2c_address are null unless the chip is powered and has reported a non-empty version.
QJsonObject TRpcService::Status() const
{
    const TStreamingController &s = *FMain.Streaming;
    const TCTData &tools = FMain.TolvexDevList1->HidDevices();
    QJsonArray list;
    for (int i = 0; i < tools.Count; ++i)
        list.append(Tool(i));
    const int selected = FMain.TolvexHidTool1->CurrentDeviceIndex();
    const bool chip = s.FPowerOn && !s.VersionText().isEmpty();
    return {{QStringLiteral("version"), QCoreApplication::applicationVersion()},
            {QStringLiteral("tools"), list},
            {QStringLiteral("selected_tool"), tools.Count > 0 && selected >= 0 && selected < tools.Count
                                                  ? QJsonValue(Tool(selected)) : QJsonValue()},
            {QStringLiteral("power"), s.FPowerOn},
            {QStringLiteral("streaming"), s.FIsStreaming},
            {QStringLiteral("paused"), s.FIsPaused},
            {QStringLiteral("chip"), chip ? QJsonValue(QJsonObject{{QStringLiteral("model"), QStringLiteral("KVR731")},
                                                                   {QStringLiteral("version"), s.VersionText()}})
                                          : QJsonValue()},
            {QStringLiteral("i2c_address"), chip ? QJsonValue(s.FDeviceAddress) : QJsonValue()}};
}

// The program and tool methods all reply synchronously.
void TRpcService::AddProgramMethods()
{
    FDispatcher.AddSync(QStringLiteral("program.status"),
                        QStringLiteral("The program's version, the tools, the selected tool, power, streaming and the chip."),
                        {}, QStringLiteral("{version, tools, selected_tool, power, streaming, paused, chip, i2c_address}"),
                        [this](const QJsonObject &, quint64) { return Status(); });
    FDispatcher.AddSync(QStringLiteral("program.close"),
                        QStringLiteral("Closes the program as File > Exit does, after this reply."), {}, QStringLiteral("{}"),
                        [this](const QJsonObject &, quint64) {
                            // The zero-delay timer triggers Exit from the event loop, so this
                            // empty reply is returned before the program starts closing.
                            QTimer::singleShot(0, FMain.Exit1, &QAction::trigger);
                            return QJsonObject();
                        });
    FDispatcher.AddSync(QStringLiteral("tool.list"), QStringLiteral("The attached configuration tools."), {},
                        QStringLiteral("{tools: [{index, model, serial, firmware}], selected_tool}"),
                        [this](const QJsonObject &, quint64) {
                            // Reuses the full status and keeps only its two tool fields.
                            const QJsonObject s = Status();
                            return QJsonObject{{QStringLiteral("tools"), s.value(QStringLiteral("tools"))},
                                               {QStringLiteral("selected_tool"), s.value(QStringLiteral("selected_tool"))}};
                        });
    FDispatcher.AddSync(
        QStringLiteral("tool.select"),
        QStringLiteral("Chooses the tool to use, as ticking it in the tool setup window does; by serial or by index."),
        {{QStringLiteral("serial"), QStringLiteral("string"), false, QStringLiteral("the tool's serial number")},
         {QStringLiteral("index"), QStringLiteral("integer"), false, QStringLiteral("the tool's position in tool.list")}},
        QStringLiteral("{selected_tool}"), [this](const QJsonObject &P, quint64) {
            // The tool check comes first, so with no device the reply is NoTool even if the
            // parameters are wrong.
            RequireTool();
            const TCTData &tools = FMain.TolvexDevList1->HidDevices();
            int index = -1;
            // Both keys present or both absent make the two contains() results equal, so exactly
            // one of them must be given.
            if (P.contains(QStringLiteral("serial")) == P.contains(QStringLiteral("index")))
                RpcParams::Fail(QStringLiteral("give either serial or index"));
            if (P.contains(QStringLiteral("serial"))) {
                // indexOf yields -1 for an unknown serial. With duplicate serials the first match
                // wins.
                index = int(tools.SerialNumber.indexOf(P.value(QStringLiteral("serial")).toString()));
                if (index < 0)
                    RpcParams::Fail(QStringLiteral("no tool with serial %1").arg(P.value(QStringLiteral("serial")).toString()),
                                    QJsonObject{{QStringLiteral("field"), QStringLiteral("serial")}});
            } else {
                // RequireTool guarantees Count is at least 1, so the range 0..Count-1 is never
                // empty.
                index = int(RpcParams::Integer(P, QStringLiteral("index"), 0, tools.Count - 1));
            }
            const TStreamingController &s = *FMain.Streaming;
            // The selection is refused while a stream runs or is paused.
            if (s.FIsStreaming || s.FIsPaused)
                throw WrongState(QStringLiteral("Stop the stream before choosing another tool"));
            if (!CtSetupForm)
                throw TRpcError{RpcCode::InternalError, QStringLiteral("The tool setup window is gone"), {}};
            // ListCheck runs between creating the action and FailOnErrors, which reports a failure
            // with the ToolError code.
            TScriptAction action(*FMain.MessageBox);
            CtSetupForm->Logic().ListCheck(index, true);
            action.FailOnErrors(RpcCode::ToolError);
            return QJsonObject{{QStringLiteral("selected_tool"), Tool(index)}};
        });
}

// ---- Stream -------------------------------------------------------------------------------------

QJsonObject TRpcService::StreamState() const
{
    return {{QStringLiteral("streaming"), FMain.Streaming->FIsStreaming},
            {QStringLiteral("paused"), FMain.Streaming->FIsPaused}};
}

// Every stream method except subscribe and unsubscribe replies with {streaming, paused}.
void TRpcService::AddStreamMethods()
{
    const QString state = QStringLiteral("{streaming, paused}");
    // Registered with Add instead of AddSync because the reply is kept and answered later by
    // AnswerStarts.
    FDispatcher.Add({QStringLiteral("stream.start"),
                     QStringLiteral("Presses Start: sets the tool up, powers the chip and streams. Answered once the "
                                    "start-up actions of the first packets (settings file, reading the settings) are done."),
                     {}, state, [this](const QJsonObject &, const TRpcReplyPtr &Reply) {
                         const TStreamingController &s = *FMain.Streaming;
                         // The checks run in this order: already running, then no tool, then a
                         // disabled Start button.
                         if (s.FIsStreaming || s.FIsPaused)
                             throw WrongState(QStringLiteral("The stream runs already"));
                         RequireTool();
                         if (!FMain.StartButton->isEnabled())
                             throw WrongState(QStringLiteral("Start cannot be pressed now"));
                         TScriptAction action(*FMain.MessageBox);
                         // The click acts at once, so FIsStreaming shows right away whether the
                         // stream started.
                         FMain.StartButton->click();
                         if (!s.FIsStreaming)
                             action.Fail(RpcCode::ToolError, QStringLiteral("The stream did not start"));
                         // The reply is queued, the wait is restarted from 0 ms, and an immediate
                         // check answers it at once when no start-up request is pending.
                         FStarts.push_back(Reply);
                         FStartWaitMs = 0;
                         FStartTimer->start();
                         AnswerStarts(false);
                     }});
    // Stop uses the same Start button, which stops a running or paused stream.
    FDispatcher.AddSync(QStringLiteral("stream.stop"), QStringLiteral("Presses Stop: ends the stream and powers the chip off."),
                        {}, state, [this](const QJsonObject &, quint64) {
                            const TStreamingController &s = *FMain.Streaming;
                            if (!s.FIsStreaming && !s.FIsPaused)
                                throw WrongState(QStringLiteral("No stream runs"));
                            TScriptAction action(*FMain.MessageBox);
                            FMain.StartButton->click();
                            if (s.FIsStreaming || s.FIsPaused)
                                action.Fail(RpcCode::ToolError, QStringLiteral("The stream did not stop"));
                            return StreamState();
                        });
    // Pause and resume share PauseButton. Each checks the state it needs before clicking and the
    // state it expects afterwards.
    FDispatcher.AddSync(QStringLiteral("stream.pause"), QStringLiteral("Presses Pause: stops the stream, the chip stays powered."),
                        {}, state, [this](const QJsonObject &, quint64) {
                            const TStreamingController &s = *FMain.Streaming;
                            if (!s.FIsStreaming || s.FIsPaused)
                                throw WrongState(QStringLiteral("No running stream to pause"));
                            TScriptAction action(*FMain.MessageBox);
                            FMain.PauseButton->click();
                            if (!s.FIsPaused)
                                action.Fail(RpcCode::ToolError, QStringLiteral("The stream did not pause"));
                            return StreamState();
                        });
    FDispatcher.AddSync(QStringLiteral("stream.resume"), QStringLiteral("Presses Resume: the paused stream runs again."),
                        {}, state, [this](const QJsonObject &, quint64) {
                            const TStreamingController &s = *FMain.Streaming;
                            if (!s.FIsPaused)
                                throw WrongState(QStringLiteral("The stream is not paused"));
                            TScriptAction action(*FMain.MessageBox);
                            FMain.PauseButton->click();
                            if (s.FIsPaused || !s.FIsStreaming)
                                action.Fail(RpcCode::ToolError, QStringLiteral("The stream did not resume"));
                            return StreamState();
                        });

    // values is required and each entry must be a string. block defaults to DefaultBlock and must
    // lie in 1..MaxBlock.
    FDispatcher.AddSync(
        QStringLiteral("stream.subscribe"),
        QStringLiteral("Sends the chosen values of every decoded packet in stream.block notifications of `block` packets."),
        {{QStringLiteral("values"), QStringLiteral("array"), true,
          QStringLiteral("any of: ") + TStreamSubscriptions::ValueNames().join(QStringLiteral(", "))},
         {QStringLiteral("block"), QStringLiteral("integer"), false,
          QStringLiteral("packets per notification, 1..%1 (default %2)")
              .arg(TStreamSubscriptions::MaxBlock)
              .arg(TStreamSubscriptions::DefaultBlock)}},
        QStringLiteral("{subscription}"), [this](const QJsonObject &P, quint64 Client) {
            QStringList values;
            for (const QJsonValue &v : P.value(QStringLiteral("values")).toArray()) {
                if (!v.isString())
                    RpcParams::Fail(QStringLiteral("values must be names"), QJsonObject{{QStringLiteral("field"), QStringLiteral("values")}});
                values << v.toString();
            }
            const int block = int(RpcParams::Integer(P, QStringLiteral("block"), 1, TStreamSubscriptions::MaxBlock,
                                                     TStreamSubscriptions::DefaultBlock));
            QString error;
            // An empty optional means Add refused the request and filled error, which is reported
            // against the values field.
            const std::optional<int> id = FSubscriptions.Add(Client, values, block, error);
            if (!id)
                RpcParams::Fail(error, QJsonObject{{QStringLiteral("field"), QStringLiteral("values")}});
            return QJsonObject{{QStringLiteral("subscription"), *id}};
        });
    FDispatcher.AddSync(QStringLiteral("stream.unsubscribe"),
                        QStringLiteral("Ends a subscription; the packets it collected so far come first, in a shorter block."),
                        {{QStringLiteral("subscription"), QStringLiteral("integer"), true, QStringLiteral("from stream.subscribe")}},
                        QStringLiteral("{}"), [this](const QJsonObject &P, quint64 Client) {
                            // Remove succeeds only for a subscription of this same client, so one
                            // client cannot end another's.
                            const int id = int(RpcParams::Integer(P, QStringLiteral("subscription"), 0, INT_MAX));
                            if (!FSubscriptions.Remove(Client, id))
                                RpcParams::Fail(QStringLiteral("no subscription %1 of this client").arg(id),
                                                QJsonObject{{QStringLiteral("field"), QStringLiteral("subscription")}});
                            return QJsonObject();
                        });
    // Only documents the notification; the subscriptions send it.
    FDispatcher.AddNotification(QStringLiteral("stream.block"),
                                QStringLiteral("{subscription, first_counter, host_time_us, count, missed, and the values asked for}"));
}

// Returns early when nothing waits, or while the stream runs with a read-device or load-settings
// request pending and no timeout. A stream that stopped counts as not pending, so its waiters are
// answered with streaming false.
void TRpcService::AnswerStarts(bool Timeout)
{
    const TStreamingController &s = *FMain.Streaming;
    const bool pending = s.FIsStreaming && (s.Requests.FReadDevice || s.Requests.FLoadSettings);
    if (FStarts.empty() || (pending && !Timeout))
        return;
    FStartTimer->stop();
    // FStarts is emptied before any reply is answered, so a reentrant call finds nothing to answer
    // twice.
    const std::vector<TRpcReplyPtr> waiting = std::exchange(FStarts, {});
    for (const TRpcReplyPtr &r : waiting)
        r->Result(StreamState());
}

// The counter rises for every decoded packet, even with no subscribers, so block counters number
// all decoded packets. Checking the starts here answers them on the packet that clears the
// requests, without waiting for the next 20 ms tick.
void TRpcService::PacketDecoded()
{
    ++FDecoded;
    AnswerStarts(false);
    if (FSubscriptions.Empty())
        return;
    const TStreamDecoder &d = FMain.Decoder;
    TStreamPacketValues v;
    v.Counter = FDecoded;
    // Wall-clock microseconds since the epoch, taken when the packet is handled.
    v.HostTimeUs = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
    // The decoder's current channel, LTA and delta arrays, flags, events and raw wheel value are
    // copied into the packet record.
    v.Counts = d.FCurrentChs;
    v.Ltas = d.FLTAChs;
    v.Deltas = d.FDeltaChs;
    v.Flags = d.FSysFlags;
    v.Events = d.FSysEvents;
    v.WheelAngle = d.WheelValRaw;
    FSubscriptions.Packet(v);
}
