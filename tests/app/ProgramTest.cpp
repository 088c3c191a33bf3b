// The program started as main() starts it (TProgram), with a local data folder of its
// own: what a user meets at the very first start.

#include "app/MainUnit.h"
#include "app/Program.h"
#include "widgets/TvxListBox.h"
#include "widgets/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Stands in for a display without a window manager: no window is ever activated.
class NoActivation : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::WindowActivate; }
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSavedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", Home.filePath(QStringLiteral("data")).toUtf8());
    }
    void TearDown() override
    {
        Program.reset();
        qputenv("XDG_DATA_HOME", FSavedDataHome);
    }
    QString AppFolder() const { return Home.filePath(QStringLiteral("data/Tolvex/KVR731")); }
    QString LogPath() const { return AppFolder() + QStringLiteral("/messages.log"); }
    QString StatePath() const { return AppFolder() + QStringLiteral("/TolvexKVR731.ini"); }
    QStringList Messages() const
    {
        QStringList list;
        for (int i = 0; i < MainForm->MessageBox->Count(); ++i)
            list << MainForm->MessageBox->ItemText(i).trimmed();
        return list;
    }
    QStringList LoggedMessages() const
    {
        QFile f(LogPath());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        QStringList texts;
        // "<date> <time>  <type>  <text>": the text starts after the type column.
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            texts << line.mid(31).trimmed();
        return texts;
    }
    int Count(const QStringList &list, const QString &text) const { return int(list.count(text)); }
    void WriteState(const QByteArray &text)
    {
        QDir().mkpath(AppFolder());
        QFile f(StatePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir Home;
    std::unique_ptr<TProgram> Program;

private:
    QByteArray FSavedDataHome;
};

TEST_F(ProgramTest, SessionLogHoldsEveryMessageFromTheVeryFirstStart)
{
    ASSERT_FALSE(QFileInfo::exists(AppFolder()));
    Program = std::make_unique<TProgram>();
    EXPECT_EQ(MainForm->MessageBox->SessionLogPath(), LogPath());
    MainForm->ResetSettings1->trigger(); // the first message of this start
    EXPECT_EQ(LoggedMessages(), (QStringList{MainForm->windowTitle() + QStringLiteral("started"),
                                             QStringLiteral("Saved settings will reset on next start-up")}));

    // A folder removed while the program runs comes back with the next line.
    ASSERT_TRUE(QDir(AppFolder()).removeRecursively());
    MainForm->ResetSettings1->trigger();
    EXPECT_EQ(LoggedMessages(), QStringList{QStringLiteral("Saved settings will reset on next start-up")});
    EXPECT_EQ(MainForm->MessageBox->Count(), 2);
}

TEST_F(ProgramTest, ListWorksWithoutLogWhenTheDataFolderCannotBeMade)
{
    // The local data folder is a plain file: nothing can be created below it.
    QFile blocker(Home.filePath(QStringLiteral("data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Program = std::make_unique<TProgram>();
    MainForm->FormActivate();
    MainForm->ResetSettings1->trigger();
    EXPECT_EQ(Count(Messages(), QStringLiteral("Error loading saved settings!")), 1);
    EXPECT_EQ(Messages().last(), QStringLiteral("Saved settings will reset on next start-up"));
    EXPECT_TRUE(QFileInfo(Home.filePath(QStringLiteral("data"))).isFile());
}

// A state file that cannot be written when the program closes is named in the message
// list (and so in the session log, when its folder is there) with the reason.
TEST_F(ProgramTest, AStateFileThatCannotBeWrittenAtCloseIsReported)
{
    Program = std::make_unique<TProgram>();
    MainForm->FormActivate();
    ASSERT_TRUE(QFileInfo::exists(StatePath()));
    ASSERT_TRUE(QDir(AppFolder()).removeRecursively());
    QFile blocker(AppFolder()); // the folder's place is taken by a file
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MainForm->close();
    const QStringList messages = Messages();
    const auto named = std::count_if(messages.begin(), messages.end(), [&](const QString &m) {
        return m.startsWith(QStringLiteral("Cannot write ") + StatePath() + QStringLiteral(": "));
    });
    EXPECT_GE(named, 1) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFileInfo(AppFolder()).isFile());
}

// A program that cannot take script commands (kvr731-ctl) says so and why.
TEST_F(ProgramTest, ScriptNameThatCannotBeUsedIsReported)
{
    const QByteArray saved = qgetenv("KVR731_IPC_NAME");
    const QString taken = Home.filePath(QStringLiteral("ipc"));
    ASSERT_TRUE(QDir().mkpath(taken));
    qputenv("KVR731_IPC_NAME", taken.toUtf8());
    Program = std::make_unique<TProgram>();
    qputenv("KVR731_IPC_NAME", saved);
    const QStringList messages = Messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Scripts cannot reach this program (kvr731-ctl): ")))
        << messages.first().toStdString();
}

// The one-time block of the first activation runs once, whichever of activation and
// exposure comes first, and also when no activation ever comes. A bad app-state file
// makes every run of it visible as one error line.
TEST_F(ProgramTest, FirstActivationBlockRunsExactlyOnce)
{
    struct Case {
        const char *Name;
        bool ActivationComes;
    };
    for (const Case c : {Case{"no window manager", false}, Case{"window manager", true}}) {
        SCOPED_TRACE(c.Name);
        WriteState("[MainForm]\r\nLeft=abc\r\n");
        NoActivation blocker;
        if (!c.ActivationComes)
            qApp->installEventFilter(&blocker);
        Program = std::make_unique<TProgram>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
        const QString error = QStringLiteral("Error loading saved settings!");
        EXPECT_TRUE(WaitFor([&] { return Count(Messages(), error) > 0; }));
        EXPECT_FALSE(MainForm->FSetupFormIni);

        // Later activations and exposures leave it at one run.
        qApp->removeEventFilter(&blocker);
        MainForm->hide();
        MainForm->show();
        MainForm->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(MainForm));
        QTest::qWait(20);
        EXPECT_EQ(Count(Messages(), error), 1);
        Program.reset();
        QFile::remove(StatePath());
    }
}

TEST_F(ProgramTest, WithoutActivationTheAppStateFileIsCreatedOnceShown)
{
    NoActivation blocker;
    qApp->installEventFilter(&blocker);
    Program = std::make_unique<TProgram>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(StatePath()); }));
    qApp->removeEventFilter(&blocker);
}

} // namespace
