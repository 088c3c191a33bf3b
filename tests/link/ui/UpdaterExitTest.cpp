// The end of a firmware update that fails: the updater runs as a process we watch, and its
// exit code ends the busy state with the reason in the message list. First the watched
// process itself, then the logic on reported exits, then the updater stand-in for real.

#include "link/ui/CtSetupRig.h"
#include "link/ui/FakeDfuUtil.h"

#include "core/IniFile.h"
#include "platform/WatchedProcess.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/wait.h>

namespace {

using L = TCtSetupLogic;

// Polls the condition every 10 ms and returns false once TimeoutMs has passed. QTest::qWait
// processes events while it waits, so process exits and timers are delivered meanwhile.
bool WaitFor(const std::function<bool()> &Condition, int TimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!Condition()) {
        if (timer.elapsed() > TimeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Holds the arguments of one OnExited call.
struct Exit {
    int Code = 0;
    bool Crashed = false;
};

TEST(WatchedProcess, ReportsTheExitCodeOrTheCrash)
{
    struct Case {
        const char *script;
        int code;
        bool crashed;
    };
    // A normal exit yields its code with Crashed false. A shell killed by SIGKILL yields code -1
    // with Crashed true. Running is true straight after Start and false once OnExited has fired.
    const Case cases[] = {{"exit 0", 0, false}, {"exit 3", 3, false}, {"exit 7", 7, false}, {"kill -9 $$", -1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        Platform::TWatchedProcess process;
        std::optional<Exit> exit;
        process.OnExited = [&](int code, bool crashed) { exit = Exit{code, crashed}; };
        ASSERT_TRUE(process.Start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(c.script)}, QDir::tempPath()));
        EXPECT_TRUE(process.Running());
        ASSERT_TRUE(WaitFor([&] { return exit.has_value(); }, 10000));
        EXPECT_EQ(exit->Code, c.code);
        EXPECT_EQ(exit->Crashed, c.crashed);
        EXPECT_FALSE(process.Running());
    }
}

TEST(WatchedProcess, StartsInItsFolderAndRefusesWhatCannotRun)
{
    QTemporaryDir dir;
    Platform::TWatchedProcess process;
    std::optional<Exit> exit;
    process.OnExited = [&](int code, bool crashed) { exit = Exit{code, crashed}; };
    // Start returns false for a program that does not exist, and the process is then not running.
    EXPECT_FALSE(process.Start(dir.filePath(QStringLiteral("no such program")), {}, dir.path()));
    EXPECT_FALSE(process.Running());

    ASSERT_TRUE(process.Start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("pwd > here; sleep 1")}, dir.path()));
    // A second Start is refused while the first program still runs.
    EXPECT_FALSE(process.Start(QStringLiteral("/bin/true"), {}, dir.path())) << "one at a time";
    ASSERT_TRUE(WaitFor([&] { return exit.has_value(); }, 10000));
    QFile here(dir.filePath(QStringLiteral("here")));
    ASSERT_TRUE(here.open(QIODevice::ReadOnly));
    // pwd shows that the program ran in the folder given to Start, compared by canonical path.
    EXPECT_EQ(QString::fromLocal8Bit(here.readAll()).trimmed(), QDir(dir.path()).canonicalPath());
}

// A firmware update must not be cut off because the program ends.
TEST(WatchedProcess, ARunningProgramOutlivesItsWatch)
{
    // The watch is destroyed inside the block. Signal 0 then only checks that the child still
    // exists, and afterwards the test kills and reaps it.
    long long pid = 0;
    {
        Platform::TWatchedProcess process;
        ASSERT_TRUE(process.Start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, QDir::tempPath()));
        pid = process.ProcessId();
    }
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid_t(pid), 0), 0) << "still running";
    ::kill(pid_t(pid), SIGKILL);
    ::waitpid(pid_t(pid), nullptr, 0);
}

// ---- The logic on the updater's exit ------------------------------------------------------

class UpdaterExit : public ::testing::Test {
protected:
    // Each test starts with one tool plugged and an update already running.
    void SetUp() override
    {
        Device = Rig.Add(FakeToolDesc{});
        Rig.Start();
        StartUpdate();
    }
    // The custom file is chosen and the confirmation answered yes. The update starts, and messages
    // and prompts are then cleared so that later checks see only what follows.
    void StartUpdate()
    {
        Rig.ChosenFile = QStringLiteral("/tmp/LK410.dfu");
        Rig.Answers = {true};
        Rig.Logic->LoadCustomClick();
        ASSERT_TRUE(Rig.Logic->Updating());
        Rig.Messages.clear();
        Rig.Prompts.clear();
    }
    CtSetupRig Rig;
    FakeHid::FakeDevice *Device = nullptr;
};

TEST_F(UpdaterExit, EachFailureEndsTheUpdateWithItsReason)
{
    struct Case {
        int code;
        bool crashed;
        const char *reason;
    };
    // Codes 2 to 7 each map to their own reason, and any other code is named in the message. A
    // crash reports as a crash whatever the code.
    const Case cases[] = {
        {2, false, "the updater did not accept its arguments"},
        {3, false, "the firmware file was not found"},
        {4, false, "dfu-util could not be started; install the dfu-util package"},
        {5, false, "no Configuration Tool in firmware update mode was found"},
        {6, false, "more than one Configuration Tool is in firmware update mode"},
        {7, false, "writing the firmware did not succeed"},
        {1, false, "the updater ended with exit code 1"},
        {0, true, "the updater stopped unexpectedly"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        Rig.Logic->UpdaterExited(c.code, c.crashed);
        EXPECT_FALSE(Rig.Logic->Updating());
        ASSERT_EQ(Rig.Messages.size(), 1u);
        EXPECT_EQ(Rig.Messages[0].first, L::FailedMessage + QString::fromLatin1(c.reason));
        EXPECT_TRUE(Rig.Messages[0].second) << "an error";
        // Nothing is busy any more: the window closes without asking, and a new update may start.
        EXPECT_TRUE(Rig.Logic->CloseQuery());
        EXPECT_TRUE(Rig.Prompts.empty());
        StartUpdate();
    }
}

TEST_F(UpdaterExit, SuccessStillEndsWhenTheToolComesBack)
{
    // Exit code 0 does not end the update; it ends only when the tool is plugged back in, here
    // with build 21. A failure reported after that adds no message.
    Rig.Logic->UpdaterExited(0, false);
    EXPECT_TRUE(Rig.Logic->Updating());
    EXPECT_TRUE(Rig.Messages.empty());

    // A late failure report after the tool came back changes nothing.
    Rig.Unplug(Device);
    FakeToolDesc back;
    back.Build = 21;
    Rig.Plug(back);
    ASSERT_FALSE(Rig.Logic->Updating());
    Rig.Messages.clear();
    Rig.Logic->UpdaterExited(7, false);
    EXPECT_TRUE(Rig.Messages.empty());
}

// An updater whose report window is still open from an update that ended (the tool came
// back) does not stand in the way of the next update, and its end is not the new one's.
TEST(UpdaterProcesses, ANewUpdateStartsBesideAnOpenUpdaterFromTheLastOne)
{
    QTemporaryDir updater;
    const QString program = updater.filePath(QStringLiteral("Tolvex DfuWriter"));
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The first run finds the "open" marker, removes it, records its pid and then execs sleep,
        // so it keeps running under that pid. The next run finds no marker and exits with 5.
        script.write("#!/bin/sh\n"
                     "if [ -e open ]; then rm open; echo $$ > pid; exec sleep 30; fi\n"
                     "exit 5\n");
    }
    // The owner needs execute permission for the script to be started.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile(updater.filePath(QStringLiteral("open"))).open(QIODevice::WriteOnly);

    CtSetupRig rig;
    rig.RealProcesses = true;
    rig.RealUpdaterPath = updater.path();
    FakeHid::FakeDevice *tool = rig.Add(FakeToolDesc{});
    rig.Start();
    rig.Answers = {true};
    rig.Logic->UpdateStableClick();
    ASSERT_TRUE(rig.Logic->Updating());
    // Waiting for the pid file ensures the first updater is running before the tool comes back and
    // ends that update.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(updater.filePath(QStringLiteral("pid"))); }, 10000));
    rig.Unplug(tool);
    rig.Plug(FakeToolDesc{});
    ASSERT_FALSE(rig.Logic->Updating()) << "completed when the tool came back";

    rig.Messages.clear();
    rig.Answers = {true};
    rig.Logic->UpdateStableClick();
    // The second update starts although the first updater is still running. Its own exit code 5
    // then ends it with that reason, the second of two messages.
    EXPECT_TRUE(rig.Logic->Updating()) << "the second updater started";
    ASSERT_TRUE(WaitFor([&] { return !rig.Logic->Updating(); }, 10000));
    ASSERT_EQ(rig.Messages.size(), 2u);
    EXPECT_EQ(rig.Messages[1].first, L::FailedMessage + L::UpdaterFailureReason(5, false));

    QFile pidFile(updater.filePath(QStringLiteral("pid")));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t first = pid_t(pidFile.readAll().trimmed().toInt());
    ASSERT_GT(first, 0);
    // A successful kill shows that the first updater was neither stopped nor mistaken for the
    // second.
    EXPECT_EQ(::kill(first, SIGKILL), 0) << "the first updater was left running";
    ::waitpid(first, nullptr, 0);
}

// ---- The updater stand-in, started and watched as the program does it ----------------------

// The updater reports in its own window when there is a display; these runs take the
// console, as without a display, and restore the environment afterwards.
class Environment {
public:
    // Saves the variable's first value before setting it.
    void Set(const char *name, const QByteArray &value)
    {
        Keep(name);
        qputenv(name, value);
    }
    void Unset(const char *name)
    {
        Keep(name);
        qunsetenv(name);
    }
    // Restores each saved variable in turn, and unsets those that were unset before.
    ~Environment()
    {
        for (const auto &[name, value] : FSaved)
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
    }

private:
    // Only the first save of a name is kept, so the value from before the first change survives
    // later changes.
    void Keep(const char *name)
    {
        for (const auto &saved : FSaved)
            if (saved.first == name)
                return;
        FSaved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    // Each entry holds a name with its earlier value, or nullopt when it was unset.
    std::vector<std::pair<std::string, std::optional<QByteArray>>> FSaved;
};

TEST(UpdaterStandIn, EachFailureCodeReachesTheMessageList)
{
    // Runs the built updater for real against the fake dfu-util, one case for each failure code
    // from 2 to 7.
    const QString updaterDir = IniFile(QStringLiteral(KVR731_BUILD_SOFTWARE_INI))
                                   .ReadString(QStringLiteral("Tolvex_DfuWriter"), QStringLiteral("Install_Dir"), QString());
    ASSERT_FALSE(updaterDir.isEmpty());
    QTemporaryDir work;
    const QString firmware = work.filePath(QStringLiteral("LK410.dfu"));
    QFile(firmware).open(QIODevice::WriteOnly);
    const QString found = QStringLiteral(
        "Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, path=\"1-1\", alt=0, name=\"@Internal Flash\", serial=\"3276\"\n");
    const QString foundOther = QStringLiteral(
        "Found DFU: [2150:df10] ver=0100, devnum=9, cfg=1, intf=0, path=\"3-4\", alt=0, name=\"@Flash\", serial=\"77\"\n");

    struct Case {
        const char *name;
        QString file;        // the custom firmware file chosen
        QString listing;     // what the dfu-util stand-in lists
        bool dfuUtilMissing;
        int code;
    };
    // A file argument of two quote marks is blank once unquoted, giving 2. An empty listing gives
    // 5, and two different devices give 6. Every write exits with 74, so the single listed tool
    // gives 7.
    const Case cases[] = {
        {"arguments refused", QStringLiteral("\"\""), QString(), false, 2},
        {"firmware file missing", work.filePath(QStringLiteral("gone.dfu")), QString(), false, 3},
        {"no dfu-util", firmware, QString(), true, 4},
        {"no tool in DFU mode", firmware, QString(), false, 5},
        {"two tools in DFU mode", firmware, found + foundOther, false, 6},
        {"writing fails", firmware, found, false, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeDfuUtil dfu;
        dfu.Write(QStringLiteral("listing"), c.listing);
        dfu.Write(QStringLiteral("exit"), QStringLiteral("74"));
        Environment env;
        // With no display variables set, the updater reports on the console. Env restores them at
        // the end of each iteration.
        for (const char *display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.Unset(display);
        env.Set("KVR731_DFU_WAIT_MS", "0");
        env.Set("KVR731_DFU_UTIL", QFile::encodeName(c.dfuUtilMissing ? work.filePath(QStringLiteral("no-dfu-util"))
                                                                      : dfu.Path(QStringLiteral("dfu-util"))));

        CtSetupRig rig;
        rig.RealProcesses = true;
        rig.RealUpdaterPath = updaterDir;
        rig.Add(FakeToolDesc{});
        rig.Start();
        rig.ChosenFile = c.file;
        rig.Answers = {true};
        rig.Logic->LoadCustomClick();
        ASSERT_TRUE(rig.Logic->Updating());
        ASSERT_TRUE(WaitFor([&] { return !rig.Logic->Updating(); }, 30000)) << "the update never ended";
        // Exactly two messages are expected: the updating message, then the failure with the
        // reason for the case's code, marked as an error.
        ASSERT_EQ(rig.Messages.size(), 2u);
        EXPECT_EQ(rig.Messages[0].first, L::UpdatingMessage);
        EXPECT_EQ(rig.Messages[1].first, L::FailedMessage + L::UpdaterFailureReason(c.code, false));
        EXPECT_TRUE(rig.Messages[1].second);
    }
}

} // namespace
