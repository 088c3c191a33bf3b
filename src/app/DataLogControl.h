#pragma once
// The data log as the user runs it: the Settings window's "Start Log" / "Stop Log" button
// with its checks and questions, the file (SetupLogging), the line of each packet that is
// due, and stopping when the main window closes or a write fails.

#include "logging/DataLog.h"

#include <QString>

#include <cstdint>
#include <memory>

#include <functional>

class TDataLogPage;
class TStreamDecoder;
class QTimer;

class TDataLogControl {
public:
    static constexpr const char *DefaultFileName = "KVR731_Log";

    TDataLogControl(TDataLogPage &Page, const TStreamDecoder &Decoder);
    ~TDataLogControl();

    // What is streamed at the next start (the Settings window's streaming choices).
    struct TStreamed {
        bool Counts = false;
        bool LTAs = false;
        bool ProxTouch = false;
    };
    std::function<TStreamed()> StreamedData;
    // Tick the missing streaming choices and apply the Settings window's pending changes.
    std::function<void(const TStreamed &Missing)> OnEnableStreaming;
    std::function<void(const QString &Text, bool IsError)> OnMessage;
    std::function<void()> OnBringToFront; // the Settings window

    // "Start Log" / "Stop Log".
    void LogDataButtonClick();
    // Opens the file and writes the header (button reads "Start Log"), or closes it.
    // True when a log runs afterwards.
    bool SetupLogging();
    // The per-packet step, after the packet has been decoded.
    void LogPacket();
    // The main window closes: a running log stops as the button would stop it.
    void FormClose();

    // The page's figures of the running log; a timer calls it about once a second.
    void RefreshLogStatus();
    qint64 LinesWritten() const { return FLinesWritten; }
    const QTimer &StatusTimer() const { return *FStatusTimer; }

    bool FDoLog() const { return FLog.Active(); }
    const QString &FLogFileName() const { return FFileName; }
    TDataLog &Log() { return FLog; }

private:
    TLogColumns ChosenColumns() const;
    void Stopped();
    // The file is not whole: a line, or what was taken before, did not reach the disk.
    void WriteFailed() const;
    void Message(const QString &Text, bool IsError) const;

    TDataLogPage &FPage;
    const TStreamDecoder &FDecoder;
    TDataLog FLog;
    TLogColumns FColumns;
    QString FFileName;
    QString FDialogFileName; // the save dialog's file name, kept between logs
    std::unique_ptr<QTimer> FStatusTimer;
    uint32_t FStartTicks = 0;
    qint64 FLinesWritten = 0;
};
