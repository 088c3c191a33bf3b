#pragma once
// The program's JSON-RPC interface: the methods scripts call, bound to the same
// functions the window's buttons, menus and fields call, so what a script does shows in
// the windows and the session log as if a user did it. The socket, the reader and the
// dispatcher are the scripting layer's (TRpcServer, TRpcDispatcher); the stream
// subscriptions are fed from the main window's packet handler.
//
// The methods are grouped by what they drive: program, tools and stream here
// (RpcService.cpp), settings and chip registers (RpcSettingsMethods.cpp), the data
// log, the scope and the calibration (RpcRecordMethods.cpp), session recording and
// playback (RpcSessionMethods.cpp).

#include "scripting/RpcDispatcher.h"
#include "scripting/StreamSubscriptions.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

class QTimer;
class TMainForm;
class TRpcServer;
class TSessionControl;
class TSettingsFieldAccess;
class TSettingsForm;

class TRpcService {
public:
    explicit TRpcService(TMainForm &Main);
    ~TRpcService();
    TRpcService(const TRpcService &) = delete;
    TRpcService &operator=(const TRpcService &) = delete;

    // Serves at the chosen path (--rpc-socket, KVR731_RPC_SOCKET or the default); a
    // failure is reported in the message list. True when serving.
    bool Listen();
    bool Serving() const;
    // Why Listen failed.
    QString ErrorText() const { return FError; }
    QString Path() const;
    TRpcDispatcher &Dispatcher() { return FDispatcher; }

private:
    void AddProgramMethods();
    void AddStreamMethods();
    void AddSettingsMethods();
    void AddChipMethods();
    void AddRecordMethods();
    void AddCalibrationMethod();
    void AddSessionMethods();

    QJsonObject Status() const;
    QJsonObject Tool(int Index) const;
    QJsonObject StreamState() const;
    void PacketDecoded();
    // Answers the stream.start calls waiting for the start-up actions of the first idle
    // packets (a settings file applied, every setting read): a script's first change must
    // not be overwritten by them.
    void AnswerStarts(bool Timeout);
    TSettingsForm &Settings() const;
    TSettingsFieldAccess &Fields();
    // -32001 when no tool is attached or chosen.
    void RequireTool() const;
    TSessionControl &Sessions() const;
    // -32007 with the program's own reason while chip writes are refused (a recorded
    // session plays).
    void RefuseChipWrites() const;

    TMainForm &FMain;
    QString FError;
    TRpcDispatcher FDispatcher;
    TStreamSubscriptions FSubscriptions;
    std::unique_ptr<TRpcServer> FServer;
    std::unique_ptr<TSettingsFieldAccess> FFields;
    std::vector<TRpcReplyPtr> FStarts;
    QTimer *FStartTimer = nullptr;
    int FStartWaitMs = 0;
    // Packets decoded since the program started: the blocks' packet numbers.
    uint64_t FDecoded = 0;
    // The calibration a script started, answered when it ends.
    TRpcReplyPtr FCalibration;
    int FCalibrationPercent = -1;
    QString FCalibrationInstruction;
};
