/*
 * Checks the kvr731 command-line handling in three ways. A shared table of argument lists goes
 * through TCommandLine::Decide, and each outcome is compared field by field. Handle is checked to
 * pass the options on as the environment variables that the rest of the program reads. The built
 * program is also started as a child process with no display, for every table entry that has an
 * exit code. The fixture clears the simulator, tool-socket and replay variables before and after
 * each test, so no test inherits another's environment.
 */
#include "app/CommandLine.h"
#include "sim/SimulatorSetup.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// One argument list and the outcome Decide should give for it. An empty ExitCode means the program
// goes on to start. Out and Err are matched with contains, so an empty string accepts any output.
struct TCase {
    QStringList Arguments; // after the program name
    std::optional<int> ExitCode;
    const char *Out;       // contained in the standard output
    const char *Err;       // contained in the error output
    bool Simulator;
    // Tool socket path Decide should report; empty when neither the option nor a socket variable
    // gives one.
    const char *Socket;
};

// Path of 5 + 120 = 125 characters, too long for a Unix socket address, used to reach the "too
// long" errors.
const QString LongSocket = QStringLiteral("/tmp/") + QString(120, QLatin1Char('s'));

// Built anew on each call so a test can append its own cases to a copy. Usage errors exit with 2,
// and help and version exit with 0. The "--tool-socket=" form keeps a space in the path as part of
// the value.
std::vector<TCase> Cases()
{
    return {
        {{}, std::nullopt, "", "", false, ""},
        {{QStringLiteral("--simulator")}, std::nullopt, "", "", true, ""},
        {{QStringLiteral("--tool-socket"), QStringLiteral("/tmp/tools.sock")}, std::nullopt, "", "", false, "/tmp/tools.sock"},
        {{QStringLiteral("--tool-socket=/tmp/a b.sock"), QStringLiteral("--simulator")}, std::nullopt, "", "", true, "/tmp/a b.sock"},
        {{QStringLiteral("--version")}, 0, "kvr731 " KVR731_TEST_VERSION "\n", "", false, ""},
        {{QStringLiteral("-v")}, 0, "kvr731 " KVR731_TEST_VERSION, "", false, ""},
        // Help wins over anything else, even a bad option.
        {{QStringLiteral("--bogus"), QStringLiteral("--help")}, 0, "--tool-socket <path>", "", false, ""},
        {{QStringLiteral("--bogus")}, 2, "", "kvr731: Unknown option 'bogus'.", false, ""},
        {{QStringLiteral("--tool-socket")}, 2, "", "Missing value after '--tool-socket'", false, ""},
        {{QStringLiteral("--tool-socket=")}, 2, "", "--tool-socket needs the path of a Unix socket", false, ""},
        {{QStringLiteral("--tool-socket"), LongSocket}, 2, "", "too long for a Unix socket", false, ""},
        {{QStringLiteral("simulator")}, 2, "", "unexpected argument 'simulator'", false, ""},
    };
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TCommandLine::NameProgram();
        // Clears the variables Handle writes, so each test starts as if the user had set none of
        // them.
        qunsetenv("KVR731_SIMULATOR");
        qunsetenv("KVR731_HID_SOCKET");
        qunsetenv("KVR731_REPLAY");
    }
    // Repeats the clearing so variables exported by Handle do not reach later tests in this
    // process.
    void TearDown() override { SetUp(); }
};

TEST_F(CommandLineTest, DecidesEveryCase)
{
    // Each case is decided in-process with "kvr731" prepended as the program name. The joined
    // arguments go into every failure message to identify the case.
    for (const TCase &c : Cases()) {
        const QString line = c.Arguments.join(QLatin1Char(' '));
        const TCommandLine::TOutcome o = TCommandLine::Decide(QStringList{QStringLiteral("kvr731")} + c.Arguments);
        EXPECT_EQ(o.ExitCode, c.ExitCode) << line.toStdString();
        EXPECT_TRUE(o.Out.contains(QString::fromUtf8(c.Out))) << line.toStdString() << ": " << o.Out.toStdString();
        EXPECT_TRUE(o.Err.contains(QString::fromUtf8(c.Err))) << line.toStdString() << ": " << o.Err.toStdString();
        EXPECT_EQ(o.Simulator, c.Simulator) << line.toStdString();
        EXPECT_EQ(o.ToolSocket, QString::fromUtf8(c.Socket)) << line.toStdString();
    }
}

// The options reach the program the way the environment variables do.
TEST_F(CommandLineTest, OptionsActLikeTheirVariables)
{
    // SetUp removed KVR731_SIMULATOR, so nothing requests the simulator before Handle runs.
    EXPECT_FALSE(SimulatorSetup::Requested());
    // A nullopt from Handle means the program should carry on starting; here it must also have
    // exported both options.
    EXPECT_EQ(TCommandLine::Handle({QStringLiteral("kvr731"), QStringLiteral("--simulator"), QStringLiteral("--tool-socket"),
                                    QStringLiteral("/tmp/tools.sock")}),
              std::nullopt);
    EXPECT_TRUE(SimulatorSetup::Requested());
    EXPECT_EQ(qEnvironmentVariable("KVR731_HID_SOCKET"), QStringLiteral("/tmp/tools.sock"));

    // Without the options the variables set by the user stay as they are.
    qputenv("KVR731_HID_SOCKET", "/tmp/other.sock");
    // With no --tool-socket on the line, Handle leaves the user's KVR731_HID_SOCKET untouched.
    EXPECT_EQ(TCommandLine::Handle({QStringLiteral("kvr731")}), std::nullopt);
    EXPECT_EQ(qEnvironmentVariable("KVR731_HID_SOCKET"), QStringLiteral("/tmp/other.sock"));
    // A socket path from the environment that cannot work is reported too.
    qputenv("KVR731_HID_SOCKET", LongSocket.toUtf8());
    // Decide also checks a socket path taken from the environment, so this gives the usage error
    // with no option given.
    EXPECT_EQ(TCommandLine::Decide({QStringLiteral("kvr731")}).ExitCode, TCommandLine::UsageError);
    // Removed so the over-long path cannot turn the replay call below into a usage error.
    qunsetenv("KVR731_HID_SOCKET");

    // A recorded session to play.
    EXPECT_EQ(TCommandLine::Handle({QStringLiteral("kvr731"), QStringLiteral("--replay"), QStringLiteral("/tmp/a.kvrsession")}),
              std::nullopt);
    EXPECT_EQ(qEnvironmentVariable("KVR731_REPLAY"), QStringLiteral("/tmp/a.kvrsession"));
}

// The program answers help, its version, bad options and a start without a display
// without opening the window system.
TEST_F(CommandLineTest, ProgramAnswersWithoutDisplay)
{
    // The table plus a case that only a real run can show: the simulator requested with no display
    // exits with 1.
    std::vector<TCase> cases = Cases();
    cases.push_back({{QStringLiteral("--simulator")}, 1, "", "kvr731: no display to show the window on", false, ""});
    for (const TCase &c : cases) {
        // Cases without an exit code would keep the program running, so they are not started.
        if (!c.ExitCode)
            continue;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without these display and platform variables the child has no window system to reach.
        // The user's socket variable is dropped as well, so it cannot turn a case into a usage
        // error.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "KVR731_HID_SOCKET"})
            env.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(KVR731_PROGRAM), c.Arguments);
        // Waits up to 60 seconds; ASSERT ends the test instead of reading output from a process
        // that never finished.
        ASSERT_TRUE(program.waitForFinished(60000));
        const QString line = c.Arguments.join(QLatin1Char(' '));
        // A normal exit rules out a crash whose code happens to match.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << line.toStdString();
        EXPECT_EQ(program.exitCode(), *c.ExitCode) << line.toStdString();
        EXPECT_TRUE(QString::fromLocal8Bit(program.readAllStandardOutput()).contains(QString::fromUtf8(c.Out)))
            << line.toStdString();
        EXPECT_TRUE(QString::fromLocal8Bit(program.readAllStandardError()).contains(QString::fromUtf8(c.Err)))
            << line.toStdString();
    }
}

} // namespace

namespace {

// --headless and the scripting socket: decided like the tool socket, handed on as
// KVR731_RPC_SOCKET, which the tests' own program runs keep pointing at their folder.
TEST_F(CommandLineTest, HeadlessAndTheScriptingSocket)
{
    // Saved before Handle overwrites it below, and restored afterwards.
    const QByteArray saved = qgetenv("KVR731_RPC_SOCKET");
    const auto decide = [](const QStringList &args) { return TCommandLine::Decide(QStringList{QStringLiteral("kvr731")} + args); };
    TCommandLine::TOutcome o = decide({QStringLiteral("--headless"), QStringLiteral("--rpc-socket"), QStringLiteral("/tmp/r.sock")});
    EXPECT_EQ(o.ExitCode, std::nullopt);
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.RpcSocket, QStringLiteral("/tmp/r.sock"));
    // Headless stays off unless the option is given.
    EXPECT_FALSE(decide({}).Headless);
    o = decide({QStringLiteral("--rpc-socket=")});
    EXPECT_EQ(o.ExitCode, TCommandLine::UsageError);
    EXPECT_TRUE(o.Err.contains(QStringLiteral("--rpc-socket needs the path of a Unix socket")));
    o = decide({QStringLiteral("--rpc-socket"), LongSocket});
    EXPECT_EQ(o.ExitCode, TCommandLine::UsageError);
    // The scripting socket has its own too-long message, separate from the tool socket's.
    EXPECT_TRUE(o.Err.contains(QStringLiteral("scripting socket path is too long")));

    EXPECT_EQ(TCommandLine::Handle({QStringLiteral("kvr731"), QStringLiteral("--rpc-socket"), QStringLiteral("/tmp/r.sock")}),
              std::nullopt);
    EXPECT_EQ(qEnvironmentVariable("KVR731_RPC_SOCKET"), QStringLiteral("/tmp/r.sock"));
    qputenv("KVR731_RPC_SOCKET", saved);

    // WantsHeadless takes argc and argv as main receives them, so the strings are writable char
    // arrays. The flag must be found even when it is not the first option.
    char name[] = "kvr731", headless[] = "--headless", other[] = "--simulator";
    char *withHeadless[] = {name, other, headless};
    char *without[] = {name, other};
    EXPECT_TRUE(TCommandLine::WantsHeadless(3, withHeadless));
    EXPECT_FALSE(TCommandLine::WantsHeadless(2, without));
}

} // namespace
