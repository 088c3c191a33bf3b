// The recording methods of the scripting interface: the data log (the Settings window's
// "Start Log" / "Stop Log"), the scope window and its exports, and the wheel calibration
// (the main window's "Calibration"), which answers when the run ends.

#include "app/RpcService.h"

#include "app/CalibrationBinding.h"
#include "app/DataLogControl.h"
#include "app/MainUnit.h"
#include "app/ScriptAction.h"
#include "app/SettingsUnit.h"
#include "scope/ScopeUnit.h"
#include "scripting/RpcServer.h"
#include "settings/DataLogPage.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QPushButton>
#include <QTimer>

namespace {
// Key of the "path" parameter and of the "path" field in the replies of log.start, log.stop and
// scope.export.
const QString PathParam = QStringLiteral("path");
}

// Each method here presses the same button a user would, so the window's own code does the work; a
// TScriptAction opened before the press collects what that press reports, and its Fail and
// FailOnErrors turn such failures into the RPC error.
void TRpcService::AddRecordMethods()
{
    FDispatcher.AddSync(
        QStringLiteral("log.start"), QStringLiteral("Presses \"Start Log\" on the Settings window's data log page, writing to path."),
        {{PathParam, QStringLiteral("string"), true, QStringLiteral("the log file to write")}}, QStringLiteral("{path}"),
        [this](const QJsonObject &P, quint64) {
            // Made absolute first, so the action before the press and the reply both name the full
            // file rather than one relative to the program's working directory.
            const QString path = QFileInfo(RpcParams::NonEmpty(P, PathParam)).absoluteFilePath();
            TDataLogControl *log = FMain.DataLogging();
            if (!log || !SettingsForm)
                throw TRpcError{RpcCode::InternalError, QStringLiteral("The data log is gone"), {}};
            // Start and Stop share LogDataButton, so pressing it while a log runs would stop that
            // log; a running log is refused here instead.
            if (log->FDoLog())
                throw TRpcError{RpcCode::WrongState, QStringLiteral("A data log runs already: ") + log->FLogFileName(), {}};
            TScriptAction action(*FMain.MessageBox, path);
            SettingsForm->DataLogPage->LogDataButton->click();
            // The click runs its handler at once, so the log's state right after it tells whether
            // the start took.
            if (!log->FDoLog())
                action.Fail(RpcCode::FileError, QStringLiteral("The data log did not start"));
            return QJsonObject{{PathParam, log->FLogFileName()}};
        });
    FDispatcher.AddSync(QStringLiteral("log.stop"), QStringLiteral("Presses \"Stop Log\": the data log file is closed."), {},
                        QStringLiteral("{path, lines}"), [this](const QJsonObject &, quint64) {
                            TDataLogControl *log = FMain.DataLogging();
                            // The same shared button would start a log if none ran, so log.stop
                            // needs one running.
                            if (!log || !log->FDoLog() || !SettingsForm)
                                throw TRpcError{RpcCode::WrongState, QStringLiteral("No data log runs"), {}};
                            const QString path = log->FLogFileName();
                            // The reply takes the larger of the counts before and after the press:
                            // 120 lines counted before and 0 after still answers 120.
                            const qint64 before = log->LinesWritten();
                            TScriptAction action(*FMain.MessageBox);
                            SettingsForm->DataLogPage->LogDataButton->click();
                            // Any error the close put in the message list fails the call with
                            // FileError.
                            action.FailOnErrors(RpcCode::FileError);
                            return QJsonObject{{PathParam, path},
                                               {QStringLiteral("lines"), std::max(before, log->LinesWritten())}};
                        });
    FDispatcher.AddSync(QStringLiteral("scope.open"), QStringLiteral("Opens the scope window (the main window's Scope button)."),
                        {}, QStringLiteral("{}"), [this](const QJsonObject &, quint64) {
                            TScriptAction action(*FMain.MessageBox);
                            FMain.ScopeButtonClick();
                            return QJsonObject();
                        });
    FDispatcher.AddSync(
        QStringLiteral("scope.export"),
        QStringLiteral("Saves the scope's picture (PNG, PDF) or its data (CSV), as its Save Image and Export CSV buttons do."),
        {{PathParam, QStringLiteral("string"), true, QStringLiteral("the file to write")},
         {QStringLiteral("format"), QStringLiteral("string"), false, QStringLiteral("png, pdf or csv (default: the path's extension)")}},
        QStringLiteral("{path}"), [this](const QJsonObject &P, quint64) {
            QString path = QFileInfo(RpcParams::NonEmpty(P, PathParam)).absoluteFilePath();
            const QString extension = QFileInfo(path).suffix().toLower();
            // The format defaults to the path's extension, lower-cased: "trace.PNG" with no format
            // gives "png".
            const QString format = RpcParams::String(P, QStringLiteral("format"), extension).toLower();
            // A path with no extension and no format leaves the format empty, which fails here.
            if (format != QLatin1String("png") && format != QLatin1String("pdf") && format != QLatin1String("csv"))
                RpcParams::Fail(QStringLiteral("format must be png, pdf or csv"), QJsonObject{{QStringLiteral("field"), QStringLiteral("format")}});
            // "trace" with format "csv" becomes "trace.csv"; "trace.png" with format "pdf" fails
            // instead.
            if (extension.isEmpty())
                path += QLatin1Char('.') + format;
            else if (extension != format)
                RpcParams::Fail(QStringLiteral("the path's extension .%1 is not the format %2").arg(extension, format),
                                QJsonObject{{QStringLiteral("field"), QStringLiteral("format")}});
            // ScopeForm may be null, so it is checked only after the parameters pass.
            if (!ScopeForm)
                throw TRpcError{RpcCode::InternalError, QStringLiteral("The scope window is gone"), {}};
            TScriptAction action(*FMain.MessageBox, path);
            if (format == QLatin1String("csv"))
                ScopeForm->ExportCsvClick();
            else
                ScopeForm->SaveImageClick();
            action.FailOnErrors(RpcCode::FileError);
            return QJsonObject{{PathParam, path}};
        });
}

// Registers nothing when the main window has no calibration binding.
void TRpcService::AddCalibrationMethod()
{
    TCalibrationBinding *binding = FMain.Calibration();
    if (!binding)
        return;
    // Added with Add rather than AddSync: the reply is kept in FCalibration and answered later by
    // the windows' hooks below, when the run ends.
    FDispatcher.Add({QStringLiteral("calibration.start"),
                     QStringLiteral("Presses \"Calibration\": the wheel calibration runs (turn the wheel once); answered when "
                                    "it ends, with calibration.progress notifications meanwhile."),
                     {},
                     QStringLiteral("{ok: true, message} or an error"),
                     [this](const QJsonObject &, const TRpcReplyPtr &Reply) {
                         // One run at a time: a stored reply that has not yet been answered means
                         // a run is still going.
                         if (FCalibration && !FCalibration->Answered())
                             throw TRpcError{RpcCode::Busy, QStringLiteral("A calibration runs already"), {}};
                         // Whether the Calibration button is enabled is the only check on whether
                         // a run may start.
                         if (!FMain.CalButton->isEnabled())
                             throw TRpcError{RpcCode::WrongState,
                                             QStringLiteral("Calibration cannot be started now: call stream.start first"), {}};
                         TScriptAction action(*FMain.MessageBox);
                         // Stored before the click so that hooks fired during the click can
                         // already answer it; -1 makes the first shown step differ from the last
                         // one sent.
                         FCalibration = Reply;
                         FCalibrationPercent = -1;
                         FMain.CalButton->click();
                         if (!action.Errors().isEmpty()) {
                             // Dropped before the failure so that the hooks cannot answer the
                             // reply a second time later.
                             FCalibration.reset();
                             action.Fail(RpcCode::ToolError, {});
                         }
                     }});
    FDispatcher.AddNotification(QStringLiteral("calibration.progress"), QStringLiteral("{percent, instruction}"));

    TCalibrationWindows &windows = binding->Windows;
    // Shown true means the progress bar shows a step and a notification goes out; Shown false
    // means the bar went away.
    windows.OnProgress = [this, binding](int Percent, const QString &Instruction, bool Shown) {
        if (!FCalibration || FCalibration->Answered())
            return;
        if (Shown) {
            // One notification per step the user sees, not per repaint.
            if (Percent == FCalibrationPercent && Instruction == FCalibrationInstruction)
                return;
            FCalibrationPercent = Percent;
            FCalibrationInstruction = Instruction;
            const QJsonObject note{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                   {QStringLiteral("method"), QStringLiteral("calibration.progress")},
                                   {QStringLiteral("params"), QJsonObject{{QStringLiteral("percent"), Percent},
                                                                          {QStringLiteral("instruction"), Instruction}}}};
            // The notification goes only to the client whose reply is pending.
            FServer->Send(FCalibration->Client(), QJsonDocument(note).toJson(QJsonDocument::Compact));
            return;
        }
        // The bar went away: the run ended. Its outcome message follows at once; a run cut
        // short (Start pressed, the tool pulled) has none.
        QTimer::singleShot(0, &FMain, [this, binding] {
            // Answered as cut short only when nothing answered meanwhile and FDoCalCapture is
            // false.
            if (FCalibration && !FCalibration->Answered() && !binding->Calibration.FDoCalCapture)
                FCalibration->Error({RpcCode::WrongState, QStringLiteral("The calibration was cut short"), {}});
        });
    };
    windows.OnMessage = [this](const QString &Text, bool IsError) {
        if (!FCalibration || FCalibration->Answered())
            return;
        // Other messages of the wheel's (the saved calibration's load at start) are not the run's outcome.
        if (Text == QLatin1String(TCalibrationActions::CompletedText))
            FCalibration->Result(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("message"), Text}});
        else if (IsError && Text == QLatin1String(TCalibrationActions::FailedText))
            FCalibration->Error({RpcCode::ToolError, Text, {}});
    };
}
