#include "app/Program.h"

#include "app/AppWindows.h"
#include "app/CommandLine.h"
#include "app/MainUnit.h"
#include "link/hid/HidBackend.h"
#include "sim/SimulatorSetup.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <utility>

TProgram::TProgram()
{
    TCommandLine::NameProgram();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/KVR731")));
    QGuiApplication::setDesktopFileName(QStringLiteral("kvr731"));

    // With KVR731_SIMULATOR=1 a simulated tool and chip sit beside the real tools.
    auto usual = std::exchange(TMainForm::ControllerFactory, [this](Hid::IDispatcher &dispatcher) {
        return CreateProgramController(dispatcher, FSimulator);
    });
    FWindows = std::make_unique<TAppWindows>();
    TMainForm::ControllerFactory = std::move(usual);
    if (FSimulator)
        Main().AddSimulatorMenu([this] { FSimulator->ShowPanel(); });
    Main().show();
    // A recorded session asked for on the command line plays once the windows are there.
    if (const QString replay = qEnvironmentVariable("KVR731_REPLAY"); !replay.isEmpty())
        QTimer::singleShot(0, &Main(), [this, replay] { Main().OpenSession(replay); });
}

TProgram::~TProgram()
{
    // The simulated tool leaves the bus while the window's dispatcher still takes the news.
    FSimulator.reset();
    FWindows.reset();
}

TMainForm &TProgram::Main() const { return FWindows->Main(); }
