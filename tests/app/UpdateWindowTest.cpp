// Software updates as the program reaches them: the automatic check of the first
// activation, the Help menu, the About box, "Updates Available" and the close query.

#include "app/AppWindows.h"
#include "app/MainUnit.h"
#include "core/IniFile.h"
#include "dialogs/AboutDialogUnit.h"
#include "update/TestHttpServer.h"
#include "update/UpdateItem.h"
#include "update/WebUpdaterUnit.h"
#include "update/WebUpdates.h"
#include "widgets/ScriptedPrompts.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class UpdateWindowTest : public ::testing::Test {
protected:
    TestHttpServer Server;
    ScriptedPrompts Prompts;
    std::unique_ptr<TAppWindows> Windows;
    QByteArray OldUrl;
    // Registry file path taken from the environment. TearDown deletes it, so each test sees only
    // the version SetUp writes.
    QString Registry = qEnvironmentVariable("KVR731_SOFTWARE_INI");

    void SetUp() override
    {
        // Kept so TearDown can restore the caller's update URL.
        OldUrl = qgetenv("KVR731_UPDATE_URL");
        qputenv("KVR731_UPDATE_URL", Server.Base().toString().toUtf8());
        SetPrompts(&Prompts);
        IniFile(Registry).WriteString("Tolvex_KVR731", "Version", "V1.0.0.0");
        const QByteArray list = "VSTART2~7~Tolvex_KVR731~Tolvex KVR731~V9.0.0.0~" + Server.Base().toString().toUtf8()
                                + "/k.zip~~~x~Tolvex_Gone~Tolvex Gone~V1.0.0.0~http://x~~~xVEND";
        Server.Set("/images/stories/software/web_version_check_v3.txt", {200, list});
        // A 100000-byte body for the download that CloseWaitsForDownload starts and then cancels.
        Server.Set("/k.zip", {200, QByteArray(100000, 'k'), false, true});
        // Windows are built only after the URL, prompts and registry version are in place.
        Windows = std::make_unique<TAppWindows>();
    }
    void TearDown() override
    {
        // The windows are destroyed before the registry file is removed and the prompts are
        // detached.
        Windows.reset();
        QFile::remove(Registry);
        SetPrompts(nullptr);
        qputenv("KVR731_UPDATE_URL", OldUrl);
    }
    bool WaitCheck()
    {
        // A check counts as finished once the updater's ThreadID is back to 0; the wait gives up
        // after 120 s.
        return QTest::qWaitFor([] { return MainForm->WebUpdates->WebUpdater->ThreadID == 0; }, 120000);
    }
};

TEST_F(UpdateWindowTest, FirstActivationChecksAndMenusReachTheChecker)
{
    // Before the first activation, neither the Help menu entry nor the About box's button can
    // start a check.
    EXPECT_FALSE(MainForm->CheckForUpdates1->isEnabled());
    EXPECT_FALSE(AboutDialog->UpdateButton()->isVisible());
    MainForm->FormActivate();
    ASSERT_NE(MainForm->WebUpdates, nullptr);
    ASSERT_TRUE(WaitCheck());
    EXPECT_TRUE(MainForm->CheckForUpdates1->isEnabled());
    EXPECT_FALSE(AboutDialog->UpdateButton()->isHidden());
    // This program has an update: the dialog shows after the automatic check.
    EXPECT_TRUE(WebUpdaterDialog->isVisible());
    EXPECT_TRUE(MainForm->UpdatesAvailable1->isVisible());
    ASSERT_EQ(MainForm->WebUpdates->WebUpdater->Items().size(), 1u);

    // The Help menu runs a manual check (the rows are made anew).
    WebUpdaterDialog->hide();
    // Requests are counted so that each manual check is shown to fetch the list exactly once more.
    const qsizetype asked = Server.Requests.size();
    MainForm->CheckForUpdates1->trigger();
    ASSERT_TRUE(WaitCheck());
    EXPECT_EQ(Server.Requests.size(), asked + 1);
    EXPECT_TRUE(WebUpdaterDialog->isVisible());

    // So does the About box's button.
    WebUpdaterDialog->hide();
    AboutDialog->UpdateButton()->click();
    ASSERT_TRUE(WaitCheck());
    EXPECT_EQ(Server.Requests.size(), asked + 2);
    // None of the three checks raised a prompt.
    EXPECT_TRUE(Prompts.Messages().isEmpty());
}

TEST_F(UpdateWindowTest, CloseWaitsForDownload)
{
    MainForm->FormActivate();
    ASSERT_TRUE(WaitCheck());
    TUpdateItemClass *row = MainForm->WebUpdates->WebUpdater->Items().at(0);
    // The row's button starts the download; the same button cancels it further down.
    row->ItemButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->ItemProgress > 0; }, 120000));
    WebUpdaterDialog->hide();
    // Closing is refused while the download runs, the busy message is shown and the dialog is
    // brought back.
    EXPECT_FALSE(MainForm->close());
    EXPECT_EQ(Prompts.Messages(), QStringList{"An update is busy downloading, please cancel the download before "
                                              "exiting the program or wait for it to finish."});
    EXPECT_TRUE(WebUpdaterDialog->isVisible());
    // "Close" from another program is answered all the same, and refused as well.
    EXPECT_EQ(MainForm->HandleCopyDataText("Close"), 2);
    // The refusal for "Close" is only shown once the event loop runs, so the second message is
    // counted after processEvents.
    QCoreApplication::processEvents();
    EXPECT_EQ(Prompts.Messages().size(), 2);
    ASSERT_NE(MainForm->WebUpdates->WebUpdater, nullptr);
    row->ItemButton->click(); // Cancel
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row->WebThread; }, 120000));
    // Once WebThread is cleared by the cancel, closing succeeds.
    EXPECT_TRUE(MainForm->close());
}

} // namespace
