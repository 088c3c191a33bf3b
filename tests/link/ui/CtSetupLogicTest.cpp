/*
 * Tests TCtSetupLogic without widgets, over a CtSetupRig whose fake tools answer version, ID, LED
 * and DFU commands and whose callbacks record labels, prompts, messages and started processes. A
 * table of StatusCase rows checks how a tool and a minimum-version set are judged: status texts
 * and colours, the main window's tool label, the start/pause switch, the outdated and
 * preferred-update flags, and the LED colour sent. Two-tool fixtures check selecting against
 * checking, ID writes and remembered serials. The update fixtures check which updater arguments
 * each path chooses, when an update counts as busy, and how a returning tool with the same serial
 * ends it.
 */
#include "link/ui/CtSetupRig.h"

#include "link/HIDToolsErrorCodes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using L = TCtSetupLogic;

// Turns a QRgb into a QColor so table values compare against the view's colour fields.
QColor Rgb(QRgb v) { return QColor(v); }

// ---- Firmware judgement as the user sees it -------------------------------------------

struct StatusCase {
    // The tool and minimum versions go in, and engineering mode changes only the start/pause
    // outcome. The remaining fields are what the view, the label callback, the flags and the LED
    // command must show.
    const char *what;
    FakeToolDesc tool;
    TMinVer minVer;
    bool engineering;
    QString status;
    QRgb statusText;
    QRgb statusPanel;
    // The main window's tool label.
    QString hint;
    QRgb labelText;
    QRgb labelPanel;
    bool strikeOut;
    // The last value given to OnStartPauseEnabled. It is false for outdated or unsupported tools
    // unless engineering mode is on.
    bool startPause;
    bool outdated;
    // Set only in the rows judged "update recommended".
    bool updatePref;
    bool updateEnabled;
    int led; // wire byte of the LED command after the judgement, -1 for none
};

// Only the plain LK410 minimum is set. The two rows using it show the minimum itself counts as up
// to date: 01.05 passes against 01.05, and 01.04 is outdated.
TMinVer PlainLK410(int32_t v)
{
    TMinVer m;
    m.LK410 = v;
    return m;
}

// Raises LK410N above the shipped 0x0106140B. A tool at the shipped firmware (01.06 build 20) is
// then judged behind, and an update is recommended.
TMinVer NewerLK410()
{
    TMinVer m = ShippedMinVer();
    m.LK410N = 0x0106150C;
    return m;
}

FakeToolDesc Tool(uint16_t pid, uint16_t version, uint8_t build, uint8_t release)
{
    FakeToolDesc t;
    t.Pid = pid;
    t.Version = version;
    t.Build = build;
    t.Release = release;
    return t;
}

// The LK410 family (LK410 and LK410A rows) expects the 410 green, and the RM300 expects plain
// green.
const int Led410Green = WireByte(TLedColor::lc410Green);
const int LedGreen = WireByte(TLedColor::lcGreen);

// A version below the plain minimum (01.05 against 01.06) is outdated even with a higher build.
// Pid 0x0110 is unsupported: its label is struck out, no LED is sent and Update is disabled.
const StatusCase StatusCases[] = {
    {"LK410 at the shipped firmware", Tool(0x0108, 0x0106, 20, 0x0B), ShippedMinVer(), false, L::UpToDateText,
     L::Green, L::LightGreen, "", L::Green, L::LightGrey, false, true, false, false, true, Led410Green},
    {"LK410 one build behind", Tool(0x0108, 0x0106, 19, 0x0B), ShippedMinVer(), false, L::RecommendedText, L::Orange,
     L::LightOrange, "firmware update recommended", L::Orange, L::LightOrange, false, true, false, true, true,
     Led410Green},
    {"LK410 behind a newer updater", Tool(0x0108, 0x0106, 20, 0x0B), NewerLK410(), false, L::RecommendedText,
     L::Orange, L::LightOrange, "firmware update recommended", L::Orange, L::LightOrange, false, true, false, true,
     true, Led410Green},
    {"LK410 below the minimum", Tool(0x0108, 0x0105, 30, 0x0C), ShippedMinVer(), false, L::OutdatedText, L::Red,
     L::StatusLightRed, "Firmware update required", L::Red, L::LabelLightRed, false, false, true, false, true,
     Led410Green},
    {"outdated in engineering mode", Tool(0x0108, 0x0105, 30, 0x0C), ShippedMinVer(), true, L::OutdatedText, L::Red,
     L::StatusLightRed, "Firmware update required", L::Red, L::LabelLightRed, false, true, true, false, true,
     Led410Green},
    {"plain minimum 01.05, tool at 01.05", Tool(0x0108, 0x0105, 0, 0), PlainLK410(0x0105), false, L::UpToDateText,
     L::Green, L::LightGreen, "", L::Green, L::LightGrey, false, true, false, false, true, Led410Green},
    {"plain minimum 01.05, tool at 01.04", Tool(0x0108, 0x0104, 0, 0), PlainLK410(0x0105), false, L::OutdatedText,
     L::Red, L::StatusLightRed, "Firmware update required", L::Red, L::LabelLightRed, false, false, true, false, true,
     Led410Green},
    {"LK410A at its shipped firmware", Tool(0x0107, 0x0100, 1, 0x0B), ShippedMinVer(), false, L::UpToDateText,
     L::Green, L::LightGreen, "", L::Green, L::LightGrey, false, true, false, false, true, Led410Green},
    {"RM300 LED is plain green", Tool(0x0103, 0x0127, 2, 0x0A), ShippedMinVer(), false, L::UpToDateText, L::Green,
     L::LightGreen, "", L::Green, L::LightGrey, false, true, false, false, true, LedGreen},
    {"unsupported tool", Tool(0x0110, 0x0200, 1, 1), ShippedMinVer(), false, L::UnsupportedText, L::Red,
     L::StatusLightRed, "Unsupported device", L::Red, L::LabelLightRed, true, false, false, false, false, -1},
    {"unsupported in engineering mode", Tool(0x0110, 0x0200, 1, 1), ShippedMinVer(), true, L::UnsupportedText, L::Red,
     L::StatusLightRed, "Unsupported device", L::Red, L::LabelLightRed, true, true, false, false, false, -1},
};

TEST(CtSetupStatus, TextsColoursAndToolLabel)
{
    // Each row gets a fresh rig, and the recorders are cleared after Start. That way only the
    // explicit UpdateDetails(0) is judged, and it must emit exactly one label and at most one LED
    // command. OnShowWindow is called only for unsupported rows.
    for (const StatusCase &c : StatusCases) {
        SCOPED_TRACE(c.what);
        CtSetupRig rig;
        rig.Add(c.tool);
        rig.Start(c.minVer);
        // Start judged with engineering off. The UpdateDetails call below judges again with the
        // row's mode.
        rig.Logic->Engineering = c.engineering;
        rig.Labels.clear();
        rig.StartPause.clear();
        rig.Commands.clear();
        rig.ShowWindowCalls = 0;
        rig.Logic->UpdateDetails(0);

        const TCtSetupView &v = rig.Logic->View();
        EXPECT_EQ(v.Status.Text, c.status);
        EXPECT_EQ(v.Status.TextColor, Rgb(c.statusText));
        EXPECT_EQ(v.Status.PanelColor, Rgb(c.statusPanel));
        EXPECT_TRUE(v.UpdatePanelVisible);
        EXPECT_EQ(v.UpdateEnabled, c.updateEnabled);
        ASSERT_EQ(rig.Labels.size(), 1u);
        const TCtLabelStyle &label = rig.Labels.back();
        EXPECT_EQ(label.Text, c.tool.Name);
        EXPECT_EQ(label.Hint, c.hint);
        EXPECT_EQ(label.TextColor, Rgb(c.labelText));
        EXPECT_EQ(label.PanelColor, Rgb(c.labelPanel));
        EXPECT_TRUE(label.Bold);
        EXPECT_EQ(label.StrikeOut, c.strikeOut);
        ASSERT_FALSE(rig.StartPause.empty());
        EXPECT_EQ(rig.StartPause.back(), c.startPause);
        EXPECT_EQ(rig.Logic->FOutdated, c.outdated);
        EXPECT_EQ(rig.Logic->UpdatePref, c.updatePref);
        const auto leds = rig.Sent(0xC1);
        if (c.led < 0) {
            EXPECT_TRUE(leds.empty());
        } else {
            ASSERT_EQ(leds.size(), 1u);
            EXPECT_EQ(leds[0].FirstParam, c.led);
        }
        EXPECT_EQ(rig.ShowWindowCalls, c.status == L::UnsupportedText ? 1 : 0);
    }
}

TEST(CtSetupDetails, FieldsComeFromTheToolAndItsRecord)
{
    CtSetupRig rig;
    // The version reply carries the tool's stored ID, so the view shows 5. Release 11 (0x0B)
    // becomes Beta, and both firmware labels read V01.06 Build 20 Release 0B.
    FakeToolDesc t = Tool(0x0108, 0x0106, 20, 11);
    t.Serial = QStringLiteral("00A7F3");
    t.ID = 5;
    rig.Add(t);
    rig.Start();
    const TCtSetupView &v = rig.Logic->View();
    EXPECT_EQ(v.Items, QStringList({"LK410"}));
    EXPECT_EQ(v.Checked, QList<bool>({true}));
    EXPECT_EQ(v.Selected, 0);
    EXPECT_EQ(v.Name, "LK410");
    EXPECT_EQ(v.Version, "01.06");
    EXPECT_EQ(v.Build, "20");
    EXPECT_EQ(v.Release, "Beta");
    EXPECT_EQ(v.Serial, "00A7F3");
    EXPECT_EQ(v.ID, 5);
    EXPECT_EQ(v.PreferredLabel, "V01.06 Build 20 Release 0B");
    EXPECT_EQ(v.StableLabel, "V01.06 Build 20 Release 0B");
    EXPECT_TRUE(rig.Logic->FLocalPref);
    EXPECT_TRUE(rig.Logic->FSameVersion);
    EXPECT_EQ(rig.Logic->Prod, 0x0108);
    // Showing details must not rewrite the tool's ID.
    EXPECT_TRUE(rig.Sent(0x08).empty());
}

// With FailVersion set, the rig answers code 0x09 with status 0xE and ID 0. The view therefore
// shows zeros, Custom and ID 0 even though the tool's ID is 9. The tool is judged outdated without
// any message.
TEST(CtSetupDetails, FailedVersionQueryShowsZerosAndOutdated)
{
    CtSetupRig rig;
    FakeToolDesc t;
    t.FailVersion = true;
    t.ID = 9;
    rig.Add(t);
    rig.Start();
    const TCtSetupView &v = rig.Logic->View();
    EXPECT_EQ(v.Version, "00.00");
    EXPECT_EQ(v.Build, "0");
    EXPECT_EQ(v.Release, "Custom");
    EXPECT_EQ(v.ID, 0);
    EXPECT_EQ(v.Status.Text, L::OutdatedText);
    EXPECT_TRUE(rig.Logic->FOutdated);
    EXPECT_TRUE(rig.Messages.empty()); // not reported here
}

TEST(CtSetupDetails, MissingUpdaterIsAnErrorShownOnce)
{
    // With installed false, every shown tool gets the red error status and Update is disabled. The
    // UpdaterMissingMessage prompt still appears only once, across Start's build, the explicit
    // UpdateDetails and the click.
    for (const bool engineering : {false, true}) {
        SCOPED_TRACE(engineering);
        CtSetupRig rig;
        rig.Add(FakeToolDesc{});
        rig.Add([] { FakeToolDesc t; t.Serial = QStringLiteral("S2"); t.Name = QStringLiteral("Second"); return t; }());
        rig.Start(ShippedMinVer(), false);
        rig.Logic->Engineering = engineering;
        rig.Logic->UpdateDetails(0);
        rig.Logic->ListClick(1);

        const TCtSetupView &v = rig.Logic->View();
        EXPECT_EQ(v.Status.Text, L::ErrorText);
        EXPECT_EQ(v.Status.TextColor, Rgb(L::Red));
        EXPECT_EQ(v.Status.PanelColor, Rgb(L::StatusLightRed));
        EXPECT_FALSE(v.UpdateEnabled);
        ASSERT_EQ(rig.Prompts.size(), 1u);
        EXPECT_EQ(rig.Prompts[0].first, TCtPrompt::Error);
        EXPECT_EQ(rig.Prompts[0].second, L::UpdaterMissingMessage);
        ASSERT_FALSE(rig.Labels.empty());
        // The error label names the clicked tool, even though the checked tool stays current and
        // no LED is sent.
        EXPECT_EQ(rig.Labels.back(), (TCtLabelStyle{"Second", "Error", Rgb(L::Red), Rgb(L::LabelLightRed), true, false}));
        // Start/pause stays enabled only in engineering mode.
        EXPECT_EQ(rig.StartPause.back(), engineering);
        // The program keeps working with the checked tool.
        EXPECT_EQ(rig.Tool->CurrentDeviceIndex(), 0);
        EXPECT_TRUE(rig.Sent(0xC1).empty());
    }
}

// ---- List, ID and remembered serials -----------------------------------------------

class CtSetupTwoTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sets up LK410 at the shipped firmware (S1, ID 0) and LK410A at 01.00 build 1 (S2, ID 2).
        // Commands and Labels are cleared so tests see only their own traffic.
        First = Rig.Add(Tool(0x0108, 0x0106, 20, 0x0B));
        FakeToolDesc second = Tool(0x0107, 0x0100, 1, 0x0B);
        second.Name = QStringLiteral("LK410A");
        second.Serial = QStringLiteral("S2");
        second.ID = 2;
        Second = Rig.Add(second);
        Rig.Start();
        Rig.Commands.clear();
        Rig.Labels.clear();
    }
    // Filters Rig.Sent by receiving tool, to tell which of the two a command went to.
    std::vector<SentCommand> SentTo(FakeHid::FakeDevice *d, uint8_t code) const
    {
        std::vector<SentCommand> out;
        for (const SentCommand &c : Rig.Sent(code))
            if (c.Device == d)
                out.push_back(c);
        return out;
    }

    CtSetupRig Rig;
    FakeHid::FakeDevice *First = nullptr;
    FakeHid::FakeDevice *Second = nullptr;
};

TEST_F(CtSetupTwoTools, ClickShowsAnotherToolAndKeepsTheCheckedOneCurrent)
{
    // A click only selects. FSelectedItem moves to 1 while FCheckedItem and the current device
    // stay 0, and the second tool receives one 0x09 query.
    Rig.Logic->ListClick(1);
    EXPECT_EQ(Rig.Logic->FSelectedItem, 1);
    EXPECT_EQ(Rig.Logic->FCheckedItem, 0);
    EXPECT_EQ(Rig.Logic->View().Name, "LK410A");
    EXPECT_EQ(Rig.Logic->View().ID, 2);
    EXPECT_EQ(SentTo(Second, 0x09).size(), 1u);
    EXPECT_EQ(Rig.Tool->CurrentDeviceIndex(), 0);
    // Only the checked tool's judgement reaches the main window.
    EXPECT_TRUE(Rig.Labels.empty());
    EXPECT_TRUE(Rig.Logic->FOutdated);
}

TEST_F(CtSetupTwoTools, IdSpinSendsSetCTIDToTheShownTool)
{
    // The ID goes to whichever tool is shown, not the current device.
    Rig.Logic->IdSpinChange(7);
    ASSERT_EQ(SentTo(First, 0x08).size(), 1u);
    EXPECT_EQ(SentTo(First, 0x08)[0].FirstParam, 7);

    Rig.Logic->ListClick(1);
    Rig.Logic->IdSpinChange(12);
    ASSERT_EQ(SentTo(Second, 0x08).size(), 1u);
    EXPECT_EQ(SentTo(Second, 0x08)[0].FirstParam, 12);
    EXPECT_EQ(SentTo(First, 0x08).size(), 1u);
    EXPECT_EQ(Rig.Tool->CurrentDeviceIndex(), 0);
    // Reads 12 back because the rig stores each written ID and returns it in the next version
    // reply.
    Rig.Logic->UpdateDetails(1);
    EXPECT_EQ(Rig.Logic->View().ID, 12);
}

TEST_F(CtSetupTwoTools, IdSpinFailureIsReported)
{
    First->FailWrite = true;
    // A refused write raises one error-flagged message with non-empty text.
    Rig.Logic->IdSpinChange(3);
    ASSERT_EQ(Rig.Messages.size(), 1u);
    EXPECT_TRUE(Rig.Messages[0].second);
    EXPECT_FALSE(Rig.Messages[0].first.isEmpty());
}

TEST_F(CtSetupTwoTools, CheckChoosesTheToolAndRemembersItFirst)
{
    // S1 starts at the front of the remembered serials. Row 1 is selected and then checked, and
    // the commands sent by the check are recorded fresh.
    Rig.Serials.MoveToFront(QStringLiteral("S1"));
    Rig.Logic->ListClick(1);
    Rig.Commands.clear();
    Rig.Logic->ListCheck(1, true);

    ASSERT_FALSE(Rig.Commands.empty());
    EXPECT_EQ(Rig.Commands[0].Device, First); // the old tool's LED goes off first
    EXPECT_EQ(Rig.Commands[0].Code, 0xC1);
    EXPECT_EQ(Rig.Commands[0].FirstParam, WireByte(TLedColor::lcOff));
    EXPECT_EQ(Rig.Logic->View().Checked, QList<bool>({false, true}));
    EXPECT_EQ(Rig.Logic->FCheckedItem, 1);
    EXPECT_EQ(Rig.Tool->CurrentDeviceIndex(), 1);
    // Reloading from the ini file shows that the new order, S2 before S1, was written to disk.
    TRememberedSerials stored(Rig.Serials.IniFilePath());
    stored.Load();
    EXPECT_EQ(stored.Serials(), QStringList({"S2", "S1"}));
    // The main window follows the new choice.
    ASSERT_FALSE(Rig.Labels.empty());
    EXPECT_EQ(Rig.Labels.back().Text, "LK410A");
    EXPECT_EQ(SentTo(Second, 0xC1).back().FirstParam, WireByte(TLedColor::lc410Green));
}

TEST_F(CtSetupTwoTools, ClosingWithNothingCheckedChecksTheChosenToolAgain)
{
    // With nothing checked and row 1 selected, Close checks row 0 again. Row 0 is the tool still
    // current in the component.
    Rig.Logic->ListCheck(0, false);
    EXPECT_EQ(Rig.Logic->View().Checked, QList<bool>({false, false}));
    Rig.Logic->ListClick(1);
    EXPECT_TRUE(Rig.Logic->CloseQuery());
    Rig.Logic->Close();
    EXPECT_EQ(Rig.Logic->View().Checked, QList<bool>({true, false}));
    EXPECT_EQ(Rig.Tool->CurrentDeviceIndex(), 0);
}

TEST_F(CtSetupTwoTools, ClearListEmptiesTheWindow)
{
    // Beyond emptying the view, the checks show that Activated and Close on an empty list send no
    // command at all.
    Rig.Logic->ClearList();
    const TCtSetupView &v = Rig.Logic->View();
    EXPECT_TRUE(v.Items.isEmpty());
    EXPECT_EQ(v.Name, "N/A");
    EXPECT_TRUE(v.Version.isEmpty());
    EXPECT_TRUE(v.Serial.isEmpty());
    EXPECT_FALSE(v.UpdatePanelVisible);
    Rig.Logic->Activated();
    Rig.Logic->Close();
    EXPECT_TRUE(Rig.Commands.empty());
}

// ---- Update paths -------------------------------------------------------------------

class CtSetupUpdate : public ::testing::Test {
protected:
    void Start(const TMinVer &minVer = ShippedMinVer())
    {
        // One LK410 a build behind the shipped firmware (19), so Update is offered. minVer decides
        // which updater path applies.
        Device = Rig.Add(Tool(0x0108, 0x0106, 19, 0x0B));
        Rig.Start(minVer);
        Rig.Commands.clear();
    }
    void Ship(const char *name) const
    {
        // Creates an empty file in ProgramFolder, where the logic looks for shipped firmware. The
        // ASSERT inside this void helper ends only the helper.
        QDir().mkpath(Rig.Logic->ProgramFolder);
        QFile f(Rig.Logic->ProgramFolder + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString Shipped(const char *name) const { return Rig.Logic->ProgramFolder + QLatin1Char('/') + QString::fromLatin1(name); }

    CtSetupRig Rig;
    FakeHid::FakeDevice *Device = nullptr;
};

TEST_F(CtSetupUpdate, NewerUpdaterFirmwareGoesThroughOverride)
{
    // The updater's LK410N is newer than the tool, so Update asks StableQuestion. A yes stops
    // streaming and starts DfuWriter with the single argument Override. The busy update remembers
    // serial S1, and a non-error UpdatingMessage is raised.
    Start(NewerLK410());
    Rig.Answers = {true};
    Rig.Logic->UpdateClick();
    ASSERT_EQ(Rig.Prompts.size(), 1u);
    EXPECT_EQ(Rig.Prompts[0].first, TCtPrompt::YesNo);
    EXPECT_EQ(Rig.Prompts[0].second, L::StableQuestion);
    EXPECT_EQ(Rig.StopStreamingCalls, 1);
    ASSERT_EQ(Rig.Processes.size(), 1u);
    EXPECT_EQ(Rig.Processes[0].first, Rig.UpdaterProgram());
    EXPECT_EQ(Rig.Processes[0].second, QStringList({"Override"}));
    EXPECT_TRUE(Rig.Sent(0xFF).empty()); // the updater brings the tool into DFU itself
    EXPECT_TRUE(Rig.Logic->Updating());
    EXPECT_EQ(Rig.Logic->DeviceSerial(), "S1");
    EXPECT_EQ(Rig.MessageTexts(), std::vector<QString>({L::UpdatingMessage}));
    EXPECT_FALSE(Rig.Messages[0].second);
}

TEST_F(CtSetupUpdate, AnsweringNoStartsNothing)
{
    // Answers is empty, so OnPrompt returns false for both questions. Nothing starts and streaming
    // is not stopped.
    Start(NewerLK410());
    Rig.Logic->UpdateClick();
    Rig.Logic->UpdateStableClick();
    EXPECT_EQ(Rig.Prompts.size(), 2u);
    EXPECT_TRUE(Rig.Processes.empty());
    EXPECT_EQ(Rig.StopStreamingCalls, 0);
    EXPECT_FALSE(Rig.Logic->Updating());
}

// The tag is found as a substring, so the LK410A file also serves the LK410 when it
// comes first.
TEST_F(CtSetupUpdate, ShippedFirmwareFileIsWrittenAfterEnterDFU)
{
    // readme.dfu carries no tool tag. The expected arguments are the full path of the LK410A file
    // followed by Y, and one 0xFF goes to the tool before the writer starts.
    Start();
    Ship("readme.dfu");
    Ship("KVR_LK410A_V0100.dfu");
    Ship("KVR_LK410_V0106.dfu");
    Rig.Answers = {true};
    Rig.Logic->UpdateClick();
    ASSERT_EQ(Rig.Prompts.size(), 1u);
    EXPECT_EQ(Rig.Prompts[0].second, L::StableQuestion);
    ASSERT_EQ(Rig.Sent(0xFF).size(), 1u);
    EXPECT_EQ(Rig.Sent(0xFF)[0].Device, Device);
    ASSERT_EQ(Rig.Processes.size(), 1u);
    EXPECT_EQ(Rig.Processes[0].second, QStringList({Shipped("KVR_LK410A_V0100.dfu"), "Y"}));
    EXPECT_TRUE(Rig.Logic->Updating());
}

TEST_F(CtSetupUpdate, WithoutShippedFileTheSameVersionFallsBackToOverride)
{
    // Only an RM300 file is shipped, so no file matches. With the shipped minimums FSameVersion
    // holds, and the writer falls back to Override without a 0xFF.
    Start();
    Ship("KVR_RM300.dfu");
    Rig.Answers = {true};
    Rig.Logic->UpdateClick();
    ASSERT_EQ(Rig.Processes.size(), 1u);
    EXPECT_EQ(Rig.Processes[0].second, QStringList({"Override"}));
    EXPECT_TRUE(Rig.Sent(0xFF).empty());
}

TEST_F(CtSetupUpdate, WithoutShippedFileAnOlderUpdaterIsNotUsed)
{
    // Lowering LK410N below the shipped value clears FSameVersion, while FLocalPref stays set.
    // With no shipped file, Update then asks nothing and starts nothing.
    TMinVer older = ShippedMinVer();
    older.LK410N = 0x0106100B;
    Start(older);
    EXPECT_TRUE(Rig.Logic->FLocalPref);
    EXPECT_FALSE(Rig.Logic->FSameVersion);
    Rig.Logic->UpdateClick();
    EXPECT_TRUE(Rig.Prompts.empty());
    EXPECT_TRUE(Rig.Processes.empty());
}

TEST_F(CtSetupUpdate, BusyUpdateRefusesAnother)
{
    Start();
    Ship("LK410.dfu");
    Rig.ChosenFile = Shipped("LK410.dfu");
    // The single true answer is used by the first update.
    Rig.Answers = {true};
    Rig.Logic->UpdateClick();
    ASSERT_TRUE(Rig.Logic->Updating());
    Rig.Prompts.clear();
    Rig.Logic->UpdateClick();
    Rig.Logic->UpdateStableClick();
    Rig.Logic->LoadCustomClick();
    // After the prompts are cleared, each of the three buttons only warns with BusyWarning, and no
    // second process starts.
    ASSERT_EQ(Rig.Prompts.size(), 3u);
    for (const auto &p : Rig.Prompts) {
        EXPECT_EQ(p.first, TCtPrompt::Warning);
        EXPECT_EQ(p.second, L::BusyWarning);
    }
    EXPECT_EQ(Rig.Processes.size(), 1u);
}

TEST_F(CtSetupUpdate, UpdaterThatFailsToStartLeavesNoTrace)
{
    Start(NewerLK410());
    // OnStartProcess reports failure. The start is attempted once, but the logic stays idle,
    // raises no message and lets the window close.
    Rig.ProcessStarts = false;
    Rig.Answers = {true};
    Rig.Logic->UpdateClick();
    EXPECT_EQ(Rig.Processes.size(), 1u);
    EXPECT_FALSE(Rig.Logic->Updating());
    EXPECT_TRUE(Rig.Messages.empty());
    EXPECT_TRUE(Rig.Logic->CloseQuery());
}

TEST_F(CtSetupUpdate, CustomFirmwareFile)
{
    Start();
    Rig.ChosenFile = QStringLiteral("/media/usb/fw/LK410 special.dfu");
    // The false answer refuses the first custom question, so nothing runs. The true answer accepts
    // the second one: the prompt names only the file name, one 0xFF is sent, and the writer gets
    // the full path and Y.
    Rig.Answers = {false, true};
    Rig.Logic->LoadCustomClick();
    EXPECT_TRUE(Rig.Processes.empty());
    Rig.Logic->LoadCustomClick();
    ASSERT_EQ(Rig.Prompts.size(), 2u);
    EXPECT_EQ(Rig.Prompts[1].second, L::CustomQuestion + QStringLiteral("LK410 special.dfu"));
    EXPECT_EQ(Rig.Sent(0xFF).size(), 1u);
    ASSERT_EQ(Rig.Processes.size(), 1u);
    EXPECT_EQ(Rig.Processes[0].second, QStringList({"/media/usb/fw/LK410 special.dfu", "Y"}));

    // This second rig leaves ChosenFile empty.
    CtSetupRig other;
    other.Add(FakeToolDesc{});
    other.Start();
    other.Logic->LoadCustomClick(); // the file dialog was cancelled
    EXPECT_TRUE(other.Prompts.empty());
    EXPECT_TRUE(other.Processes.empty());
}

// The update goes to the tool on show, not the checked one.
TEST_F(CtSetupTwoTools, UpdateTargetsTheShownTool)
{
    Rig.ChosenFile = QStringLiteral("/tmp/x.dfu");
    Rig.Answers = {true};
    // Row 1 is shown while row 0 stays checked. The 0xFF reaches only the second tool, and the
    // busy update remembers S2.
    Rig.Logic->ListClick(1);
    Rig.Commands.clear();
    Rig.Logic->LoadCustomClick();
    ASSERT_EQ(SentTo(Second, 0xFF).size(), 1u);
    EXPECT_TRUE(SentTo(First, 0xFF).empty());
    EXPECT_EQ(Rig.Logic->DeviceSerial(), "S2");
}

// ---- The end of an update, seen through device changes --------------------------------

class CtSetupUpdateEnd : public CtSetupUpdate {
protected:
    void SetUp() override
    {
        // Each test starts inside a custom update of the S1 tool. The updating message is cleared
        // so only end messages count.
        Start();
        Rig.ChosenFile = QStringLiteral("/tmp/LK410.dfu");
        Rig.Answers = {true};
        Rig.Logic->LoadCustomClick();
        ASSERT_TRUE(Rig.Logic->Updating());
        Rig.Messages.clear();
    }
    // A tool reappearing at the shipped firmware (build 20) with the given serial.
    FakeToolDesc Returning(const char *serial) const
    {
        FakeToolDesc t = Tool(0x0108, 0x0106, 20, 0x0B);
        t.Serial = QString::fromLatin1(serial);
        return t;
    }
};

TEST_F(CtSetupUpdateEnd, SameSerialReturningCompletesTheUpdate)
{
    // The unplug alone leaves the update busy. It also empties the list, since the rig's change
    // handler calls ClearList when no device remains.
    Rig.Unplug(Device);
    EXPECT_TRUE(Rig.Logic->Updating());
    EXPECT_TRUE(Rig.Logic->View().Items.isEmpty());
    // Only the same serial ends the update. It brings one non-error CompletedMessage and a fresh,
    // up-to-date entry.
    Rig.Plug(Returning("S1"));
    EXPECT_FALSE(Rig.Logic->Updating());
    EXPECT_EQ(Rig.MessageTexts(), std::vector<QString>({L::CompletedMessage}));
    EXPECT_FALSE(Rig.Messages[0].second);
    // The list shows the returned tool with its new firmware.
    EXPECT_EQ(Rig.Logic->View().Items, QStringList({"LK410"}));
    EXPECT_EQ(Rig.Logic->View().Build, "20");
    EXPECT_EQ(Rig.Logic->View().Status.Text, L::UpToDateText);
    EXPECT_TRUE(Rig.Logic->CloseQuery());
}

TEST_F(CtSetupUpdateEnd, OtherChangesBeforeTheToolLeavesAreNotTheEnd)
{
    FakeToolDesc other = Returning("S9");
    other.Name = QStringLiteral("Other");
    // A new tool arriving while the updated one is still attached is not taken as the end.
    Rig.Plug(other);
    EXPECT_TRUE(Rig.Logic->Updating());
    EXPECT_TRUE(Rig.Messages.empty());
}

TEST_F(CtSetupUpdateEnd, DifferentSerialIsNotTheUpdatedTool)
{
    Rig.Unplug(Device);
    // A different serial after the unplug leaves the update busy, so CloseQuery still asks.
    Rig.Plug(Returning("S7"));
    EXPECT_TRUE(Rig.Logic->Updating());
    EXPECT_TRUE(Rig.Messages.empty());
    Rig.Answers = {true};
    EXPECT_FALSE(Rig.Logic->CloseQuery()); // OK waits on
}

TEST_F(CtSetupUpdateEnd, ToolNeverReturning)
{
    Rig.Unplug(Device);
    EXPECT_TRUE(Rig.Logic->Updating());
    EXPECT_TRUE(Rig.Messages.empty());
    Rig.Prompts.clear();
    // The first close question is answered OK and CloseQuery refuses. The second is answered
    // Cancel. Both prompts are the OkCancel CloseQuestion.
    Rig.Answers = {true, false};
    EXPECT_FALSE(Rig.Logic->CloseQuery());
    EXPECT_TRUE(Rig.Logic->CloseQuery()); // Cancel lets the window close
    ASSERT_EQ(Rig.Prompts.size(), 2u);
    EXPECT_EQ(Rig.Prompts[0].first, TCtPrompt::OkCancel);
    EXPECT_EQ(Rig.Prompts[0].second, L::CloseQuestion);
}

TEST_F(CtSetupUpdateEnd, ReturningToolBesideAnotherBecomesCurrent)
{
    FakeToolDesc other = Returning("S9");
    other.Name = QStringLiteral("Other");
    // The other tool arrives first and is made current. When S1 comes back as the second entry,
    // ending the update makes it current and checked, and it is shown.
    Rig.Unplug(Device);
    Rig.Plug(other);
    Rig.Tool->SetCurrentDevice(0);
    Rig.Plug(Returning("S1"));
    EXPECT_FALSE(Rig.Logic->Updating());
    EXPECT_EQ(Rig.Tool->CurrentDeviceIndex(), 1);
    EXPECT_EQ(Rig.Logic->FCheckedItem, 1);
    EXPECT_EQ(Rig.Logic->View().Serial, "S1");
}

} // namespace
