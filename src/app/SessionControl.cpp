/*
 * Records the traffic with the tool in use and plays recorded sessions back. The constructor takes
 * over the device list's input-report hook and the tool's report-written hook, so every report
 * passes through InputReport or the write hook; reports of the recorded device go to the recorder.
 * A playback attaches the player to the replay port and is advanced by streamed or event reports
 * from the device with the playback tool's name. Progress and errors go out through OnMessage, and
 * each start or end fires OnChanged.
 */
#include "app/SessionControl.h"

#include "link/TolvexDevList.h"
#include "link/TolvexHIDTool.h"
#include "link/hid/VirtualController.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// Used to wrap the playback clock past midnight.
constexpr int64_t MsPerDay = 24LL * 3600 * 1000;

// Formats microseconds as minutes and zero-padded seconds, with minutes unbounded: 125,000,000
// gives "2:05".
QString Duration(uint64_t us)
{
    const uint64_t s = us / 1000000;
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

const QString TSessionControl::ChipWriteRefusalText = QStringLiteral(
    "A recorded session is playing: its chip takes no writes. Close the session (Session Playback window) to work "
    "with a chip again.");

TSessionControl::TSessionControl(TTolvexDevList &DevList, TTolvexHidTool &Tool, Hid::IDispatcher &Dispatcher,
                                 std::shared_ptr<Hid::VirtualController> ReplayPort)
    : FDevList(DevList), FTool(Tool), FDispatcher(Dispatcher), FReplayPort(std::move(ReplayPort))
{
    // This replaces any earlier handler; the destructor clears both hooks so that none is called
    // on a destroyed object.
    FDevList.OnInputReport = [this](Hid::IHidDevice *Device, uint8_t ReportID, const uint8_t *Data, uint16_t Size) {
        InputReport(Device, ReportID, Data, Size);
    };
    FTool.OnReportWritten = [this](Hid::IHidDevice *Device, const uint8_t *Report, int Length) {
        // Only reports written to the recorded device are recorded.
        if (FRecorder.Active() && Device == FRecordedDevice)
            FRecorder.Output(Report, Length);
    };
    FRecorder.OnFailed = [this](const QString &Error) {
        Message(Error + QStringLiteral(" The recording has stopped; the file is whole up to its last record."), true);
        Changed();
    };
}

TSessionControl::~TSessionControl()
{
    // The hooks are cleared first, so no report reaches the recorder while it stops.
    FDevList.OnInputReport = nullptr;
    FTool.OnReportWritten = nullptr;
    StopRecording();
    FPlayer.reset();
}

void TSessionControl::Message(const QString &Text, bool IsError) const
{
    if (OnMessage)
        OnMessage(Text, IsError);
}

void TSessionControl::Changed() const
{
    if (OnChanged)
        OnChanged();
}

QString TSessionControl::StartRecording(const QString &Path)
{
    // A second start is refused with the running file's path; the running recording goes on.
    if (FRecorder.Active())
        return QStringLiteral("A recording is running already: %1").arg(FRecorder.Path());
    Hid::IHidDevice *device = FTool.GetCurrentDevice();
    if (!device)
        return QStringLiteral("No tool to record: connect a tool first.");
    Session::Header header;
    auto &f = header.Fields;
    f[QStringLiteral("tool.product")] = device->ProductName();
    // Vendor and product ids are uppercase hex without a prefix: 0x1A2B gives "1A2B".
    f[QStringLiteral("tool.vid")] = QString::number(device->VendorID(), 16).toUpper();
    f[QStringLiteral("tool.pid")] = QString::number(device->ProductID(), 16).toUpper();
    f[QStringLiteral("tool.serial")] = device->SerialNumber();
    uint32_t firmware = 0;
    uint8_t build = 0;
    uint8_t release = 0;
    // The firmware fields are written only when the version query returns 0; otherwise the header
    // goes without them.
    if (FTool.GetCTFWVersion(firmware, build, release) == 0) {
        f[QStringLiteral("tool.firmware")] = QString::number(firmware, 16).toUpper();
        f[QStringLiteral("tool.build")] = QString::number(build, 16).toUpper();
        f[QStringLiteral("tool.release")] = QString::number(release, 16).toUpper();
    }
    // The windows add their fields before the recorder writes the header.
    if (OnDescribe)
        OnDescribe(header);
    const QString error = FRecorder.Start(Path, header);
    if (!error.isEmpty())
        return error;
    // Set only after Start succeeded, so a failed start leaves every report unrecorded.
    FRecordedDevice = device;
    Message(QStringLiteral("Recording the session to %1").arg(Path), false);
    Changed();
    return {};
}

QString TSessionControl::StopRecording() { return EndRecording({}); }

void TSessionControl::ToolsChanged()
{
    if (!FRecorder.Active())
        return;
    // An unplugged tool and a switch to another tool both end the recording, each with its own
    // reason.
    if (!FDevList.HidDevices().Objects.contains(FRecordedDevice))
        EndRecording(QStringLiteral("the tool was unplugged"));
    else if (FTool.GetCurrentDevice() != FRecordedDevice)
        EndRecording(QStringLiteral("the program no longer works with the recorded tool"));
}

QString TSessionControl::EndRecording(const QString &Why)
{
    if (!FRecorder.Active())
        return {};
    // Elapsed time and path are taken before Stop, for the summary.
    const uint64_t us = FRecorder.ElapsedUs();
    const QString path = FRecorder.Path();
    const QString error = FRecorder.Stop();
    FRecordedDevice = nullptr;
    const QString summary = QStringLiteral("%1, %2 records, %3 bytes")
                                .arg(Duration(us))
                                .arg(FRecorder.Records())
                                .arg(FRecorder.Bytes());
    // With a reason, the summary is shown as an error and a Stop error is shown too. On the user's
    // Stop, only a clean stop is announced; a Stop error is just returned to the caller.
    if (!Why.isEmpty())
        Message(QStringLiteral("Session recording stopped: %1 (%2); %3").arg(Why, path, summary), true);
    else if (error.isEmpty())
        Message(QStringLiteral("Recording stopped: %1 in %2").arg(summary, path), false);
    if (!Why.isEmpty() && !error.isEmpty())
        Message(error, true);
    Changed();
    return error;
}

QString TSessionControl::OpenSession(const QString &Path)
{
    // Without a replay port, no session can be played.
    if (!FReplayPort)
        return QStringLiteral("This window cannot play recorded sessions.");
    QString error;
    // The new file is opened before the current session is closed, so a file that fails to open
    // leaves the current playback running.
    std::unique_ptr<Session::Player> player = Session::Player::Open(Path, error);
    if (!player)
        return error;
    CloseSession();
    FPlayer = std::move(player);
    const Session::ParsedSession &parsed = FPlayer->Parsed();
    const QDateTime start = QDateTime::fromString(parsed.Fields.Value(QStringLiteral("recorded.start")), Qt::ISODateWithMs);
    // The recording's start as milliseconds since midnight: "…T14:03:07.250" gives 50,587,250. A
    // missing or unreadable field gives 0, so the clocks start at midnight.
    FRecordedStartMs = start.isValid() ? start.time().msecsSinceStartOfDay() : 0;
    // The end handler is set before Attach, so it is in place before the player is attached.
    FPlayer->OnEnd = [this](const QString &StopReason) {
        if (StopReason.isEmpty())
            Message(QStringLiteral("The recorded session has played to its end."), false);
        else
            Message(QStringLiteral("The recorded session has played up to its last good record; reading stopped at %1")
                        .arg(StopReason),
                    true);
        Changed();
    };
    Message(QStringLiteral("Playing the recorded session %1 (%2 reports, %3)")
                .arg(QFileInfo(Path).fileName())
                .arg(FPlayer->ReportCount())
                .arg(Duration(FPlayer->DurationUs())),
            false);
    // A damaged file still plays, and the warning comes right after the opening message.
    if (!parsed.Whole)
        Message(QStringLiteral("The file is damaged: it plays up to its last good record; reading stops at %1")
                    .arg(parsed.StopReason),
                true);
    FPlayer->Attach(*FReplayPort, FDispatcher);
    Changed();
    return {};
}

void TSessionControl::CloseSession()
{
    if (!FPlayer)
        return;
    // Cleared so that the next session matches its device by name again.
    FPlaybackDevice = nullptr;
    FPlayer.reset(); // the recorded tool leaves the bus
    Changed();
}

QString TSessionControl::PlaybackToolName() const
{
    return FPlayer && FPlayer->Tool() ? FPlayer->Tool()->Name() : QString();
}

TTimeOfDay TSessionControl::PlaybackTimeOfDay() const
{
    // The start plus the last taken time, wrapped at a day: a start of 86,399,500 ms with
    // 1,000,000 us taken gives 500, that is 00:00:00.500.
    const int64_t ms = FPlayer ? (FRecordedStartMs + int64_t(FPlayer->LastTakenUs() / 1000)) % MsPerDay : 0;
    return {int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60), int(ms % 1000)};
}

uint32_t TSessionControl::PlaybackTicks() const
{
    // Milliseconds since the recording began, truncated to 32 bits; 0 without playback.
    return FPlayer ? uint32_t(FPlayer->LastTakenUs() / 1000) : 0;
}

void TSessionControl::InputReport(Hid::IHidDevice *Device, uint8_t ReportID, const uint8_t *Data, uint16_t Size)
{
    // Recording does not depend on playback: reports of the recorded device go to the recorder
    // before any playback test.
    if (FRecorder.Active() && Device == FRecordedDevice)
        FRecorder.Input(ReportID, Data, Size);
    // Only streamed or event reports move playback on; other reports and all reports without a
    // player stop here.
    if (!FPlayer || !Session::IsStreamedOrEvent(Data, Size))
        return;
    // A report from another device counts only when its product name is the playback tool's name,
    // and that device then becomes the remembered one.
    if (Device != FPlaybackDevice) {
        if (Device->ProductName() != PlaybackToolName())
            return;
        FPlaybackDevice = Device;
    }
    uint64_t us = 0;
    // The value written to us is not used here; PlaybackTimeOfDay and PlaybackTicks read the
    // player's LastTakenUs.
    FPlayer->TakeReportTime(us);
}
