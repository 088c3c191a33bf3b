// The update dialog and the main window's side of it, driven by real checks and
// downloads against a loopback server, with prompts answered from a script and the
// launcher progress recorded.

#include "UpdateFixture.h"
#include "update/UpdateItem.h"
#include "update/WebUpdaterUnit.h"
#include "update/WebUpdates.h"
#include "widgets/ScriptedPrompts.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

namespace {

using Platform::TTaskbarState;

struct FakeTaskbar final : Platform::ITaskbarProgress {
    TTaskbarState State = TTaskbarState::NoProgress;
    quint64 Value = 0;
    void SetProgressState(TTaskbarState s) override { State = s; }
    // Keeps the last state and a whole percentage; a zero total gives 0 instead of dividing by
    // zero, and done 1 of total 4 gives 25.
    void SetProgressValue(quint64 done, quint64 total) override { Value = total ? done * 100 / total : 0; }
};

class UpdateDialog : public UpdateFixture {
protected:
    ScriptedPrompts Prompts;
    TWebUpdaterDialog Dialog;
    // Non-owning: the FakeTaskbar is owned by Updates once moved in, so this pointer is only valid
    // while Updates lives.
    FakeTaskbar *Taskbar = nullptr;
    std::unique_ptr<TWebUpdates> Updates;
    bool MenuEntry = false;
    QStringList Messages;
    QStringList Installed;
    bool ClosedMain = false;

    void SetUp() override
    {
        UpdateFixture::SetUp();
        SetPrompts(&Prompts);
        auto taskbar = std::make_unique<FakeTaskbar>();
        Taskbar = taskbar.get();
        // Dialog is declared before Updates, so it is built first and destroyed last.
        Updates = std::make_unique<TWebUpdates>(Dialog, std::move(taskbar));
        // The callbacks record into test members instead of acting on a main window, and
        // RunInstaller reports success without launching anything.
        Updates->OnUpdatesAvailable = [this](bool on) { MenuEntry = on; };
        Updates->OnInfo = [this](const QString &t) { Messages << "info: " + t; };
        Updates->OnError = [this](const QString &t) { Messages << "error: " + t; };
        Updates->OnCloseMain = [this] { ClosedMain = true; };
        Updates->RunInstaller = [this](const QString &f) {
            Installed << f;
            return true;
        };
        Dialog.ShowInFolder = [this](const QString &f) { Messages << "folder: " + f; };
    }
    void TearDown() override
    {
        // Resetting Updates first ends the updater while the prompts and the fixture's server
        // still exist.
        Updates.reset();
        SetPrompts(nullptr);
        UpdateFixture::TearDown();
    }

    TUpdaterClass &Updater() { return *Updates->WebUpdater; }
    // A check counts as finished when the updater's ThreadID is back to 0; after two minutes the
    // wait gives up and returns false.
    bool WaitCheck() { return QTest::qWaitFor([&] { return Updater().ThreadID == 0; }, 120000); }
    // The automatic check of the first activation.
    void AutomaticCheck()
    {
        Updates->Start("V1.0.0.0", LocalDataPath);
        // ASSERT_TRUE here only returns from this helper, so the calling test keeps running after
        // a timed-out check; the failure is still recorded.
        ASSERT_TRUE(WaitCheck());
    }
    void ManualCheck()
    {
        Updates->CheckForUpdates();
        ASSERT_TRUE(WaitCheck());
    }
    std::vector<TUpdateItemClass *> Rows() { return Updater().Items(); }
    // Linear search by registry name; returns nullptr when no row matches.
    TUpdateItemClass *Row(const QString &RegName)
    {
        for (TUpdateItemClass *row : Rows())
            if (row->FRegName == RegName)
                return row;
        return nullptr;
    }
    bool WaitIdle(TUpdateItemClass *row)
    {
        // A row is idle once its WebThread pointer is empty again.
        return QTest::qWaitFor([&] { return !row->WebThread; }, 120000);
    }
    // This program and the updater, both with newer versions on the server.
    void TwoUpdates(const QByteArray &OwnArchive = "/k.zip", const QString &OwnMd5 = QString())
    {
        // Both installed versions are older than the listed ones, so both records are offered; the
        // own record carries a description whose '#10' is shown as a line break in RowMenu.
        UpdateFixture::Installed("Tolvex_KVR731", "V1.0.2.18");
        UpdateFixture::Installed("Tolvex_DfuWriter", "V1.0.0.0");
        Server.Set(ListPath(), {200, List({Record("Tolvex_KVR731", "Tolvex KVR731", "V1.0.3.0", Url(OwnArchive), OwnMd5,
                                                  "First line#10Second line"),
                                           Record("Tolvex_DfuWriter", "Tolvex DfuWriter", "V2.0.0.0", Url("/d.zip"))})});
    }
};

TEST_F(UpdateDialog, AutomaticCheckShowsDialogByOptions)
{
    // Each case gives the expected dialog visibility after the automatic check for the two start
    // options; the other program has an update in every case, so the menu entry is expected each
    // time.
    const struct {
        const char *name;
        bool ownUpdate, dontShow, onlyMain, shown;
    } cases[] = {
        {"only another program, only-main ticked", false, false, true, false},
        {"only another program, only-main clear", false, false, false, true},
        {"own update, only-main ticked", true, false, true, true},
        {"own update, don't show ticked", true, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh TWebUpdates per case keeps no state from the previous case; the shared Dialog is
        // hidden again instead.
        Updates.reset();
        Dialog.hide();
        Updates = std::make_unique<TWebUpdates>(Dialog, std::make_unique<FakeTaskbar>());
        Updates->OnUpdatesAvailable = [this](bool on) { MenuEntry = on; };
        MenuEntry = false;
        UpdateFixture::Installed("Tolvex_KVR731", c.ownUpdate ? "V1.0.2.18" : "V1.0.3.0");
        UpdateFixture::Installed("Tolvex_DfuWriter", "V1.0.0.0");
        Server.Set(ListPath(), {200, List({Record("Tolvex_KVR731", "Tolvex KVR731", "V1.0.3.0", Url("/k.zip")),
                                           Record("Tolvex_DfuWriter", "Tolvex DfuWriter", "V2.0.0.0", Url("/d.zip"))})});
        Dialog.DontShowCheck->setChecked(c.dontShow);
        Dialog.OnlyMainCheck->setChecked(c.onlyMain);
        AutomaticCheck();
        EXPECT_EQ(Dialog.isVisible(), c.shown);
        EXPECT_TRUE(MenuEntry);
        EXPECT_EQ(Rows().size(), c.ownUpdate ? 2u : 1u);
        EXPECT_TRUE(Prompts.Messages().isEmpty());
    }
}

TEST_F(UpdateDialog, AutomaticCheckWithNothingShowsNothing)
{
    // The installed version equals the listed one, so nothing is offered: no dialog, no menu entry
    // and no prompt.
    UpdateFixture::Installed("Tolvex_KVR731", "V1.0.3.0");
    Server.Set(ListPath(), {200, List({Record("Tolvex_KVR731", "Tolvex KVR731", "V1.0.3.0", Url("/k.zip"))})});
    AutomaticCheck();
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_FALSE(MenuEntry);
    EXPECT_TRUE(Prompts.Messages().isEmpty());
}

TEST_F(UpdateDialog, ManualCheckTellsTheOutcome)
{
    UpdateFixture::Installed("Tolvex_KVR731", "V1.0.3.0");
    Server.Set(ListPath(), {200, List({Record("Tolvex_KVR731", "Tolvex KVR731", "V1.0.3.0", Url("/k.zip"))})});
    AutomaticCheck();
    // Unlike the automatic check, a manual check with nothing new shows the dialog and tells the
    // user.
    ManualCheck();
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_EQ(Prompts.Messages(),
              QStringList{"You are running the latest version(s) of Tolvex software available on the internet."});
    EXPECT_FALSE(Updater().Error);

    // The server goes away: a warning, and the launcher shows the error until the dialog closes.
    Prompts.Clear();
    // Closing the server makes the next list request fail to connect.
    Server.close();
    ManualCheck();
    EXPECT_EQ(Prompts.Messages(),
              QStringList{"Oops! Something went wrong while trying to check for updates on the internet..."});
    EXPECT_TRUE(Updater().Error);
    EXPECT_EQ(Taskbar->State, TTaskbarState::Error);
    // The error state is shown with a full bar, value 100.
    EXPECT_EQ(Taskbar->Value, 100u);
    // In these tests TaskBarState 4 goes with the error state, 2 with normal progress, 1 with the
    // busy state and 0 with no progress.
    EXPECT_EQ(Updates->TaskBarState, 4);
    // Closing the dialog puts the launcher back to no progress.
    Dialog.close();
    EXPECT_EQ(Taskbar->State, TTaskbarState::NoProgress);
    EXPECT_EQ(Updates->TaskBarState, 0);
}

TEST_F(UpdateDialog, RowsThroughTheirStates)
{
    TwoUpdates();
    const QByteArray installer = "deb payload";
    // Each archive holds one installer; its name must match the installer path checked after the
    // download.
    Server.Set("/k.zip", {200, Archive({{"kvr731_1.0.3.0_amd64.deb", installer}})});
    Server.Set("/d.zip", {200, Archive({{"dfuwriter.run", "#!/bin/sh\n"}})});
    AutomaticCheck();
    ASSERT_EQ(Rows().size(), 2u);
    TUpdateItemClass *own = Row("Tolvex_KVR731");
    TUpdateItemClass *dfu = Row("Tolvex_DfuWriter");
    ASSERT_TRUE(own && dfu);
    // Layout and captions of download rows.
    EXPECT_EQ(own->geometry(), QRect(3, 41, 637, 35));
    EXPECT_EQ(dfu->geometry(), QRect(3, 79, 637, 35));
    EXPECT_EQ(own->ItemLabel->text(), "Tolvex KVR731 V1.0.3.0");
    EXPECT_EQ(own->ItemButton->text(), "Download");
    EXPECT_EQ(own->Background(), QColor(Qt::white));
    EXPECT_EQ(own->ItemProgressBar->value(), 0);
    EXPECT_TRUE(own->FMainGui);
    EXPECT_TRUE(Dialog.DownloadAllButton->isEnabled());

    // Download all starts every row at once and stays disabled afterwards.
    Dialog.DownloadAllButton->click();
    EXPECT_EQ(own->ItemButton->text(), "Cancel");
    EXPECT_EQ(dfu->ItemButton->text(), "Cancel");
    EXPECT_FALSE(Dialog.DownloadAllButton->isEnabled());
    // Both downloads run in workers; wait for each WebThread to clear before checking the results.
    ASSERT_TRUE(WaitIdle(own) && WaitIdle(dfu));

    // Downloaded: install-only, light green, remembered in updates.ini.
    const QString ownInstaller = LocalDataPath + "Updates/Tolvex_KVR731/kvr731_1.0.3.0_amd64.deb";
    EXPECT_EQ(own->ItemButton->text(), "Install");
    EXPECT_EQ(own->Background(), QColor(0xC4, 0xFF, 0xC4));
    EXPECT_TRUE(own->FInstallOnly);
    EXPECT_EQ(own->FLink, ownInstaller);
    EXPECT_EQ(own->Record().LocalLink, ownInstaller);
    // updates.ini keeps version and installer path per registry name; the tests that use
    // Downloaded rely on such entries to get an Install row without a download.
    const IniFile ini(LocalDataPath + "Updates/updates.ini");
    EXPECT_EQ(ini.ReadString("Version", "Tolvex_KVR731", ""), "V1.0.3.0");
    EXPECT_EQ(ini.ReadString("Path", "Tolvex_KVR731", ""), ownInstaller);
    EXPECT_FALSE(Dialog.DownloadAllButton->isEnabled());
    EXPECT_TRUE(Prompts.Messages().isEmpty());

    // Another program's installer: asked with OK/Cancel, then the row is completed.
    Prompts.QueueAnswer(TPromptAnswer::Ok);
    dfu->ItemButton->click();
    EXPECT_EQ(Prompts.Messages().last(),
              "Please make sure the Tolvex DfuWriter is not running before you continue.\n\nClick 'Ok' to continue.");
    EXPECT_EQ(Installed, QStringList{LocalDataPath + "Updates/Tolvex_DfuWriter/dfuwriter.run"});
    EXPECT_EQ(dfu->ItemButton->text(), "Completed");
    EXPECT_FALSE(dfu->ItemButton->isEnabled());
    EXPECT_EQ(dfu->Background(), QColor(0xE2, 0xE2, 0xE2));
    EXPECT_EQ(Messages, QStringList{"info: Running update..."});
    // Installing another program does not close this one; only the own installer below sets
    // ClosedMain.
    EXPECT_FALSE(ClosedMain);
    EXPECT_TRUE(MenuEntry); // this program's row is still pending

    // This program's own installer: Yes/No; No keeps everything as it was.
    Prompts.QueueAnswer(TPromptAnswer::No);
    own->ItemButton->click();
    EXPECT_EQ(Prompts.Messages().last(),
              "Update\n\nThis process will close to install the update.\n\nDo you want to install the update now?");
    EXPECT_EQ(own->ItemButton->text(), "Install");
    Prompts.QueueAnswer(TPromptAnswer::Yes);
    own->ItemButton->click();
    EXPECT_EQ(Installed.last(), ownInstaller);
    EXPECT_TRUE(ClosedMain);
    // With the own row installed nothing is pending any more, so the menu entry goes off.
    EXPECT_FALSE(MenuEntry);
}

TEST_F(UpdateDialog, InstallerThatDoesNotStart)
{
    UpdateFixture::Installed("Tolvex_DfuWriter", "V1.0.0.0");
    // A remembered download makes the row install-only at full progress from the start; its path
    // points nowhere.
    Downloaded("Tolvex_DfuWriter", "V2.0.0.0", "/gone/dfuwriter.run");
    Server.Set(ListPath(), {200, List({Record("Tolvex_KVR731", "Tolvex KVR731", "V1.0.3.0", Url("/k.zip")),
                                       Record("Tolvex_DfuWriter", "Tolvex DfuWriter", "V2.0.0.0", Url("/d.zip"))})});
    Dialog.OnlyMainCheck->setChecked(false);
    AutomaticCheck();
    TUpdateItemClass *dfu = Row("Tolvex_DfuWriter");
    ASSERT_TRUE(dfu);
    EXPECT_EQ(dfu->ItemButton->text(), "Install");
    EXPECT_EQ(dfu->ItemProgressBar->value(), 100);
    EXPECT_EQ(dfu->ItemLabel->text(), "Tolvex DfuWriter V2.0.0.0");
    // When RunInstaller reports failure, an error prompt follows and the row stays on Install so
    // it can be tried again.
    Updates->RunInstaller = [](const QString &) { return false; };
    Prompts.QueueAnswer(TPromptAnswer::Ok);
    dfu->ItemButton->click();
    EXPECT_EQ(Prompts.Messages().last(), "Error opening the update file!");
    EXPECT_EQ(dfu->ItemButton->text(), "Install");
}

TEST_F(UpdateDialog, CancelReturnsToDownloadWithoutBox)
{
    TwoUpdates();
    // Positional Route: status 200, not chunked, stalled; the client gets 50000 of 100000 bytes
    // and waits, so progress reaches 50 and stays there.
    Server.Set("/k.zip", {200, QByteArray(100000, 'k'), false, true});
    AutomaticCheck();
    TUpdateItemClass *own = Row("Tolvex_KVR731");
    own->ItemButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return own->ItemProgress >= 50; }, 120000));
    EXPECT_EQ(Taskbar->State, TTaskbarState::Normal);
    // A second click on the same button cancels; FDownloading and the bar reset at once, before
    // the worker has ended.
    own->ItemButton->click(); // "Cancel"
    EXPECT_FALSE(own->FDownloading);
    EXPECT_EQ(own->ItemProgressBar->value(), 0);
    // The stalled response is never released, so the row becomes idle through the cancel alone;
    // the server aborts the socket when it is destroyed.
    ASSERT_TRUE(WaitIdle(own));
    EXPECT_EQ(own->ItemButton->text(), "Download");
    EXPECT_TRUE(own->ItemButton->isEnabled());
    EXPECT_FALSE(own->ItemError);
    // A cancel is not an error: no prompt, no message and no error flag.
    EXPECT_TRUE(Prompts.Messages().isEmpty());
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(UpdateDialog, CancelWhileUnpackingIsACancel)
{
    // The slow substitute is named through KVR731_7ZA, so unpacking hangs until it is cancelled;
    // the fixture clears the variable again in TearDown.
    qputenv("KVR731_7ZA", SlowSevenZip().toUtf8());
    TwoUpdates();
    // The archive content does not matter, since the substitute never reads it.
    Server.Set("/k.zip", {200, "an archive"});
    AutomaticCheck();
    TUpdateItemClass *own = Row("Tolvex_KVR731");
    own->ItemButton->click();
    // The mark appears only once the script runs, which shows that the download is over and
    // unpacking has begun.
    ASSERT_TRUE(WaitUnpacking());
    own->ItemButton->click(); // "Cancel"
    ASSERT_TRUE(WaitIdle(own));
    EXPECT_EQ(own->ItemButton->text(), "Download");
    EXPECT_TRUE(own->ItemButton->isEnabled());
    EXPECT_FALSE(own->ItemError);
    // Back to a plain download row: neither the install-only green nor the error red.
    EXPECT_EQ(own->Background(), QColor(Qt::white));
    EXPECT_TRUE(Prompts.Messages().isEmpty());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    EXPECT_NE(Taskbar->State, TTaskbarState::Error);
    // The next manual check is a check.
    const qsizetype asked = Server.Requests.count(ListPath());
    ManualCheck();
    EXPECT_EQ(Server.Requests.count(ListPath()), asked + 1);
}

// A download link in plain http to another host: the installer would come in clear and be
// run, so the row refuses it before any request.
TEST_F(UpdateDialog, PlainHttpDownloadIsRefused)
{
    const QString far = QStringLiteral("http://updates.tolvex.example/k.zip");
    const QString refusal = QStringLiteral("Download refused: ") + far + QStringLiteral(" is not an https address");
    UpdateFixture::Installed("Tolvex_KVR731", "V1.0.2.18");
    Server.Set(ListPath(), {200, List({Record("Tolvex_KVR731", "Tolvex KVR731", "V1.0.3.0", far)})});
    AutomaticCheck();
    TUpdateItemClass *own = Row("Tolvex_KVR731");
    ASSERT_NE(own, nullptr);
    own->ItemButton->click();
    // Refused before any worker starts: no WebThread and no download flag.
    EXPECT_FALSE(own->WebThread);
    EXPECT_FALSE(own->FDownloading);
    EXPECT_TRUE(own->ItemError);
    // Same error red as a failed checksum; the button stays on Download so the user can try again.
    EXPECT_EQ(own->Background(), QColor(0xFF, 0x7D, 0x7D));
    EXPECT_EQ(own->ItemButton->text(), "Download");
    EXPECT_TRUE(own->ItemButton->isEnabled());
    EXPECT_EQ(own->ItemProgressBar->text(), "Download refused");
    EXPECT_EQ(own->toolTip(), refusal);
    EXPECT_EQ(Messages, QStringList{"error: " + refusal});
    EXPECT_TRUE(Prompts.Messages().isEmpty());
    EXPECT_EQ(Taskbar->State, TTaskbarState::Error);
    // The server saw only the list request, so no download was attempted.
    EXPECT_EQ(Server.Requests, QList<QByteArray>{ListPath()});
    // Not even the Updates folder was created.
    EXPECT_FALSE(QFileInfo::exists(LocalDataPath + QStringLiteral("Updates")));
}

TEST_F(UpdateDialog, TwoDownloadsAverageOnTheLauncher)
{
    TwoUpdates();
    AutomaticCheck();
    ASSERT_EQ(Rows().size(), 2u);
    // Progress is set on the rows directly instead of downloading, to test the averaging alone:
    // (20 + 60) / 2 = 40.
    Rows()[0]->FDownloading = true;
    Rows()[0]->ItemProgress = 20;
    Rows()[1]->FDownloading = true;
    Rows()[1]->ItemProgress = 60;
    Updates->UpdatesItemsProgess();
    EXPECT_EQ(Taskbar->State, TTaskbarState::Normal);
    EXPECT_EQ(Taskbar->Value, 40u);
    EXPECT_EQ(Updates->TaskBarState, 2);
    // A row in error wins over the downloads before it.
    Rows()[1]->FDownloading = false;
    Rows()[1]->ItemError = true;
    Updates->UpdatesItemsProgess();
    EXPECT_EQ(Taskbar->State, TTaskbarState::Error);
}

TEST_F(UpdateDialog, InstallOnlyRowsOnTheLauncher)
{
    UpdateFixture::Installed("Tolvex_DfuWriter", "V1.0.0.0");
    Downloaded("Tolvex_DfuWriter", "V2.0.0.0", "/x/dfuwriter.run");
    Server.Set(ListPath(), {200, List({Record("Tolvex_KVR731", "Tolvex KVR731", "V1.0.3.0", Url("/k.zip")),
                                       Record("Tolvex_DfuWriter", "Tolvex DfuWriter", "V2.0.0.0", Url("/d.zip"))})});
    // Only another program's installer is waiting and only this program's updates are
    // wanted at start: the launcher stays quiet.
    AutomaticCheck();
    // OnlyMainCheck starts ticked, as StartupOptionsExcludeEachOther checks, so a waiting
    // installer of another program alone keeps the dialog hidden.
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(Taskbar->State, TTaskbarState::NoProgress);
    EXPECT_FALSE(Updates->DownloadCompleteTimer->isActive());

    // Wanted: a moment of busy launcher, then (what the timer does) a full bar.
    Updates.reset();
    auto *taskbar = new FakeTaskbar;
    Updates = std::make_unique<TWebUpdates>(Dialog, std::unique_ptr<Platform::ITaskbarProgress>(taskbar));
    Dialog.OnlyMainCheck->setChecked(false);
    AutomaticCheck();
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_EQ(taskbar->State, TTaskbarState::Indeterminate);
    EXPECT_EQ(Updates->TaskBarState, 1);
    EXPECT_TRUE(Updates->DownloadCompleteTimer->isActive());
    // Calling UpdatesItemsProgess by hand does what the timer would do: the install-only row
    // counts as full, 100.
    Updates->UpdatesItemsProgess();
    EXPECT_EQ(taskbar->State, TTaskbarState::Normal);
    EXPECT_EQ(taskbar->Value, 100u);
    // Closing the dialog also stops the timer and clears the launcher.
    Dialog.close();
    EXPECT_EQ(taskbar->State, TTaskbarState::NoProgress);
    EXPECT_FALSE(Updates->DownloadCompleteTimer->isActive());
}

TEST_F(UpdateDialog, OwnInstallWaitsForOtherDownloads)
{
    UpdateFixture::Installed("Tolvex_KVR731", "V1.0.2.18");
    UpdateFixture::Installed("Tolvex_DfuWriter", "V1.0.0.0");
    // A remembered own installer makes the own row install-only at once, while the other row's
    // download stalls halfway and stays busy.
    Downloaded("Tolvex_KVR731", "V1.0.3.0", Root.filePath("kvr731.deb"));
    Server.Set(ListPath(), {200, List({Record("Tolvex_KVR731", "Tolvex KVR731", "V1.0.3.0", Url("/k.zip")),
                                       Record("Tolvex_DfuWriter", "Tolvex DfuWriter", "V2.0.0.0", Url("/d.zip"))})});
    Server.Set("/d.zip", {200, QByteArray(100000, 'd'), false, true});
    AutomaticCheck();
    TUpdateItemClass *own = Row("Tolvex_KVR731");
    TUpdateItemClass *dfu = Row("Tolvex_DfuWriter");
    ASSERT_TRUE(own && dfu);
    EXPECT_TRUE(own->FInstallOnly);
    dfu->ItemButton->click();
    // Installing the own program while another row is downloading is refused with a prompt, and
    // nothing is run.
    own->ItemButton->click();
    EXPECT_EQ(Prompts.Messages(),
              QStringList{"Some items are still busy downloading, please wait before updating this applcation."});
    EXPECT_TRUE(Installed.isEmpty());
    // Closing the program is refused too, and the dialog comes up.
    Dialog.hide();
    // FormCloseQuery returns false while a download runs, warns the user and brings up the dialog.
    EXPECT_FALSE(Updates->FormCloseQuery());
    EXPECT_EQ(Prompts.Messages().last(), "An update is busy downloading, please cancel the download before exiting "
                                         "the program or wait for it to finish.");
    EXPECT_TRUE(Dialog.isVisible());
    dfu->ItemButton->click(); // cancel
    ASSERT_TRUE(WaitIdle(dfu));
    // Once the cancelled worker has ended, closing is allowed.
    EXPECT_TRUE(Updates->FormCloseQuery());
}

TEST_F(UpdateDialog, FailedDownloadsAndTheErrorFlag)
{
    // A listed MD5 that cannot match the downloaded member makes the own download fail its
    // checksum.
    TwoUpdates("/k.zip", "0123456789ABCDEF0123456789ABCDEF");
    Server.Set("/k.zip", {200, Archive({{"kvr731.deb", "payload"}})});
    // This archive holds only setup.exe, and the row ends with the locating error checked below.
    Server.Set("/d.zip", {200, Archive({{"setup.exe", "MZ"}})});
    AutomaticCheck();
    TUpdateItemClass *own = Row("Tolvex_KVR731");
    TUpdateItemClass *dfu = Row("Tolvex_DfuWriter");
    own->ItemButton->click();
    ASSERT_TRUE(WaitIdle(own));
    EXPECT_EQ(Prompts.Messages(), QStringList{"\"kvr731.deb\" MD5 Checksum failed!"});
    EXPECT_TRUE(own->ItemError);
    EXPECT_FALSE(own->MD5Error);
    EXPECT_EQ(own->Background(), QColor(0xFF, 0x7D, 0x7D));
    EXPECT_EQ(own->ItemButton->text(), "Download");
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_EQ(Taskbar->State, TTaskbarState::Error);

    dfu->ItemButton->click();
    ASSERT_TRUE(WaitIdle(dfu));
    EXPECT_EQ(Prompts.Messages().last(), "Error locating update, please try again later.");

    // While a row has its error flag a manual check only shows the dialog.
    const qsizetype asked = Server.Requests.count(ListPath());
    // While a row has its error flag set, a manual check only brings up the dialog: no new list
    // request and the same rows.
    Dialog.hide();
    ManualCheck();
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_EQ(Server.Requests.count(ListPath()), asked);
    EXPECT_EQ(Rows().size(), 2u);
    // Closing the dialog clears the flags; the next manual check asks the server again.
    Dialog.close();
    EXPECT_FALSE(own->ItemError);
    ManualCheck();
    EXPECT_EQ(Server.Requests.count(ListPath()), asked + 1);
}

TEST_F(UpdateDialog, TransferFailureGoesToTheMessageList)
{
    TwoUpdates();
    AutomaticCheck(); // /k.zip is not on the server
    TUpdateItemClass *own = Row("Tolvex_KVR731");
    // The missing route answers 404, which reaches OnError with the program name in the text
    // rather than a prompt box.
    own->ItemButton->click();
    ASSERT_TRUE(WaitIdle(own));
    EXPECT_TRUE(own->ItemError);
    EXPECT_EQ(own->ItemProgress, 0); // the error page is no progress
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith("error: Error downloading Tolvex KVR731: ")) << Messages[0].toStdString();
    EXPECT_TRUE(Prompts.Messages().isEmpty());
}

TEST_F(UpdateDialog, RowMenu)
{
    UpdateFixture::Installed("Tolvex_KVR731", "V1.0.2.18");
    UpdateFixture::Installed("Tolvex_DfuWriter", "V1.0.0.0");
    Downloaded("Tolvex_DfuWriter", "V2.0.0.0", "/x/dfuwriter.run");
    Server.Set(ListPath(), {200, List({Record("Tolvex_KVR731", "Tolvex KVR731", "V1.0.3.0", Url("/k.zip"), "",
                                              "First line#10Second line"),
                                       Record("Tolvex_DfuWriter", "Tolvex DfuWriter", "V2.0.0.0", Url("/d.zip"))})});
    AutomaticCheck();
    TUpdateItemClass *own = Row("Tolvex_KVR731");
    TUpdateItemClass *dfu = Row("Tolvex_DfuWriter");
    // ItemOptionsClick opens the row menu for that row; the menu is hidden before its actions are
    // triggered directly.
    Dialog.ItemOptionsClick(*own);
    // Open file location is enabled only for a row with a remembered installer path.
    EXPECT_FALSE(Dialog.OpenFileLocation1->isEnabled());
    Dialog.RowMenu->hide();
    Dialog.Description1->trigger();
    // The '#10' in the description becomes a line break.
    EXPECT_EQ(Prompts.Messages().last(), "First line\nSecond line");

    Dialog.ItemOptionsClick(*dfu);
    EXPECT_TRUE(Dialog.OpenFileLocation1->isEnabled());
    Dialog.RowMenu->hide();
    Dialog.Description1->trigger();
    // A record with no text gets the fallback description.
    EXPECT_EQ(Prompts.Messages().last(), "No description available");
    Dialog.OpenFileLocation1->trigger();
    // ShowInFolder receives the remembered path exactly as stored.
    EXPECT_EQ(Messages, QStringList{"folder: /x/dfuwriter.run"});
}

TEST(UpdateDialogOptions, StartupOptionsExcludeEachOther)
{
    TWebUpdaterDialog dialog;
    EXPECT_EQ(dialog.OnlyMainCheck->text(), "Only show if an update is available for the KVR731.");
    EXPECT_TRUE(dialog.OnlyMainCheck->isChecked());
    // Ticking either option clears the other.
    dialog.DontShowCheck->setChecked(true);
    EXPECT_FALSE(dialog.OnlyMainCheck->isChecked());
    dialog.OnlyMainCheck->setChecked(true);
    EXPECT_FALSE(dialog.DontShowCheck->isChecked());
    EXPECT_EQ(dialog.windowTitle(), "Tolvex Web Updates");
    EXPECT_EQ(dialog.size(), QSize(660, 377));
}

TEST(LauncherEntry, SignalCarriesProgressFlags)
{
    using P = Platform::LauncherEntryProgress;
    // Properties maps a state and a 0..1 fraction to launcher entry properties: visible progress
    // for Normal, urgent for Error and hidden progress for NoProgress.
    const QVariantMap normal = P::Properties(TTaskbarState::Normal, 0.4);
    EXPECT_TRUE(normal["progress-visible"].toBool());
    EXPECT_DOUBLE_EQ(normal["progress"].toDouble(), 0.4);
    EXPECT_FALSE(normal["urgent"].toBool());
    EXPECT_TRUE(P::Properties(TTaskbarState::Error, 1)["urgent"].toBool());
    EXPECT_FALSE(P::Properties(TTaskbarState::NoProgress, 1)["progress-visible"].toBool());
    const QDBusMessage m = P::UpdateMessage("kvr731.desktop", normal);
    EXPECT_EQ(m.interface(), "com.canonical.Unity.LauncherEntry");
    EXPECT_EQ(m.member(), "Update");
    ASSERT_EQ(m.arguments().size(), 2);
    EXPECT_EQ(m.arguments()[0].toString(), "application://kvr731.desktop");
}

} // namespace
