#pragma once
// Recording a session and playing one back, for the main window, which owns one of these.
// Each action is one call that returns an error text (empty on success), so the File
// menu and the scripting interface drive the same code:
//
//     QString error = sessions.StartRecording(path);   // ... StopRecording()
//     QString error = sessions.OpenSession(path);      // ... CloseSession()
//
// The recording takes every input report of the tool in use and every report the
// program writes to it; the playback attaches the recorded tool on the replay port,
// a virtual controller that is part of the device list's controller.

#include "logging/DataLog.h"
#include "session/SessionPlayer.h"
#include "session/SessionRecorder.h"

#include <QString>

#include <functional>
#include <memory>

class TTolvexDevList;
class TTolvexHidTool;

namespace Hid {
class IDispatcher;
class IHidDevice;
class VirtualController;
} // namespace Hid

class TSessionControl {
public:
    TSessionControl(TTolvexDevList &DevList, TTolvexHidTool &Tool, Hid::IDispatcher &Dispatcher,
                    std::shared_ptr<Hid::VirtualController> ReplayPort);
    ~TSessionControl();
    TSessionControl(const TSessionControl &) = delete;
    TSessionControl &operator=(const TSessionControl &) = delete;

    // ---- Recording ----
    QString StartRecording(const QString &Path);
    QString StopRecording();
    // The tool list changed (or the program took another tool): a recording whose tool
    // has gone ends cleanly and the message list says why.
    void ToolsChanged();
    bool Recording() const { return FRecorder.Active(); }
    const Session::Recorder &Recorder() const { return FRecorder; }
    Session::Recorder &Recorder() { return FRecorder; }

    // ---- Playback ----
    // Refuses a file of another format or a newer version; a damaged file opens and is
    // played up to its last good record (the message list says so at once).
    QString OpenSession(const QString &Path);
    void CloseSession();
    Session::Player *Playback() const { return FPlayer.get(); }
    // While a recording plays, chip writes are refused: the recorded chip is not there to
    // take them. ChipWriteRefusal() is the one text every refused write shows, else empty.
    static const QString ChipWriteRefusalText;
    bool RefusesChipWrites() const { return FPlayer != nullptr; }
    QString ChipWriteRefusal() const { return RefusesChipWrites() ? ChipWriteRefusalText : QString(); }
    // The recorded tool's name in the tool list ("LK410 (recorded)"), empty without playback.
    QString PlaybackToolName() const;
    // The data log's clocks while a session plays: the recording's time of day and
    // milliseconds for the streamed report the packet handler is working on.
    TTimeOfDay PlaybackTimeOfDay() const;
    uint32_t PlaybackTicks() const;

    // ---- Hooks ----
    // The header fields the windows know: streaming setup, register image, chip version.
    std::function<void(Session::Header &Fields)> OnDescribe;
    std::function<void(const QString &Text, bool IsError)> OnMessage;
    // A recording or a playback began or ended (menus, status bar, playback bar).
    std::function<void()> OnChanged;

private:
    // Ends the recording; Why (empty for the user's Stop) says what ended it.
    QString EndRecording(const QString &Why);
    void InputReport(Hid::IHidDevice *Device, uint8_t ReportID, const uint8_t *Data, uint16_t Size);
    void Message(const QString &Text, bool IsError) const;
    void Changed() const;

    TTolvexDevList &FDevList;
    TTolvexHidTool &FTool;
    Hid::IDispatcher &FDispatcher;
    std::shared_ptr<Hid::VirtualController> FReplayPort;
    Session::Recorder FRecorder;
    Hid::IHidDevice *FRecordedDevice = nullptr;
    std::unique_ptr<Session::Player> FPlayer;
    Hid::IHidDevice *FPlaybackDevice = nullptr;
    int64_t FRecordedStartMs = 0; // the recording's start, ms since midnight
};
