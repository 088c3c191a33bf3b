/*
 * Turns the program's arguments into a TOutcome without side effects (Decide), then either prints
 * an answer and returns an exit code, or hands the options on as environment variables (Handle).
 * AnswersInText and AnswerInText cover starts without a display: there the arguments are answered
 * in text, and when nothing needs answering the missing display itself is reported with NoDisplay.
 * Every Decide call builds its own TParser, so it can run twice: once on the raw argv and once
 * after Qt has taken its own options out. Socket paths, whether given as options or read from the
 * environment, are checked against the size of sockaddr_un before the program starts.
 */
#include "app/CommandLine.h"

#include "Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <sys/un.h>

#include <cstdio>

namespace {

// Handle sets these only for options that were given, so values already in the environment are
// left alone otherwise.
constexpr const char *SimulatorVariable = "KVR731_SIMULATOR";
constexpr const char *SocketVariable = "KVR731_HID_SOCKET";
constexpr const char *RpcSocketVariable = "KVR731_RPC_SOCKET";
constexpr const char *ReplayVariable = "KVR731_REPLAY";

// Parser is declared before Help and Version, so it is already constructed when their initialisers
// call addHelpOption and addVersionOption; reordering these members would call into a parser that
// does not exist yet.
struct TParser {
    QCommandLineParser Parser;
    QCommandLineOption Help;
    QCommandLineOption Version;
    QCommandLineOption Simulator{QStringLiteral("simulator"),
                                 QStringLiteral("Attach a simulated configuration tool with its KVR731 beside any real "
                                                "tools (the same as KVR731_SIMULATOR=1).")};
    QCommandLineOption ToolSocket{QStringLiteral("tool-socket"),
                                  QStringLiteral("Use the tools served on the Unix socket <path>, for example by "
                                                 "kvr731-toolsim, instead of USB (the same as KVR731_HID_SOCKET=<path>)."),
                                  QStringLiteral("path")};
    QCommandLineOption Headless{QStringLiteral("headless"),
                                QStringLiteral("Run without a display and without showing any window, serving scripts "
                                               "over the JSON-RPC socket until program.close or SIGTERM.")};
    QCommandLineOption RpcSocket{QStringLiteral("rpc-socket"),
                                 QStringLiteral("Serve the JSON-RPC scripting interface on the Unix socket <path> "
                                                "(the same as KVR731_RPC_SOCKET=<path>; default "
                                                "$XDG_RUNTIME_DIR/kvr731/rpc.sock)."),
                                 QStringLiteral("path")};
    QCommandLineOption Replay{QStringLiteral("replay"),
                              QStringLiteral("Play the recorded session <file> (.kvrsession) as a tool, as File > Open "
                                             "Session... does (the same as KVR731_REPLAY=<file>)."),
                              QStringLiteral("file")};

    TParser() : Help(Parser.addHelpOption()), Version(Parser.addVersionOption())
    {
        Parser.setApplicationDescription(
            QStringLiteral("Tolvex KVR731 evaluation program: streams, shows and configures a KVR731 sensor chip "
                           "through a Tolvex configuration tool."));
        Parser.addOption(Simulator);
        Parser.addOption(ToolSocket);
        Parser.addOption(Headless);
        Parser.addOption(RpcSocket);
        Parser.addOption(Replay);
    }
};

// Whether the window system can be opened: a display, or a Qt platform chosen by the
// environment or by Qt's own -platform option.
bool HasDisplay(const QStringList &arguments)
{
    // A variable that is set but empty does not count, while any non-empty value does; for
    // example, the QT_QPA_PLATFORM=offscreen that --headless leads to counts as a display.
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    // Only the option word itself is matched, as it stands before its value; a form like
    // -platform=xcb is not recognised here.
    for (const QString &argument : arguments)
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform"))
            return true;
    return false;
}

QString ProgramName(const QStringList &arguments)
{
    // Before NameProgram has run, the application name is empty, and then argv[0] names the
    // program in messages.
    return QCoreApplication::applicationName().isEmpty() && !arguments.isEmpty() ? arguments.first()
                                                                                : QCoreApplication::applicationName();
}

// A path the socket address has room for (the terminating zero included).
bool FitsSocketAddress(const QString &path)
{
    // With a 108-byte sun_path, a 107-byte path fits and a 108-byte path fails, because the last
    // byte is needed for the zero. An empty path fits, so an unset variable passes.
    return path.toLocal8Bit().size() < qsizetype(sizeof(sockaddr_un{}.sun_path));
}

TCommandLine::TOutcome UsageFailure(const QStringList &arguments, const QString &error)
{
    TCommandLine::TOutcome outcome;
    const QString name = ProgramName(arguments);
    // For example: "kvr731: unexpected argument 'foo'.\nRun 'kvr731 --help' to see the
    // options.\n".
    outcome.Err = name + QStringLiteral(": ") + error + QStringLiteral("\nRun '") + name +
                  QStringLiteral(" --help' to see the options.\n");
    outcome.ExitCode = TCommandLine::UsageError;
    return outcome;
}

} // namespace

void TCommandLine::NameProgram()
{
    // This must run before Decide, or --version would print an empty version and ProgramName would
    // fall back to argv[0].
    QCoreApplication::setApplicationName(QStringLiteral("kvr731"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tolvex"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KVR731_VERSION_TEXT));
}

bool TCommandLine::WantsHeadless(int argc, char *argv[])
{
    // Scans the raw argv before any Qt object exists, so the caller can pick the platform before
    // the application is built; argv[0] is skipped, and only an exact match counts.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--headless") == 0)
            return true;
    return false;
}

bool TCommandLine::AnswersInText(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!HasDisplay(arguments))
        return true;
    // Qt's own options are still among the arguments here, so an error may go away once
    // the application has taken them out.
    return Decide(arguments).ExitCode == 0;
}

int TCommandLine::AnswerInText(const QStringList &arguments)
{
    // Help, version or a usage error are printed by Handle; when the arguments are fine, Handle
    // sets the environment variables and control falls through to the display error.
    if (const std::optional<int> exitCode = Handle(arguments))
        return *exitCode;
    std::fputs(qPrintable(ProgramName(arguments) +
                          QStringLiteral(": no display to show the window on: set DISPLAY or WAYLAND_DISPLAY, or "
                                         "start the program under xvfb-run.\n")),
               stderr);
    return NoDisplay;
}

TCommandLine::TOutcome TCommandLine::Decide(const QStringList &arguments)
{
    TParser p;
    // The parse result is held back until help and version have been checked, so "--help --bogus"
    // still prints help and exits with 0.
    const bool parsed = p.Parser.parse(arguments);
    TOutcome outcome;
    // Help and version win over any other argument, as with most programs.
    if (p.Parser.isSet(p.Help)) {
        outcome.Out = p.Parser.helpText();
        outcome.ExitCode = 0;
        return outcome;
    }
    if (p.Parser.isSet(p.Version)) {
        outcome.Out = ProgramName(arguments) + QLatin1Char(' ') + QCoreApplication::applicationVersion() + QLatin1Char('\n');
        outcome.ExitCode = 0;
        return outcome;
    }
    if (!parsed)
        return UsageFailure(arguments, p.Parser.errorText());
    // Any positional argument is rejected, but only the first one is named in the error.
    if (!p.Parser.positionalArguments().isEmpty())
        return UsageFailure(arguments, QStringLiteral("unexpected argument '%1'.").arg(p.Parser.positionalArguments().first()));

    outcome.Simulator = p.Parser.isSet(p.Simulator);
    if (p.Parser.isSet(p.ToolSocket)) {
        outcome.ToolSocket = p.Parser.value(p.ToolSocket);
        // An explicitly empty value such as --tool-socket= gets past the parser, so it is caught
        // here.
        if (outcome.ToolSocket.isEmpty())
            return UsageFailure(arguments, QStringLiteral("--tool-socket needs the path of a Unix socket."));
    }
    outcome.Headless = p.Parser.isSet(p.Headless);
    if (p.Parser.isSet(p.RpcSocket)) {
        outcome.RpcSocket = p.Parser.value(p.RpcSocket);
        if (outcome.RpcSocket.isEmpty())
            return UsageFailure(arguments, QStringLiteral("--rpc-socket needs the path of a Unix socket."));
    }
    // The path checked is the one the program will actually use: the option if given, otherwise
    // the environment variable. A variable that is too long is therefore a usage error even when
    // no option was given.
    const QString rpcSocket = outcome.RpcSocket.isEmpty() ? qEnvironmentVariable(RpcSocketVariable) : outcome.RpcSocket;
    if (!FitsSocketAddress(rpcSocket))
        return UsageFailure(arguments, QStringLiteral("the scripting socket path is too long for a Unix socket: %1").arg(rpcSocket));
    // The replay file is not checked here; when the option is absent, value() returns an empty
    // string.
    outcome.Replay = p.Parser.value(p.Replay);
    const QString socket = outcome.ToolSocket.isEmpty() ? qEnvironmentVariable(SocketVariable) : outcome.ToolSocket;
    if (!FitsSocketAddress(socket))
        return UsageFailure(arguments, QStringLiteral("the tool socket path is too long for a Unix socket: %1").arg(socket));
    return outcome;
}

std::optional<int> TCommandLine::Handle(const QStringList &arguments)
{
    const TOutcome outcome = Decide(arguments);
    // The optional tests whether it holds a value, so help and version, which hold 0, end the
    // program here just as usage errors do; Out goes to stdout and Err to stderr.
    if (outcome.ExitCode) {
        std::fputs(qPrintable(outcome.Out), stdout);
        std::fputs(qPrintable(outcome.Err), stderr);
        std::fflush(stdout);
        return outcome.ExitCode;
    }
    // The variables are set in this process, so code that reads them after Handle sees the choices
    // made on the command line.
    if (outcome.Simulator)
        qputenv(SimulatorVariable, "1");
    if (!outcome.ToolSocket.isEmpty())
        qputenv(SocketVariable, outcome.ToolSocket.toLocal8Bit());
    if (!outcome.RpcSocket.isEmpty())
        qputenv(RpcSocketVariable, outcome.RpcSocket.toLocal8Bit());
    if (!outcome.Replay.isEmpty())
        qputenv(ReplayVariable, outcome.Replay.toLocal8Bit());
    return std::nullopt;
}
