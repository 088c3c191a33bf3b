#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/RpcService.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    TCommandLine::NameProgram();
    // Without any window shown the program needs no display: Qt draws off screen.
    if (TCommandLine::WantsHeadless(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Help, the version and a missing display are answered without the window system.
    if (TCommandLine::AnswersInText(argc, argv)) {
        QCoreApplication text(argc, argv);
        return TCommandLine::AnswerInText(QCoreApplication::arguments());
    }
    QApplication app(argc, argv);
    if (const std::optional<int> exitCode = TCommandLine::Handle(QApplication::arguments()))
        return *exitCode;
    const bool headless = TCommandLine::Decide(QApplication::arguments()).Headless;
    TProgram program(headless ? TProgram::TMode::Headless : TProgram::TMode::Window);
    // A program without windows is there for its scripts: without its socket it ends.
    if (headless && !program.ServesScripts()) {
        std::fprintf(stderr, "kvr731: %s\n", qPrintable(program.Rpc().ErrorText()));
        return 1;
    }
    return app.exec();
}
