#include "app/AppWindows.h"
#include "app/CommandLine.h"
#include "app/MainUnit.h"
#include "link/hid/HidBackend.h"
#include "sim/SimulatorSetup.h"

#include <QApplication>
#include <QIcon>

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
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/KVR731")));
    QGuiApplication::setDesktopFileName(QStringLiteral("kvr731"));

    // With KVR731_SIMULATOR=1 a simulated tool and chip sit beside the real tools.
    std::unique_ptr<SimulatorSetup> simulator;
    TMainForm::ControllerFactory = [&simulator](Hid::IDispatcher &dispatcher) {
        return CreateProgramController(dispatcher, simulator);
    };
    TAppWindows windows;
    if (simulator)
        windows.Main().AddSimulatorMenu([&simulator] { simulator->ShowPanel(); });
    windows.Main().show();
    const int result = app.exec();
    // The simulated tool leaves the bus while the window's dispatcher still takes the news.
    simulator.reset();
    return result;
}
