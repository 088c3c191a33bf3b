#include "app/CommandLine.h"
#include "app/Program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    TCommandLine::NameProgram();
    // Help, the version and a missing display are answered without the window system.
    if (TCommandLine::AnswersInText(argc, argv)) {
        QCoreApplication text(argc, argv);
        return TCommandLine::AnswerInText(QCoreApplication::arguments());
    }
    QApplication app(argc, argv);
    if (const std::optional<int> exitCode = TCommandLine::Handle(QApplication::arguments()))
        return *exitCode;
    TProgram program;
    return app.exec();
}
