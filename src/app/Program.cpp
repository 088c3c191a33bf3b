#include "app/Program.h"

#include "app/AppWindows.h"
#include "app/CommandLine.h"
#include "app/MainUnit.h"
#include "link/hid/HidBackend.h"
#include "sim/SimulatorSetup.h"

#include <QApplication>
#include <QIcon>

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
}

TProgram::~TProgram()
{
    // The simulated tool leaves the bus while the window's dispatcher still takes the news.
    FSimulator.reset();
    FWindows.reset();
}

TMainForm &TProgram::Main() const { return FWindows->Main(); }
