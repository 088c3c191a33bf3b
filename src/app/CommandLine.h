#pragma once
// The program's command line: --help, --version, --simulator, --tool-socket PATH,
// --headless, --rpc-socket PATH and --replay FILE. --simulator, --tool-socket,
// --rpc-socket and --replay are handed on as the environment variables the program reads
// (KVR731_SIMULATOR=1, KVR731_HID_SOCKET=PATH, KVR731_RPC_SOCKET=PATH,
// KVR731_REPLAY=FILE), which keep working on their own.
//
//     TCommandLine::NameProgram();
//     if (TCommandLine::WantsHeadless(argc, argv)) qputenv("QT_QPA_PLATFORM", "offscreen");
//     if (TCommandLine::AnswersInText(argc, argv)) {      // help, version, or no display
//         QCoreApplication app(argc, argv);
//         return TCommandLine::AnswerInText(app.arguments());
//     }
//     QApplication app(argc, argv);                       // takes Qt's own options out
//     if (auto exitCode = TCommandLine::Handle(app.arguments())) return *exitCode;

#include <QString>
#include <QStringList>
#include <optional>

class TCommandLine {
public:
    // What the arguments ask for: an answer printed and an exit code, or a start with
    // the simulator and tool socket set.
    struct TOutcome {
        std::optional<int> ExitCode; // set: print Out and Err and end with this code
        QString Out;
        QString Err;
        bool Simulator = false;
        QString ToolSocket; // empty: not given
        bool Headless = false;
        QString RpcSocket; // empty: not given
        QString Replay;     // a recorded session to play; empty: not given
    };

    // Exit codes for arguments the program does not understand, and for no display.
    static constexpr int UsageError = 2;
    static constexpr int NoDisplay = 1;

    // The program's name, maker and version as the application object reports them.
    static void NameProgram();
    // --headless is among the arguments: the window system must run without a display.
    static bool WantsHeadless(int argc, char *argv[]);
    // True when the program must answer without opening the window system: help or the
    // version is asked for, or there is no display (then an error in the arguments, or
    // the missing display, is what gets reported).
    static bool AnswersInText(int argc, char *argv[]);
    // The answer when AnswersInText: Handle, and without anything to answer, the missing
    // display. Returns the exit code.
    static int AnswerInText(const QStringList &arguments);
    // Decides what the arguments (the program's name first) ask for; no side effects.
    static TOutcome Decide(const QStringList &arguments);
    // Decide, then print the answer or set the environment variables of the options.
    // Returns the exit code when the program should end here.
    static std::optional<int> Handle(const QStringList &arguments);
};
