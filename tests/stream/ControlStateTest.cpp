// Pause/Resume, Stop and Power as a table of transitions, the stop/restart bracket
// around chip accesses, and tool changes: the remembered serials, tools leaving, and a
// firmware update coming back.

#include "ControlRig.h"
#include "core/IniFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ControlTest;

namespace {

enum class From { Idle, Powered, Streaming, Paused };
enum class Act { StartStop, PauseResume, Power };

// Every state is reached from a fresh rig by first selecting the tools and then clicking buttons,
// so Paused is Start followed by Pause. The closing ClearRecords empties the commands, messages,
// warnings, background calls, capture stops and power-off count. Faces, Controls and the other
// counters keep what the reaching clicks left in them.
void Reach(ControlRig &r, From from)
{
    r.SelectTools();
    switch (from) {
    case From::Idle:
        break;
    case From::Powered:
        r.Controller->PowerButtonClick();
        break;
    case From::Streaming:
        r.Controller->StartButtonClick();
        break;
    case From::Paused:
        r.Controller->StartButtonClick();
        r.Controller->PauseButtonClick();
        break;
    }
    r.ClearRecords();
}

// Maps each action to one click. The Start button acts as Start or Stop, and the Pause button as
// Pause or Resume, depending on the current state.
void Do(ControlRig &r, Act act)
{
    switch (act) {
    case Act::StartStop:
        r.Controller->StartButtonClick();
        break;
    case Act::PauseResume:
        r.Controller->PauseButtonClick();
        break;
    case Act::Power:
        r.Controller->PowerButtonClick();
        break;
    }
}

} // namespace

// Each row starts a new rig in the given state, optionally arms one failing command, presses one
// button, and then checks the flags, captions, two controls, the command codes sent and the exact
// message lines.
TEST(StateMachine, Transitions)
{
    struct Case {
        const char *Name;
        From Start;
        Act Action;
        // The code the chip fails with error 0x0D01. FailOn is armed after Reach, so with the
        // default nth of 1 it is the first command with this code sent by the action itself.
        uint8_t FailCode; // 0: the tool answers everything
        bool Streaming, Paused, PowerOn;
        const char *StartCap, *PauseCap, *PowerCap;
        bool PauseEnabled, BarTimer;
        std::vector<uint8_t> Codes; // commands sent
        std::vector<Line> Messages;
    };
    // Powered but not streaming: only power-off (0x03) and then event mode off (0x1A) are sent.
    const std::vector<uint8_t> powerOff{0x03, 0x1A};
    // Streaming: the two stream-stop commands 0x09 and 0x0D come before the same power-off pair.
    const std::vector<uint8_t> stopAndOff{0x09, 0x0D, 0x03, 0x1A};
    // In "power on", 0x01, 0x07, 0x06, 0x05, 0x0F is the tool set-up sequence and 0x11, 0x02, 0x11
    // switches the chip on, the same codes as in the Start sequence. A failing 0x01 stops the
    // sequence after its first command.
    const Case cases[] = {
        {"pause", From::Streaming, Act::PauseResume, 0, false, true, true, "Stop", "Resume", "Power Off", true, false,
         {0x09, 0x0D}, {Info("Device streaming paused")}},
        {"resume", From::Paused, Act::PauseResume, 0, true, false, true, "Stop", "Pause", "Power Off", true, true,
         {0x14, 0x15}, {Info("Device streaming resumed")}},
        {"stop", From::Streaming, Act::StartStop, 0, false, false, false, "Start", "Pause", "Power On", false, false,
         stopAndOff, {Info("Device powered off")}},
        {"stop while paused", From::Paused, Act::StartStop, 0, false, false, false, "Start", "Pause", "Power On",
         false, false, powerOff, {Info("Device powered off")}},
        {"power off while streaming", From::Streaming, Act::Power, 0, false, false, false, "Start", "Pause",
         "Power On", false, false, stopAndOff, {Info("Device powered off")}},
        {"power off while paused", From::Paused, Act::Power, 0, false, false, false, "Start", "Pause", "Power On",
         false, false, powerOff, {Info("Device powered off")}},
        {"power on", From::Idle, Act::Power, 0, false, false, true, "Start", "Pause", "Power Off",
         false, true, {0x01, 0x07, 0x06, 0x05, 0x0F, 0x11, 0x02, 0x11}, {Info("Device powered on")}},
        {"power off", From::Powered, Act::Power, 0, false, false, false, "Start", "Pause", "Power On", false, false,
         powerOff, {Info("Device powered off")}},
        // A failed pause leaves the program not streaming; Stop or Power Off is the way out.
        {"pause fails", From::Streaming, Act::PauseResume, 0x0D, false, false, true, "Stop", "Pause", "Power Off",
         true, false, {0x09, 0x0D}, {Err("Device not streaming")}},
        // A failed resume is reported and not announced; the program still counts as streaming.
        {"resume fails", From::Paused, Act::PauseResume, 0x14, true, false, true, "Stop", "Pause", "Power Off", true,
         true, {0x14}, {Err("Device not streaming")}},
        {"power on, set-up fails", From::Idle, Act::Power, 0x01, false, false, false, "Start", "Pause", "Power On",
         false, true, {0x01}, {Err("Device not streaming")}},
    };
    // A new rig per row, so neither failures nor records carry over between rows.
    for (const Case &k : cases) {
        ControlRig r;
        Reach(r, k.Start);
        if (k.FailCode)
            r.Chip().FailOn(k.FailCode, 0x0D01);
        Do(r, k.Action);
        const TStreamingController &c = *r.Controller;
        EXPECT_EQ(c.FIsStreaming, k.Streaming) << k.Name;
        EXPECT_EQ(c.FIsPaused, k.Paused) << k.Name;
        EXPECT_EQ(c.FPowerOn, k.PowerOn) << k.Name;
        EXPECT_EQ(c.StartCaption(), k.StartCap) << k.Name;
        EXPECT_EQ(c.PauseCaption(), k.PauseCap) << k.Name;
        EXPECT_EQ(c.PowerCaption(), k.PowerCap) << k.Name;
        EXPECT_EQ(c.ControlOn(TStreamControl::scPauseButton), k.PauseEnabled) << k.Name;
        EXPECT_EQ(c.ControlOn(TStreamControl::scBarTimer), k.BarTimer) << k.Name;
        // Codes keeps only the first body byte of each recorded command, in sending order, so both
        // missing and extra commands fail here.
        EXPECT_EQ(r.Chip().Codes(), k.Codes) << k.Name;
        // The comparison is exact, so one extra info or error line fails the row.
        EXPECT_EQ(r.Messages, k.Messages) << k.Name;
    }
}

// Pause then Resume, then Stop from streaming. Each image triple is compared as a whole against
// what the last OnButton call reported for that button.
TEST(StateMachine, ButtonPicturesFollowTheCaptions)
{
    ControlRig r;
    Reach(r, From::Streaming);
    r.Controller->PauseButtonClick();
    // Faces is read with operator[], so a button whose hook never fired compares as a default Face
    // and fails.
    EXPECT_EQ(r.Faces[TStreamButton::sbPause].Images, (TButtonImages{0, 1, 1}));
    r.Controller->PauseButtonClick();
    EXPECT_EQ(r.Faces[TStreamButton::sbPause].Images, (TButtonImages{3, 4, 4}));
    r.Controller->StartButtonClick();
    EXPECT_EQ(r.Faces[TStreamButton::sbStart].Caption, "Start");
    EXPECT_EQ(r.Faces[TStreamButton::sbStart].Images, (TButtonImages{0, 1, 1}));
}

TEST(StateMachine, StopSwitchesTheStreamingControlsOff)
{
    ControlRig r;
    Reach(r, From::Streaming);
    r.Controller->FEventMode = true;
    // ClearRecords in Reach already reset CaptureStops, so this baseline is normally 0. Taking it
    // keeps the check tied to the stop click alone.
    const int captureStops = r.CaptureStops;
    r.Controller->StartButtonClick();
    // A calibration waiting for the wheel ends with the stream.
    EXPECT_EQ(r.CaptureStops, captureStops + 1);
    // Controls.at throws if the controller never reported a control, so each listed control must
    // have been reported at some point, and its last report must be off.
    for (TStreamControl off :
         {TStreamControl::scCalibrationButton, TStreamControl::scDemoSettingsButton, TStreamControl::scSaveCalibration,
          TStreamControl::scExportHFile, TStreamControl::scSaveSettings, TStreamControl::scApplySettings,
          TStreamControl::scCalculateTableValues, TStreamControl::scApplyTargetsAndBase,
          TStreamControl::scWriteAddress, TStreamControl::scReadAddress, TStreamControl::scDemoLabel,
          TStreamControl::scWheelTimer, TStreamControl::scScopeTimer, TStreamControl::scOpenDemo})
        EXPECT_FALSE(r.Controls.at(off)) << static_cast<int>(off);
    // One OnChipPoweredOff call per stop.
    EXPECT_EQ(r.PoweredOff, 1);
    // Background holds every OnGraphBackground argument since ClearRecords: a single call, with
    // false.
    EXPECT_EQ(r.Background, std::vector<bool>{false});
    // With FCTSetup cleared, the next Start repeats the tool set-up, which the count of 0x01
    // commands below confirms.
    EXPECT_FALSE(r.Controller->FCTSetup);
    // Event mode off at the tool; the caller's loading flag is left as it was.
    EXPECT_TRUE(SameCommand(r.Chip().Commands.back(), {0x1A, 1, 0}));
    EXPECT_FALSE(r.Controller->FLoadingSettings);

    // The next Start sets the tool up again.
    r.ClearRecords();
    r.Controller->StartButtonClick();
    EXPECT_TRUE(r.Controller->FIsStreaming);
    const std::vector<uint8_t> codes = r.Chip().Codes();
    // Exactly one 0x01 command is sent, so the set-up runs once rather than being skipped or
    // repeated.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x01), 1);
}

TEST(Bracket, StopAndRestartResendTheSameListAndDropSixPackets)
{
    ControlRig r;
    r.StartStreaming();
    TStreamingController &c = *r.Controller;
    // Unlike the Stop button, StopStreaming sends only the two stream-stop commands and leaves the
    // chip powered.
    EXPECT_TRUE(c.StopStreaming());
    EXPECT_EQ(r.Chip().Codes(), (std::vector<uint8_t>{0x09, 0x0D}));
    EXPECT_FALSE(r.Rig.List->IsStreaming());

    r.ClearRecords();
    // The restart sends 0x14 with the length bytes 0 and 26, then 0x15 with count 0 followed by
    // the first 26 bytes of the rig's List, which is the list OnGetStreamSetup hands out.
    EXPECT_TRUE(c.RestartStreaming());
    ASSERT_EQ(r.Chip().Commands.size(), 2u);
    EXPECT_TRUE(SameCommand(r.Chip().Commands[0], {0x14, 2, 0, 26}));
    Bytes list{0x15, 0};
    list.insert(list.end(), r.List.begin(), r.List.begin() + 26);
    EXPECT_TRUE(SameCommand(r.Chip().Commands[1], list));
    EXPECT_TRUE(r.Rig.List->IsStreaming());

    // The packet handler drops what follows (six packets for a count of 5).
    EXPECT_TRUE(c.Requests.FStreamingRestart);
    EXPECT_EQ(c.Requests.FStreamingRestartCount, 5);
    // A bracket that succeeds prints nothing.
    EXPECT_TRUE(r.Messages.empty());
}

// Paused counts as nothing to do here as well: both calls return true, no command reaches the
// chip, and no restart request is raised.
TEST(Bracket, NothingToDoWhenNotStreamingOrPaused)
{
    for (From from : {From::Idle, From::Powered, From::Paused}) {
        ControlRig r;
        Reach(r, from);
        EXPECT_TRUE(r.Controller->StopStreaming());
        EXPECT_TRUE(r.Controller->RestartStreaming());
        EXPECT_TRUE(r.Chip().Commands.empty());
        EXPECT_FALSE(r.Controller->Requests.FStreamingRestart);
    }
}

// Sent lists the codes up to and including the failing one, so a failing 0x14 means 0x15 is never
// sent. Error 0x00FE shows as "Invalid Parameter", and only once.
TEST(Bracket, FailuresAreReportedOnceByTheFailingCommand)
{
    struct Case {
        uint8_t Code;
        std::vector<uint8_t> Sent;
    };
    for (const Case &k : {Case{0x14, {0x14}}, Case{0x15, {0x14, 0x15}}}) {
        ControlRig r;
        r.StartStreaming();
        ASSERT_TRUE(r.Controller->StopStreaming());
        r.ClearRecords();
        r.Chip().FailOn(k.Code, 0x00FE);
        EXPECT_FALSE(r.Controller->RestartStreaming());
        EXPECT_EQ(r.Chip().Codes(), k.Sent);
        EXPECT_EQ(r.Messages, std::vector<Line>{Err("Invalid Parameter")});
    }
    // A failing stream stop makes StopStreaming return false, with the one error line for 0x0D01.
    ControlRig r;
    r.StartStreaming();
    r.Chip().FailOn(0x0D, 0x0D01);
    EXPECT_FALSE(r.Controller->StopStreaming());
    EXPECT_EQ(r.Messages, std::vector<Line>{Err("Device not streaming")});
}

// GetVersion while streaming: stop (0x09, 0x0D), read (0x12), then restart (0x14, 0x15). The
// restart also raises the same packet-drop request as RestartStreaming.
TEST(Bracket, ChipAccessBetweenStopAndRestart)
{
    // The version read of a caller is bracketed: stop, read, restart.
    ControlRig r;
    r.StartStreaming();
    EXPECT_TRUE(r.Controller->GetVersion());
    EXPECT_EQ(r.Chip().Codes(), (std::vector<uint8_t>{0x09, 0x0D, 0x12, 0x14, 0x15}));
    EXPECT_TRUE(r.Controller->Requests.FStreamingRestart);
    EXPECT_EQ(r.Controller->Requests.FStreamingRestartCount, 5);
}

// ---- Tool changes -----------------------------------------------------------------------

namespace {

// Points the controller's serial store at an ini file in a temporary directory. It then writes the
// given serials under section CTTool as Prev0, Prev1, and so on, before any tool is selected. Dir
// is a member, so the file is deleted together with the rig.
struct SerialRig : ControlRig {
    explicit SerialRig(int tools, const QStringList &prev = {}) : ControlRig(tools)
    {
        Controller->Serials.SetIniFilePath(Dir.filePath(QStringLiteral("TolvexKVR731.ini")));
        IniFile ini(Controller->Serials.IniFilePath());
        for (int i = 0; i < prev.size(); ++i)
            ini.WriteString(QStringLiteral("CTTool"), QStringLiteral("Prev%1").arg(i), prev[i]);
    }
    QString Prev(int i) const
    {
        return IniFile(Controller->Serials.IniFilePath()).ReadString(QStringLiteral("CTTool"), QStringLiteral("Prev%1").arg(i),
                                                           QStringLiteral("<none>"));
    }
    QTemporaryDir Dir;
};

} // namespace

// The fake tools have serials S1, S2, and so on. Chosen is the device index expected after one
// selection, and WrittenAt is the Prev key expected to hold S1 afterwards. For example, with X1
// and X2 remembered, neither is attached, so tool 0 (S1) is chosen and S1 is appended as Prev2.
// With X9, an empty entry and S2, the empty Prev1 ends the list, S2 is never reached, tool 0 is
// chosen and S1 lands at Prev1.
TEST(ToolChange, RememberedSerialFirstElseToolZero)
{
    struct Case {
        const char *Name;
        int Tools;
        QStringList Prev;
        int Chosen;
        int WrittenAt; // -1: nothing remembered
    };
    const Case cases[] = {
        {"nothing remembered", 2, {}, 0, 0},
        {"second tool remembered", 2, {"S2"}, 1, -1},
        {"first remembered not attached", 2, {"X9", "S2", "S1"}, 1, -1},
        {"stops at an empty key", 2, {"X9", "", "S2"}, 0, 1},
        {"none attached remembered", 1, {"X1", "X2"}, 0, 2},
        {"fifth serial", 1, {"X1", "X2", "X3", "X4"}, 0, 4},
    };
    for (const Case &k : cases) {
        SerialRig r(k.Tools, k.Prev);
        r.SelectTools();
        EXPECT_EQ(r.Rig.Tool->CurrentDeviceIndex(), k.Chosen) << k.Name;
        // The label shows the product string of the chosen fake tool.
        EXPECT_EQ(r.ToolLabel, "LK410") << k.Name;
        EXPECT_FALSE(r.ToolLabelNoDevice) << k.Name;
        EXPECT_TRUE(r.Controller->ControlOn(TStreamControl::scToolSetupButton)) << k.Name;
        // One tool-list refresh per selection, because Attention is false here (compare the two
        // refreshes when it is true).
        EXPECT_EQ(r.ListRefreshes, 1) << k.Name;
        if (k.WrittenAt >= 0) {
            EXPECT_EQ(r.Prev(k.WrittenAt), "S1") << k.Name;
        }
        // The LED of the tool in use goes off first.
        EXPECT_TRUE(SameCommand(r.Chip(0).Commands.at(0), {0xC1, 1, 0})) << k.Name;
    }
}

// After the first selection S1 is stored at Prev4. The second selection leaves the stored list at
// five entries ending in S1, and Prev5 is never written, so that slot is rewritten instead of the
// list growing.
TEST(ToolChange, AFifthSerialIsNeverReadBack)
{
    SerialRig r(1, {"X1", "X2", "X3", "X4"});
    r.SelectTools();
    EXPECT_EQ(r.Prev(4), "S1");
    r.SelectTools();
    EXPECT_EQ(r.Controller->Serials.Serials(), (QStringList{"X1", "X2", "X3", "X4", "S1"}));
    EXPECT_EQ(r.Prev(4), "S1");
    EXPECT_EQ(r.Prev(5), "<none>");
}

// Only S1 is attached at first, so S1 is chosen even though S2 is remembered ahead of it. Plugging
// in S2 triggers a device change that switches to S2 and relabels the tool.
TEST(ToolChange, AnEarlierRememberedToolWinsAtTheNextChange)
{
    SerialRig r(1, {"S2", "S1"});
    r.SelectTools();
    EXPECT_EQ(r.Rig.Tool->SerialNumber(), "S1");
    r.Rig.Hid->Plug(0x2150, 0x0105, QStringLiteral("LK420"), QStringLiteral("S2"));
    EXPECT_EQ(r.Rig.Tool->SerialNumber(), "S2");
    EXPECT_EQ(r.ToolLabel, "LK420");
}

// While streaming, the newly plugged remembered tool does not take over. The next Stop click stops
// the device list of the original tool.
TEST(ToolChange, AStreamingToolKeepsTheCommands)
{
    SerialRig r(1, {"S2", "S1"});
    r.StartStreaming();
    r.Rig.Hid->Plug(0x2150, 0x0105, QStringLiteral("LK420"), QStringLiteral("S2"));
    EXPECT_EQ(r.Rig.Tool->SerialNumber(), "S1");
    EXPECT_TRUE(r.Controller->FIsStreaming);
    r.Controller->StartButtonClick();
    EXPECT_FALSE(r.Rig.List->IsStreaming());
}

// Unplugging the tool in use while streaming or paused produces one disconnect error, clears all
// four state flags, resets the captions, switches the listed controls off, and clears the tool
// list and calibration capture once each.
TEST(ToolChange, RemovedWhileStreamingOrPaused)
{
    for (From from : {From::Streaming, From::Paused}) {
        ControlRig r;
        Reach(r, from);
        r.Rig.Hid->Unplug(r.Rig.Devices[0]);
        const TStreamingController &c = *r.Controller;
        EXPECT_EQ(r.Messages, std::vector<Line>{Err("Streaming device disconnected!")});
        // All four flags must be false; one combined check.
        EXPECT_FALSE(c.FIsStreaming || c.FIsPaused || c.FPowerOn || c.FCTSetup);
        EXPECT_EQ(c.StartCaption(), "Start");
        EXPECT_EQ(c.PauseCaption(), "Pause");
        EXPECT_EQ(c.PowerCaption(), "Power On");
        for (TStreamControl off :
             {TStreamControl::scStartButton, TStreamControl::scPauseButton, TStreamControl::scToolSetupButton,
              TStreamControl::scCalibrationButton, TStreamControl::scSaveCalibration,
              TStreamControl::scDemoSettingsButton, TStreamControl::scCalibrationPanel, TStreamControl::scDemoLabel,
              TStreamControl::scOpenDemo, TStreamControl::scExportHFile, TStreamControl::scSaveSettings,
              TStreamControl::scApplySettings})
            EXPECT_FALSE(r.Controls.at(off)) << static_cast<int>(off);
        EXPECT_EQ(r.ToolLabel, "No device(s) connected");
        EXPECT_TRUE(r.ToolLabelNoDevice);
        EXPECT_EQ(r.ListClears, 1);
        EXPECT_EQ(r.CaptureStops, 1);
    }
}

// With the chip powered but no stream running, the disconnect error line is not printed; only the
// power state and its caption are reset.
TEST(ToolChange, RemovedWhileOnlyPoweredLeavesThePowerButtonOff)
{
    ControlRig r;
    Reach(r, From::Powered);
    r.Rig.Hid->Unplug(r.Rig.Devices[0]);
    EXPECT_TRUE(r.Messages.empty());
    EXPECT_FALSE(r.Controller->FPowerOn);
    EXPECT_FALSE(r.Controller->FCTSetup);
    EXPECT_EQ(r.Controller->PowerCaption(), "Power On");
}

// Two tools: unplugging S1 while it streams moves the controller to S2. Both fake tools report the
// same product label, so it stays "LK410".
TEST(ToolChange, StreamingToolRemovedWhileAnotherStays)
{
    ControlRig r(2);
    Reach(r, From::Streaming);
    ASSERT_EQ(r.Rig.Tool->SerialNumber(), "S1");
    r.Rig.Hid->Unplug(r.Rig.Devices[0]);
    EXPECT_EQ(r.Messages, std::vector<Line>{Err("Streaming device disconnected!")});
    EXPECT_FALSE(r.Controller->FIsStreaming);
    EXPECT_EQ(r.Rig.Tool->SerialNumber(), "S2");
    EXPECT_EQ(r.ToolLabel, "LK410");
    EXPECT_FALSE(r.ToolLabelNoDevice);
    // The next Start sets the remaining tool up from scratch.
    r.ClearRecords();
    r.Controller->StartButtonClick();
    EXPECT_TRUE(r.Controller->FIsStreaming);
    // ClearRecords emptied the record before Start, so index 6 is the seventh command of the full
    // Start sequence: after 0x09, 0x0D, 0x03, 0x13, 0x13 and 0x1A comes the set-up command 0x01.
    EXPECT_EQ(r.Chip(1).Codes().at(6), 0x01);
}

// When OnToolSetupAttention returns true, one selection opens the setup window once and refreshes
// the tool list a second time. A later selection with it returning false does not open the window
// again.
TEST(ToolChange, OutdatedFirmwareShowsTheSetupWindow)
{
    ControlRig r;
    r.Attention = true;
    r.SelectTools();
    EXPECT_EQ(r.SetupShown, 1);
    EXPECT_EQ(r.ListRefreshes, 2);
    r.Attention = false;
    r.SelectTools();
    EXPECT_EQ(r.SetupShown, 1);

    // The firmware check of the setup window gates Start and Pause.
    r.Controller->SetStartPauseEnabled(true);
    EXPECT_TRUE(r.Controls.at(TStreamControl::scStartButton));
    EXPECT_TRUE(r.Controls.at(TStreamControl::scPauseButton));
}
