// Settings files and the header export through the real windows, against the simulated
// tool and chip: the Setup page's buttons and list, the main window's menu item, the
// start-up load and the demo files.

#include "app/ProgramSimTest.h"

#include "settings/ExportHFile.h"
#include "settings/SettingsBottomBar.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFiles.h"
#include "settings/SettingsForm.h"
#include "settings/PairedRow.h"
#include "settings/PxsUIPage.h"
#include "settings/TimingPage.h"
#include "settings/NumberEdit.h"
#include "dialogs/StartupUnit.h"
#include "platform/ProgramFolders.h"

#include <QFileInfo>
#include <QAction>
#include <QComboBox>

namespace {

using ProgramSim::Bytes;

// Command codes that the tests look for at byte 2 of each report the program sends to the tool;
// the cases below classify and count the entries of `sent` by them.
constexpr uint8_t kCommsWrite = 0x0B;
constexpr uint8_t kConfigI2C = 0x0F;
constexpr uint8_t kStopStreaming = 0x0D;
constexpr uint8_t kStreamLength = 0x14;
constexpr uint8_t kStartLongStreaming = 0x15;

// Drives settings files and the header export through the real main and Settings windows, with
// file dialogs and message boxes answered by the scripted prompts and register values checked on
// the simulated chip.
class SettingsFilesWindowTest : public ProgramSim::ProgramSimTest {
protected:
    // Holds the settings files, headers and deliberately missing folders each case creates, apart
    // from the app-state file.
    QTemporaryDir files;

    // Every case starts without an app-state file (no recent files from an earlier case).
    void SetUp() override
    {
        // The base SetUp runs first so the program's environment exists before the app-state file
        // is removed; the folder is then re-created so the program can write the file again later
        // in the case.
        ProgramSimTest::SetUp();
        QFile::remove(AppStateFile());
        QDir().mkpath(QFileInfo(AppStateFile()).absolutePath());
    }
    // Built from XDG_DATA_HOME, so the recent list and the dialog folders of a case live in the
    // test's data folder and not in the user's.
    static QString AppStateFile() { return qEnvironmentVariable("XDG_DATA_HOME") + "/Tolvex/KVR731/TolvexKVR731.ini"; }

    QString FilePath(const QString &name) const { return files.filePath(name); }
    // Starts streaming and lets the start-up read of all settings happen.
    void StartStreaming()
    {
        // The two FormActivate calls make both windows fill their controls, as when the user first
        // shows them, before Start is clicked.
        Open();
        MainForm->FormActivate();
        SettingsForm->FormActivate();
        Click(MainForm->StartButton);
        // 400 ms of simulated time lets the start-up read of all settings finish; the next
        // assertion then proves the windows hold exactly what was read, with nothing pending.
        Run(400);
        ASSERT_TRUE(MainForm->Streaming->FIsStreaming);
        ASSERT_FALSE(SettingsForm->SettingsChanged());
    }
    TSettingsFiles &Files() { return *MainForm->SettingsFiles(); }
    TSetupPage &Page() { return *SettingsForm->SetupPage; }
    // Reads straight from the simulated chip, bypassing the program, so a check sees what really
    // reached the register.
    uint8_t Reg(uint8_t r) { return Tool().Chip().ReadRegister(r); }
    QString StatusLine() const
    {
        QLabel *l = SettingsForm->BottomBar->StatusLabel;
        // A hidden label counts as an empty status line, so a case expecting a particular status
        // also requires the label to be visible.
        return l->isHidden() ? QString() : l->text();
    }
    // A file with the simulated chip's values and a few that differ from them.
    QString WriteFile(const QString &name, const std::function<void(TSettingsFileData &)> &change = {})
    {
        TSettingsFileData d;
        d.DevSetup = {0x08, 0x00, 0x00};
        d.PXSUi = {0x14, 0x20, 0x14, 0x20, 0x14};
        d.SARUi = {0x23, 0x45, 0x10, 0x20, 0x30, 0x14};
        d.Hall = {0x00, 0x13, 0xD0, 0xD0, 0, 0, 0, 0, 0, 0xB4, 0xB4, 0xC0, 0x84, 0x10, 0, 0};
        d.PXSSetup = {0x05, 0x0A, 0x03, 0x60, 0x60, 0x04, 0x00, 0x00, 0x00, 0x00};
        d.RRT = {0x0A, 0x30, 0x08, 0x28, 0x00, 0x20};
        if (change)
            change(d);
        const QString path = FilePath(name);
        EXPECT_TRUE(SettingsFile::Save(path, d));
        return path;
    }
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Replace(const QString &path, const QByteArray &from, const QByteArray &to)
    {
        QByteArray text = Read(path);
        text.replace(from, to);
        Write(path, text);
    }
    // Chooses the file with "..." and applies it with "Apply Settings".
    void ApplyFile(const QString &path)
    {
        // The queued path answers the open dialog that "..." shows; "Apply Settings" is enabled
        // only once a file has been chosen, which the assertion checks.
        prompts.QueueFile(path);
        Click(Page().SettingsFileButton);
        ASSERT_TRUE(Page().LoadSettingsButton->isEnabled());
        // Cleared after the file is chosen and before the load, so `sent` and the message list
        // hold only what "Apply Settings" caused.
        sent.clear();
        MainForm->MessageBox->clear();
        Click(Page().LoadSettingsButton);
        // 100 ms of simulated time for the stop, the block writes and the restart of the stream to
        // reach the tool.
        Run(100);
    }
};

} // namespace

TEST_F(SettingsFilesWindowTest, SaveKeepsTheChipsTimingsTheWindowsEditsAndOtherSections)
{
    StartStreaming();
    const QString path = FilePath("mine.ini");
    // A section the program does not own, written first to show that saving over the file keeps
    // it.
    Write(path, "[Notes]\r\nBoard=EV03\r\n");
    const uint8_t chipNormalRate = Reg(0xD3);
    // The timing edit and the threshold edit are both left unapplied; the saved file then shows
    // which source each block comes from.
    SettingsForm->TimingPage->NormalRate->SetValue(chipNormalRate + 7);  // not applied
    SettingsForm->PxsUIPage->Prox0->SetValue(0x33);                     // not applied either
    ASSERT_TRUE(SettingsForm->SettingsChanged());

    prompts.QueueFile(path);
    Click(Page().SaveSettingsButton);

    const IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Notes", "Board", ""), "EV03");
    EXPECT_EQ(ini.ReadString("IC", "Device", ""), "KVR731");
    // The timing block holds the chip's own rate, not the window's edit of rate + 7, while the
    // PXSUi block below takes the window's unapplied 0x33.
    EXPECT_EQ(ini.ReadString("RRT", "Setting0", ""), QString::asprintf("%02X", chipNormalRate));
    EXPECT_EQ(ini.ReadString("PXSUi", "Setting0", ""), "33");
    EXPECT_EQ(ini.ReadString("Channels", "CH3", ""), "-1");
    // The streaming flags are written as -1 for true, in a section of their own with CRLF line
    // ends, like CH3 in [Channels].
    EXPECT_TRUE(Read(path).contains("\r\n[Streaming]\r\nCS=-1\r\nLT=-1\r\nPT=-1\r\n"));
    const ScriptedPrompts::TRecord &dialog = prompts.Records().back();
    EXPECT_EQ(dialog.Dialog.Filter, "Ini Files (*.ini)|*.ini");
    EXPECT_EQ(dialog.Dialog.FileName, "KVR731");
    EXPECT_EQ(dialog.Dialog.DefaultExt, "ini");
    EXPECT_TRUE(Messages().contains("Settings saved successfully"));
    EXPECT_EQ(StatusLine(), "Settings saved");
    // The new file joins the list, is selected and becomes the one "Apply Settings" applies.
    EXPECT_EQ(SettingsForm->RecentSettingsList, QStringList{path});
    EXPECT_EQ(Page().SettingsFileCombo->currentText(), "mine.ini");
    EXPECT_EQ(Files().FSettingsFile, path);
    EXPECT_TRUE(Page().LoadSettingsButton->isEnabled());
    // The recent list is stored at once in the app-state file as Recent0, without waiting for the
    // program to close.
    EXPECT_EQ(IniFile(MainForm->IniFilePath).ReadString("SettingsForm", "Recent0", ""), path);

    // A cancelled dialog writes nothing and says so.
    Click(Page().SaveSettingsButton);
    EXPECT_EQ(SettingsForm->BottomBar->ErrorLabel->text(), "Canceled");

    // Settings dialogs start where the user saved last, kept in the app-state file; the
    // header export, another kind of file, starts in the documents folder.
    const QString folder = QFileInfo(path).absolutePath();
    EXPECT_EQ(prompts.Records().back().Dialog.InitialDir, folder);
    Click(Page().SettingsFileButton);
    EXPECT_EQ(prompts.Records().back().Request, ScriptedPrompts::TRequest::OpenFile);
    EXPECT_EQ(prompts.Records().back().Dialog.InitialDir, folder);
    // The [FileDialogs] Settings key is where the last settings folder survives between runs; the
    // header export reads a different starting folder.
    EXPECT_EQ(IniFile(MainForm->IniFilePath).ReadString("FileDialogs", "Settings", ""), folder);
    MainForm->ExportHFile1->trigger();
    EXPECT_NE(prompts.Records().back().Dialog.InitialDir, folder);
    EXPECT_FALSE(prompts.Records().back().Dialog.InitialDir.isEmpty()) << "not the working directory";
}

TEST_F(SettingsFilesWindowTest, ASaveThatCannotBeWrittenIsAnErrorAndNotRemembered)
{
    StartStreaming();
    // The folder chosen in the dialog is gone by the time the file is written.
    const QString path = FilePath("gone/mine.ini");
    prompts.QueueFile(path);
    Click(Page().SaveSettingsButton);

    EXPECT_TRUE(Messages().contains("Error saving settings!"));
    EXPECT_FALSE(Messages().contains("Settings saved successfully"));
    // A failed write leaves the same "Canceled" text as a cancelled dialog, and no file and no
    // recent entry are left behind.
    EXPECT_EQ(SettingsForm->BottomBar->ErrorLabel->text(), "Canceled");
    EXPECT_NE(StatusLine(), "Settings saved");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(SettingsForm->RecentSettingsList.isEmpty());
}

TEST_F(SettingsFilesWindowTest, ApplyWritesEveryBlockAndLeavesNothingPending)
{
    StartStreaming();
    // Each change differs from the values the simulated chip starts with, so every register and
    // control checked below proves that its block was actually applied.
    const QString path = WriteFile("load.ini", [](TSettingsFileData &d) {
        d.PXSUi[0] = 0x30;        // prox threshold channel 0
        d.Hall[9] = 0x80;         // sin phase
        d.Hall[10] = 0xDD;        // cos phase
        d.RRT[3] = 0x40;          // mode time
        d.Channels[1] = false;
        d.Channels[4] = false;
        d.LT = false;
        d.Comms = 1;              // "RDY Active High"
    });
    ApplyFile(path);

    EXPECT_TRUE(Messages().contains("Settings loaded successfully"));
    EXPECT_EQ(StatusLine(), "Custom settings loaded");
    EXPECT_EQ(Reg(0x50), 0x30);
    EXPECT_EQ(Reg(0x79), 0x80);
    EXPECT_EQ(Reg(0x7A), 0xDD);
    EXPECT_EQ(Reg(0xD6), 0x40);
    // Bit n of 0xD1 is channel n: 0x2D is 101101 in binary, channels 0, 2, 3 and 5 on and 1 and 4
    // off.
    EXPECT_EQ(Reg(0xD1), 0x2D);  // ACTIVE_CHS without channels 1 and 4
    EXPECT_FALSE(MainForm->FCHChecks[1]->isChecked());
    EXPECT_FALSE(Page().LtaCheck->isChecked());
    EXPECT_FALSE(MainForm->SettingsHost()->StreamSetup().LTAActive);
    // "Comms" only changes the selection: the tool is not configured again.
    EXPECT_EQ(Page().CommsTypeCombo->currentIndex(), 1);
    for (const Bytes &report : sent)
        EXPECT_NE(report[2], kConfigI2C);
    EXPECT_FALSE(SettingsForm->SettingsChanged());
    EXPECT_TRUE(MainForm->Streaming->FIsStreaming);
    EXPECT_TRUE(Tool().IsLongStreaming());
    // The decoder's ATI flag is set by the load, since applying settings triggers an ATI on the
    // chip.
    EXPECT_TRUE(MainForm->Decoder.FSettingsATIMessage);

    // The stream stays stopped through the whole load: one stop before the first write
    // (S), the writes (w), and one restart with the new list after the last (L, R).
    QString order;
    for (const Bytes &report : sent) {
        // Reports other than these four commands map to '\0' and are left out of the sequence.
        const char step = report[2] == kStopStreaming        ? 'S'
                          : report[2] == kStreamLength       ? 'L'
                          : report[2] == kStartLongStreaming ? 'R'
                          : report[2] == kCommsWrite         ? 'w'
                                                             : '\0';
        // A run of register writes collapses into one 'w': S w w w L R gives "SwLR", so the check
        // ignores how many writes the blocks need but not their place in the order.
        if (step && !(step == 'w' && order.endsWith(QLatin1Char('w'))))
            order += QLatin1Char(step);
    }
    EXPECT_EQ(order, "SwLR");
    const TStreamSetup &list = MainForm->SettingsHost()->StreamSetup();
    const auto length = std::find_if(sent.begin(), sent.end(), [](const Bytes &r) { return r[2] == kStreamLength; });
    ASSERT_NE(length, sent.end());
    // The stream length is sent big-endian in bytes 4 and 5: 0x00 then 0x2A would read as 42; with
    // LT off it must equal the new list's length.
    EXPECT_EQ(int((*length)[4] << 8 | (*length)[5]), list.FStreamLength) << "the list without the LTAs";
    EXPECT_EQ(Messages().filter("Device not streaming").size(), 0);
}

TEST_F(SettingsFilesWindowTest, AFileWithoutChannelsEnablesAllSix)
{
    StartStreaming();
    MainForm->FCHChecks[2]->click();  // channel 2 off on the chip
    // 0x3B is 111011 in binary: all six channels except channel 2.
    ASSERT_EQ(Reg(0xD1), 0x3B);
    const QString path = WriteFile("nochannels.ini");
    QByteArray text = Read(path);
    // Removes everything from "[Channels]" up to "[Streaming]", which relies on Save writing the
    // channel section directly before the streaming one.
    const qsizetype from = text.indexOf("[Channels]");
    text.remove(from, text.indexOf("[Streaming]") - from);
    Write(path, text);

    ApplyFile(path);
    EXPECT_TRUE(Messages().contains("Settings loaded successfully"));
    // 0x3F sets all six channel bits, so a file lacking the section turns channel 2 back on.
    EXPECT_EQ(Reg(0xD1), 0x3F);
    for (int n = 0; n < 6; ++n)
        EXPECT_TRUE(MainForm->FCHChecks[n]->isChecked()) << n;
}

TEST_F(SettingsFilesWindowTest, RefusedFilesChangeNothing)
{
    struct Case {
        const char *Name;
        QByteArray From, To;
        QString Message;
        QStringList Dialogs;
    };
    // Each case damages one spot of an otherwise valid file: only the device check shows a dialog,
    // and the parse errors reach only the message list; the texts must match the program's strings
    // exactly.
    const Case cases[] = {
        {"lower-case device", "Device=KVR731", "Device=kvr731", "Invalid settings file selected!",
         {"The selected settings file is invalid or ment for a different device."}},
        {"bad hex in the last register block", "[RRT]\r\nSetting0=0A", "[RRT]\r\nSetting0=0G", "Error loading settings!", {}},
        {"empty register value", "[Hall]\r\nSetting0=00", "[Hall]\r\nSetting0=", "Error loading settings!", {}},
        {"bad boolean in the last section", "PT=0", "PT=maybe", "Error loading settings!", {}},
    };
    StartStreaming();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Spaces become underscores in the file name: "lower-case device" is written as
        // lower-case_device.ini.
        const QString path = WriteFile(QString::fromLatin1(c.Name).replace(' ', '_') + ".ini", [](TSettingsFileData &d) {
            // Three changes that would show if any part of a refused file leaked out: the register
            // at 0x50, channel 0's box and the prox/touch box.
            d.PXSUi[0] = 0x41;
            d.Channels[0] = false;
            d.PT = false;
        });
        Replace(path, c.From, c.To);
        // A snapshot of the window's model, to prove that both the current and the previous PXSUi
        // values are left untouched.
        const TSettingsModel before = SettingsForm->Model();
        // Cleared so that prompts.Messages() holds only this case's dialogs.
        prompts.Clear();
        ApplyFile(path);

        EXPECT_TRUE(Messages().contains(c.Message));
        EXPECT_FALSE(Messages().contains("Settings loaded successfully"));
        EXPECT_EQ(prompts.Messages(), c.Dialogs);
        EXPECT_TRUE(Sent(kCommsWrite).empty());  // nothing reached the chip
        EXPECT_EQ(SettingsForm->Model().FPxsUIValues, before.FPxsUIValues);
        EXPECT_EQ(SettingsForm->Model().FPrevPxsUIValues, before.FPrevPxsUIValues);
        EXPECT_NE(Reg(0x50), 0x41);
        EXPECT_TRUE(MainForm->FCHChecks[0]->isChecked());
        EXPECT_TRUE(Page().ProxTouchCheck->isChecked());
        EXPECT_FALSE(SettingsForm->SettingsChanged());
        EXPECT_NE(StatusLine(), "Custom settings loaded");
        EXPECT_TRUE(Tool().IsLongStreaming());
    }
}

TEST_F(SettingsFilesWindowTest, LoadWithTheChipOffKeepsTheValuesPendingForApply)
{
    StartStreaming();
    const QString path = WriteFile("off.ini", [](TSettingsFileData &d) { d.PXSUi[0] = 0x44; });
    prompts.QueueFile(path);
    Click(Page().SettingsFileButton);
    // With the power off the load may change the windows but must not write to the chip.
    SettingsForm->EngineeringPage->PowerButton->click();  // "Power Off"
    ASSERT_FALSE(MainForm->Streaming->FPowerOn);
    MainForm->MessageBox->clear();

    // LoadCustomSettings reports false here, yet the file's values stay in the window as pending
    // changes, and the status line says so.
    EXPECT_FALSE(Files().LoadCustomSettings());
    EXPECT_TRUE(Messages().contains("Device power is off!"));
    EXPECT_FALSE(Messages().contains("Settings loaded successfully"));
    EXPECT_TRUE(Messages().contains("Settings not written to the device: Apply writes them"));
    EXPECT_EQ(SettingsForm->PxsUIPage->Prox0->Field()->Value(), 0x44);
    EXPECT_TRUE(SettingsForm->SettingsChanged());
    EXPECT_TRUE(SettingsForm->Model().FPxsUISetupChanged);
    EXPECT_EQ(StatusLine(), "Changes not yet applied...");

    // Powered again, Apply writes what the file brought.
    SettingsForm->EngineeringPage->PowerButton->click();
    ASSERT_TRUE(MainForm->Streaming->FPowerOn);
    // After power comes back, Apply alone writes the value the file brought (0x44 to 0x50) and
    // clears the pending state.
    SettingsForm->ApplyButtonClick();
    EXPECT_EQ(Reg(0x50), 0x44);
    EXPECT_FALSE(SettingsForm->SettingsChanged());
}

TEST_F(SettingsFilesWindowTest, RemovingTheMiddleOfThreeRecentFilesSurvivesARestart)
{
    const QString a = WriteFile("a.ini"), b = FilePath("b.ini"), c = WriteFile("c.ini");
    {
        IniFile ini(AppStateFile());
        // The batch groups the three writes; the scope closes before Open so the program reads the
        // finished app-state file.
        IniBatch batch(ini);
        ini.WriteString("SettingsForm", "Recent0", a);
        ini.WriteString("SettingsForm", "Recent1", b);  // missing on disk
        ini.WriteString("SettingsForm", "Recent2", c);
    }
    Open();
    MainForm->FormActivate();
    SettingsForm->FormActivate();
    ASSERT_EQ(Page().SettingsFileCombo->count(), 3);
    // The list is filled at start-up, but no entry is selected until the user chooses one.
    EXPECT_EQ(Page().SettingsFileCombo->currentIndex(), -1);

    prompts.QueueAnswer(TPromptAnswer::Yes);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to behave like a
    // user's choice; the queued Yes answers the question about the missing file.
    Page().SettingsFileCombo->setCurrentIndex(1);
    emit Page().SettingsFileCombo->activated(1);
    EXPECT_EQ(prompts.Messages(),
              QStringList{"The selected file could not be loacated!\n\nDo you want to remove this file from the list?"});
    EXPECT_EQ(Page().SettingsFileCombo->currentIndex(), -1);
    EXPECT_TRUE(Files().FSettingsFile.isEmpty());

    TearDown();
    // Only the base SetUp runs here, not the fixture's own, which would delete the app-state file
    // the restart must read.
    ProgramSimTest::SetUp();  // a restart: the app-state file stays
    Open();
    MainForm->FormActivate();
    SettingsForm->FormActivate();
    EXPECT_EQ(SettingsForm->RecentSettingsList, (QStringList{a, c}));
    EXPECT_EQ(Page().SettingsFileCombo->count(), 2);
    const IniFile ini(MainForm->IniFilePath);
    // With two entries left, the list is saved as Recent0 and Recent1, and the old third key is
    // removed rather than kept.
    EXPECT_FALSE(ini.ValueExists("SettingsForm", "Recent2"));

    // "Clear List" empties it for good.
    prompts.QueueAnswer(TPromptAnswer::Yes);
    Click(Page().ClearRecentButton);
    EXPECT_EQ(Page().SettingsFileCombo->count(), 0);
    EXPECT_FALSE(IniFile(MainForm->IniFilePath).ValueExists("SettingsForm", "Recent0"));
}

TEST_F(SettingsFilesWindowTest, LoadSettingsOnStartUpAppliesTheFileOnceStreamingRuns)
{
    const QString path = WriteFile("startup.ini", [](TSettingsFileData &d) { d.PXSUi[2] = 0x3C; });
    Open();
    SettingsForm->FormActivate();
    prompts.QueueFile(path);
    // Ticking the box with no file chosen opens the file dialog, which the queued path answers,
    // and it shows the start-up note.
    Page().LoadSettingsCheck->setChecked(true);  // no file yet: it asks for one
    EXPECT_EQ(Files().FSettingsFile, path);
    EXPECT_TRUE(SettingsForm->LoadSettings);
    EXPECT_TRUE(StartupForm->NoteLabel()->isVisibleTo(StartupForm));

    Click(MainForm->StartButton);
    Run(400);
    EXPECT_TRUE(Messages().contains("Settings loaded successfully"));
    EXPECT_EQ(Reg(0x52), 0x3C);
    // The file replaces the start-up read, so no "reset to default" message appears once streaming
    // starts.
    EXPECT_FALSE(Messages().contains("Settings reset to default"));  // the file replaces the start-up read
    EXPECT_TRUE(Page().LoadSettingsButton->isEnabled());

    // Unticked, the next start reads the chip instead.
    Page().LoadSettingsCheck->setChecked(false);
    EXPECT_FALSE(SettingsForm->LoadSettings);
    EXPECT_FALSE(StartupForm->NoteLabel()->isVisibleTo(StartupForm));
}

TEST_F(SettingsFilesWindowTest, TheWheelDemoFileComesFromTheDataFolder)
{
    StartStreaming();
    // The demo loader returns 1 here both when it loads the file and, below, when it cannot find
    // it; only the messages and prompts tell the two apart.
    EXPECT_EQ(MainForm->LoadDemoSettings(TSettingsFiles::WheelDemoIndex), 1);
    EXPECT_TRUE(Messages().contains("Settings loaded successfully"));
    EXPECT_EQ(Reg(0x71), 0x93);  // Hall wheel on: AC filter, divider 1/4, full ATI
    EXPECT_EQ(Reg(0x79), 0x7F);
    EXPECT_EQ(Reg(0x7A), 0xDD);
    EXPECT_FALSE(Page().LtaCheck->isChecked());
    EXPECT_TRUE(Page().CountSamplesCheck->isChecked());
    EXPECT_TRUE(Page().ProxTouchCheck->isChecked());
    EXPECT_TRUE(Files().FSettingsFile.isEmpty());  // the demo does not become the chosen file

    // The data folder is pointed at the temporary folder, which holds no demo file, and the
    // variable is unset again at once so later cases use the real one.
    qputenv("KVR731_DATA_DIR", files.path().toUtf8());
    EXPECT_EQ(MainForm->LoadDemoSettings(TSettingsFiles::WheelDemoIndex), 1);
    qunsetenv("KVR731_DATA_DIR");
    EXPECT_EQ(prompts.Messages(),
              QStringList{"Unable to locate the settings file!\n\nPlease try reinstalling this application."});
}

TEST_F(SettingsFilesWindowTest, ExportHFileOffersToApplyThenWritesTheHeader)
{
    StartStreaming();
    EXPECT_TRUE(MainForm->ExportHFile1->isEnabled());
    SettingsForm->PxsUIPage->Prox0->SetValue(0x2A);
    const QString path = FilePath("KVR731_Init.h");
    // The Yes answers the question about unapplied changes, and the file then answers the save
    // dialog, in that order.
    prompts.QueueAnswer(TPromptAnswer::Yes);
    prompts.QueueFile(path);
    MainForm->ExportHFile1->trigger();

    EXPECT_EQ(prompts.Messages(), QStringList{"There are changes not yet applied.\n\nDo you want to apply these changes "
                                              "before exporting the H file?"});
    EXPECT_EQ(Reg(0x50), 0x2A);  // applied first
    const QByteArray header = Read(path);
    EXPECT_TRUE(header.contains("#define PXS_UI_SETTINGS_0\t\t\t\t\t0x2A\r\n"));
    // Only the prefix is matched, as the value of HALL_SETTINGS_15 depends on the chip.
    EXPECT_TRUE(header.contains("#define HALL_SETTINGS_15\t\t\t\t\t0x"));  // the simulated chip is version 1.1
    EXPECT_TRUE(header.contains("CH2_3_HALL_ATI_SETTINGS"));  // Start read the chip's trim value, 6
    EXPECT_TRUE(Messages().contains("H file exported successfully"));
    const ScriptedPrompts::TRecord &dialog = prompts.Records().back();
    EXPECT_EQ(dialog.Dialog.Filter, "h Files|*.h");
    EXPECT_EQ(dialog.Dialog.FileName, "KVR731_Init");

    // A folder that cannot be written.
    prompts.QueueFile(FilePath("missing/KVR731_Init.h"));
    MainForm->ExportHFile1->trigger();
    EXPECT_TRUE(Messages().contains("Error while trying to export H file!"));

    // Stopped, the menu item is off again.
    Click(MainForm->StartButton);
    EXPECT_FALSE(MainForm->ExportHFile1->isEnabled());
    EXPECT_FALSE(Page().SaveSettingsButton->isEnabled());
    EXPECT_FALSE(Page().LoadSettingsButton->isEnabled());
}

// Every shipped demo file is a configuration the window can show as it is: after the load
// the controls pack to exactly the file's register values, and the chip holds them.
TEST_F(SettingsFilesWindowTest, EveryDemoFileIsAConfigurationTheWindowHoldsAsItIs)
{
    StartStreaming();
    for (int index = 0; index < TSettingsFiles::DemoFileCount; ++index) {
        SCOPED_TRACE(TSettingsFiles::DemoFileName(index).toStdString());
        TSettingsFileData file;
        // Each demo file is read directly from the program's data folder, so the window's model
        // and the chip can be compared with the file itself.
        ASSERT_EQ(SettingsFile::Load(QDir(Platform::ProgramDataFolder()).filePath(TSettingsFiles::DemoFileName(index)), file),
                  TSettingsFileResult::sfOk);
        MainForm->MessageBox->clear();
        MainForm->LoadDemoSettings(index);
        ASSERT_TRUE(Messages().contains("Settings loaded successfully"));
        const TSettingsModel &m = SettingsForm->Model();
        EXPECT_EQ(m.FPXSSetupValues, file.PXSSetup);
        EXPECT_EQ(m.FPxsUIValues, file.PXSUi);
        EXPECT_EQ(m.FHallSetValues, file.Hall);
        EXPECT_EQ(m.FDeviceSetValues, file.DevSetup);
        EXPECT_EQ(m.FTimValues, file.RRT);
        for (size_t i = 0; i < file.PXSSetup.size(); ++i)
            EXPECT_EQ(Reg(uint8_t(0x40 + i)), file.PXSSetup[i]) << i;
        for (size_t i = 0; i < file.Hall.size(); ++i)
            EXPECT_EQ(Reg(uint8_t(0x70 + i)), file.Hall[i]) << i;
        for (size_t n = 0; n < file.Channels.size(); ++n)
            EXPECT_EQ((Reg(0xD1) >> n) & 1, file.Channels[n] ? 1 : 0) << n;
        EXPECT_FALSE(SettingsForm->SettingsChanged());
    }
}
