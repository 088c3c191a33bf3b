// The main window with all its sibling windows, as the program creates them.

#include "app/AppWindows.h"
#include "app/KeyCommands.h"
#include "app/MainUnit.h"
#include "scope/ScopeUnit.h"
#include "app/SettingsUnit.h"
#include "scripting/CopyDataServer.h"
#include "core/IniFile.h"
#include "dialogs/AboutDialogUnit.h"
#include "link/TolvexHIDTool.h"
#include "link/ui/CtSetupUnit.h"
#include "link/ui/SendCommandsUnit.h"
#include "platform/Clock.h"
#include "widgets/ScriptedPrompts.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStringEncoder>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test creates the program's whole set of windows through TAppWindows. MainForm and the other
// window names are read only after that creation.
class MainFormTest : public ::testing::Test {
protected:
    std::unique_ptr<TAppWindows> windows;
    QString iniPath;

    // Creates the windows without activating them, then deletes any INI file at their path, so
    // every test begins as a first start.
    void SetUp() override
    {
        Start(false);
        QFile::remove(iniPath);
    }
    // Creates the windows (as a program start does); activate runs the first activation.
    void Start(bool activate = true)
    {
        windows = std::make_unique<TAppWindows>();
        // Read from the new main window, since SetUp deletes the file at this path.
        iniPath = MainForm->IniFilePath;
        if (activate)
            MainForm->FormActivate();
    }
    // Closes and destroys every window, as the end of the program does.
    void Exit()
    {
        // Closing first lets the close handling write its settings before the windows are
        // destroyed.
        MainForm->close();
        windows.reset();
    }
    void WriteIni(const QByteArray &text)
    {
        // The folder may not exist yet on a first start.
        QDir().mkpath(QFileInfo(iniPath).absolutePath());
        QFile f(iniPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QStringList Messages() const
    {
        QStringList list;
        for (int i = 0; i < MainForm->MessageBox->Count(); ++i)
            list << MainForm->MessageBox->ItemText(i).trimmed();
        return list;
    }
    static void Key(QEvent::Type type, int key, quint32 nativeVirtualKey = 0)
    {
        // Sent to the window handle with the native virtual key, so left and right Shift can be
        // told apart; other keys pass 0.
        QKeyEvent event(type, key, Qt::NoModifier, 0, nativeVirtualKey, 0);
        QCoreApplication::sendEvent(MainForm->windowHandle(), &event);
    }
    static void BothShifts()
    {
        // Both pressed, then released in reverse order: one complete two-Shift gesture.
        Key(QEvent::KeyPress, Qt::Key_Shift, TKeyCommands::KeySymShiftL);
        Key(QEvent::KeyPress, Qt::Key_Shift, TKeyCommands::KeySymShiftR);
        Key(QEvent::KeyRelease, Qt::Key_Shift, TKeyCommands::KeySymShiftR);
        Key(QEvent::KeyRelease, Qt::Key_Shift, TKeyCommands::KeySymShiftL);
    }
};

TEST_F(MainFormTest, FirstStartCreatesFileWithWidthAndDesignDefaults)
{
    const QRect before = MainForm->geometry();
    MainForm->FormActivate();

    const IniFile ini(iniPath);
    // A first start writes only Width under MainForm, and no other section.
    EXPECT_EQ(ini.ReadSections(), QStringList{"MainForm"});
    EXPECT_EQ(ini.ReadSection("MainForm"), QStringList{"Width"});
    EXPECT_TRUE(MainForm->ShowHoverHints1->isChecked());
    EXPECT_TRUE(MainForm->NotifyOnReset1->isChecked());
    EXPECT_TRUE(MainForm->FShowTips);
    EXPECT_FALSE(MainForm->FCHChecks[6]->isChecked());
    EXPECT_FALSE(MainForm->FCHChecks[7]->isChecked());
    EXPECT_TRUE(MainForm->BarAdrEdit1->text().isEmpty());
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(MainForm->geometry(), before);
    MainForm->show();
    EXPECT_EQ(MainForm->centralWidget()->size(), QSize(1266, 696));
    EXPECT_EQ(MainForm->minimumSize(), QSize(400, 400));
    EXPECT_EQ(MainForm->windowTitle(), "Tolvex KVR731 V" + MainForm->FAppVersion + " ");

    EXPECT_EQ(AboutDialog->InfoLabel()->text(), TAboutDialog::InfoText(MainForm->FAppVersion));
    const QRect available = MainForm->screen()->availableGeometry();
    // Centred, give or take the window frame that the platform adds on showing.
    EXPECT_LE((MainForm->frameGeometry().center() - available.center()).manhattanLength(), 4);

    // A second activation must not redo the first-start work.
    MainForm->FormActivate(); // the one-time block does not run again
    EXPECT_EQ(IniFile(iniPath).ReadSection("MainForm"), QStringList{"Width"});
}

TEST_F(MainFormTest, SavedPlacementOffEveryMonitorIsIgnored)
{
    // Left and Top at 20000 lie off every monitor, so the whole placement, size included, is
    // ignored.
    WriteIni("[MainForm]\r\nLeft=20000\r\nTop=20000\r\nWidth=500\r\nHeight=450\r\nHints=0\r\n");
    const QRect before(MainForm->pos(), MainForm->size());
    MainForm->FormActivate();
    EXPECT_EQ(QRect(MainForm->pos(), MainForm->size()), before);
    EXPECT_FALSE(MainForm->ShowHoverHints1->isChecked()); // the rest of the file still applies
}

TEST_F(MainFormTest, SavedPlacementOnAMonitorIsApplied)
{
    WriteIni("[MainForm]\r\nLeft=10\r\nTop=20\r\nWidth=500\r\nHeight=450\r\n");
    MainForm->FormActivate();
    EXPECT_EQ(QRect(MainForm->pos(), MainForm->size()), QRect(10, 20, 500, 450));
}

TEST_F(MainFormTest, BadLeftGivesOneErrorAndAbandonsTheRest)
{
    // "abc" cannot be read as a number. Loading stops there, so every later key, the Debug section
    // included, keeps its default.
    WriteIni("[MainForm]\r\nLeft=abc\r\nTop=0\r\nHints=0\r\nTips=0\r\nNotifyReset=0\r\n[Debug]\r\nBar1=-1\r\nAdr20=3A\r\n");
    const QRect before(MainForm->pos(), MainForm->size());
    MainForm->FormActivate();
    // The second activation must not add a second error message.
    MainForm->FormActivate();
    EXPECT_EQ(Messages(), QStringList{"Error loading saved settings!"});
    EXPECT_EQ(MainForm->MessageBox->ItemType(0), aError);
    EXPECT_EQ(QRect(MainForm->pos(), MainForm->size()), before);
    EXPECT_TRUE(MainForm->ShowHoverHints1->isChecked());
    EXPECT_TRUE(MainForm->FShowTips);
    EXPECT_TRUE(MainForm->NotifyOnReset1->isChecked());
    EXPECT_FALSE(MainForm->FCHChecks[6]->isChecked());
    EXPECT_TRUE(MainForm->BarAdrEdit1->text().isEmpty());
}

TEST_F(MainFormTest, CloseWritesEveryKeyAndNextStartReadsThem)
{
    MainForm->FormActivate();
    MainForm->ShowHoverHints1->setChecked(false);
    MainForm->FShowTips = false;
    MainForm->BarAdrEdit2->setText("7F");
    MainForm->FCHChecks[6]->setChecked(true);
    SettingsForm->SetDebugAddress(3, "1C");
    Exit();

    const IniFile ini(iniPath);
    // Keys appear in the order the close sequence writes them.
    EXPECT_EQ(ini.ReadSection("MainForm"),
              (QStringList{"Width", "Height", "Left", "Top", "State", "Hints", "Tips", "NotifyReset", "Updates", "Updates1"}));
    QStringList debugKeys;
    // Adr0 to Adr21 plus Bar1 and Bar2: 22 + 2 = 24 keys in Debug.
    for (int i = 0; i < 22; ++i)
        debugKeys << QStringLiteral("Adr%1").arg(i);
    debugKeys << "Bar1" << "Bar2";
    EXPECT_EQ(ini.ReadSection("Debug"), debugKeys);
    EXPECT_EQ(ini.ReadString("MainForm", "Hints", ""), "0");
    // True is written as "-1" and false as "0", as the Hints and NotifyReset values show.
    EXPECT_EQ(ini.ReadString("MainForm", "NotifyReset", ""), "-1");
    EXPECT_EQ(ini.ReadString("Debug", "Bar1", ""), "-1");

    Start();
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_FALSE(MainForm->ShowHoverHints1->isChecked());
    EXPECT_FALSE(MainForm->FShowTips);
    EXPECT_EQ(MainForm->BarAdrEdit2->text(), "7F");
    EXPECT_TRUE(MainForm->FCHChecks[6]->isChecked());
    EXPECT_EQ(SettingsForm->DebugAddress(3), "1C");
}

TEST_F(MainFormTest, ResetThenExitDeletesTheFile)
{
    MainForm->FormActivate();
    // Once reset is asked for, the file is gone after exit, even though SendCommands writes its
    // own section on closing.
    MainForm->ResetSettings1->trigger();
    EXPECT_EQ(Messages(), QStringList{"Saved settings will reset on next start-up"});
    SendCommands->show(); // a window that saves its own section on the way out
    SendCommands->FormActivate();
    Exit();
    EXPECT_FALSE(QFile::exists(iniPath));
}

TEST_F(MainFormTest, F3TogglesTheScope)
{
    MainForm->show();
    // F3 is acted on at key release.
    Key(QEvent::KeyRelease, Qt::Key_F3);
    EXPECT_TRUE(ScopeForm->isVisible());
    Key(QEvent::KeyRelease, Qt::Key_F3);
    EXPECT_FALSE(ScopeForm->isVisible());
    ScopeForm->showMinimized();
    Key(QEvent::KeyRelease, Qt::Key_F3); // minimised: shown again, not closed
    EXPECT_TRUE(ScopeForm->isVisible());
    EXPECT_FALSE(ScopeForm->isMinimized());
}

TEST_F(MainFormTest, F1AndF2ClickStartAndPauseOnlyWhenEnabled)
{
    // Start runs for real without a tool: its waits cost nothing and its warning is answered.
    Platform::FakeClock clock;
    // The fake clock and scripted prompts are removed at the end so later tests do not run with
    // them.
    Platform::SetClock(&clock);
    ScriptedPrompts prompts;
    SetPrompts(&prompts);
    MainForm->show();
    int starts = 0, pauses = 0;
    QObject::connect(MainForm->StartButton, &QPushButton::clicked, [&] { ++starts; });
    QObject::connect(MainForm->PauseButton, &QPushButton::clicked, [&] { ++pauses; });
    Key(QEvent::KeyRelease, Qt::Key_F1);
    Key(QEvent::KeyRelease, Qt::Key_F2);
    // Presses on disabled buttons are ignored.
    EXPECT_EQ(starts + pauses, 0);
    MainForm->StartButton->setEnabled(true);
    MainForm->PauseButton->setEnabled(true);
    Key(QEvent::KeyRelease, Qt::Key_F1);
    Key(QEvent::KeyRelease, Qt::Key_F2);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(pauses, 1);
    SetPrompts(nullptr);
    Platform::SetClock(nullptr);
}

TEST_F(MainFormTest, BothShiftKeysToggleEngineeringMode)
{
    MainForm->show();
    BothShifts();
    EXPECT_TRUE(MainForm->EngineeringMode());
    EXPECT_TRUE(CtSetupForm->Engineering());
    EXPECT_TRUE(SettingsForm->isVisible());
    EXPECT_FALSE(MainForm->FCHChecks[7]->isHidden());
    EXPECT_FALSE(MainForm->BarAdrEdit1->isHidden());
    SettingsForm->hide();

    // One Shift and another key, or a held key repeating, change nothing.
    Key(QEvent::KeyPress, Qt::Key_Shift, TKeyCommands::KeySymShiftL);
    // Another key between press and release cancels the gesture.
    Key(QEvent::KeyPress, Qt::Key_A);
    Key(QEvent::KeyRelease, Qt::Key_Shift, TKeyCommands::KeySymShiftL);
    EXPECT_TRUE(MainForm->EngineeringMode());

    BothShifts();
    EXPECT_FALSE(MainForm->EngineeringMode());
    EXPECT_FALSE(CtSetupForm->Engineering());
    EXPECT_TRUE(MainForm->FCHChecks[7]->isHidden());
    EXPECT_TRUE(MainForm->CSLbls[6]->isHidden());
    EXPECT_EQ(Messages(), (QStringList{"Engineering Enabled", "Engineering Disabled"}));
}

TEST_F(MainFormTest, BothShiftKeysWithToolSetupVisibleOnlyToggleCustomFirmwareButton)
{
    MainForm->show();
    CtSetupForm->show();
    // With the tool setup window visible, the gesture only shows or hides that window's custom
    // firmware button and posts no message.
    BothShifts();
    EXPECT_FALSE(CtSetupForm->LoadCustomButton()->isHidden());
    EXPECT_FALSE(MainForm->EngineeringMode());
    BothShifts();
    EXPECT_TRUE(CtSetupForm->LoadCustomButton()->isHidden());
    EXPECT_TRUE(Messages().isEmpty());
}

// Returns the server's first answer byte, or -1 if there is no connection within 1 second or no
// answer within 3.
int Send(const QByteArray &data)
{
    QLocalSocket socket;
    socket.connectToServer(TCopyDataServer::DefaultName());
    if (!socket.waitForConnected(1000))
        return -1;
    socket.write(data);
    socket.flush();
    if (!QTest::qWaitFor([&] { return socket.bytesAvailable() > 0; }, 3000))
        return -1;
    char answer = 0;
    socket.read(&answer, 1);
    // Cast to uchar so an answer above 127 does not come back negative.
    return uchar(answer);
}

TEST_F(MainFormTest, StatusAnswersOneAndCloseAnswersTwoAndCloses)
{
    MainForm->FormActivate();
    MainForm->show();
    // "Status" in single-byte text with its terminating zero: 6 + 1 = 7 bytes.
    EXPECT_EQ(Send(QByteArray("Status\0", 7)), 1);
    QTest::qWait(20);
    EXPECT_TRUE(MainForm->isVisible());

    QStringEncoder utf16(QStringConverter::Utf16LE);
    // "Close" as UTF-16LE with a two-byte zero terminator. The answer 2 arrives before the window
    // finishes closing, hence the wait.
    EXPECT_EQ(Send(QByteArray(utf16.encode(QStringLiteral("Close"))) + QByteArray(2, '\0')), 2);
    EXPECT_TRUE(QTest::qWaitFor([] { return !MainForm->isVisible(); }, 2000));
    EXPECT_TRUE(MainForm->FClosing);
    // All 24 Debug keys are present, which only the full close sequence writes.
    EXPECT_EQ(IniFile(iniPath).ReadSection("Debug").size(), 24); // the close sequence ran
}

TEST_F(MainFormTest, RawLogReceivesSentCommandsOnlyWhileOpen)
{
    TTvxByteArray report{};
    report[1] = 0x5A;
    // OnSendCommands is set only while the raw log window is open.
    EXPECT_FALSE(MainForm->TolvexHidTool1->OnSendCommands); // window never opened: not bound
    MainForm->ShowSendCommandsClick();
    // Fires the callback with byte 0 zero and byte 1 0x5A, giving a line that starts "00 5A 00 ".
    Fire(MainForm->TolvexHidTool1->OnSendCommands, report);
    SendCommands->close();
    EXPECT_FALSE(MainForm->TolvexHidTool1->OnSendCommands);
    ASSERT_EQ(SendCommands->Lines().size(), 1);
    EXPECT_TRUE(SendCommands->Lines()[0].startsWith("00 5A 00 "));
}

TEST_F(MainFormTest, MenuHasEveryItem)
{
    QStringList captions;
    for (QAction *top : MainForm->menuBar()->actions()) {
        captions << top->text();
        if (top->menu())
            for (QAction *a : top->menu()->actions())
                if (!a->isSeparator())
                    captions << a->text();
    }
    // Separators are left out; '&' marks a menu mnemonic and "&&" stands for one literal
    // ampersand.
    EXPECT_EQ(captions, (QStringList{"&File", "Record Session...", "Open Session...", "Export H File", "&Exit", "Settings", "&Options", "Reset application saved settings",
                                     "Show hover hints", "Read all settings from the device", "Show Send Commands",
                                     "Notify on device reset", "&Tools", "Measure SNR...", "&Help", "Hints && Tips", "Check for updates", "About",
                                     "Updates Available"}));
    // Export H File starts disabled, and the hints-and-tips and updates items start hidden.
    EXPECT_FALSE(MainForm->ExportHFile1->isEnabled());
    EXPECT_FALSE(MainForm->HintsTips1->isVisible());
    EXPECT_FALSE(MainForm->UpdatesAvailable1->isVisible());
}

} // namespace
