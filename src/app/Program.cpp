#include "app/Program.h"

#include "app/AppWindows.h"
#include "app/CommandLine.h"
#include "app/MainUnit.h"
#include "app/RpcService.h"
#include "app/ScriptPrompts.h"
#include "link/hid/HidBackend.h"
#include "sim/SimPanel.h"
#include "sim/SimulatorSetup.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QJsonObject>
#include <QIcon>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {
// SIGTERM writes a byte here; the event loop reads it and closes the program.
int TermPipe[2] = {-1, -1};

void OnTerm(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(TermPipe[0], &byte, 1);
}
} // namespace

TProgram::TProgram(TMode Mode)
{
    TCommandLine::NameProgram();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/KVR731")));
    QGuiApplication::setDesktopFileName(QStringLiteral("kvr731"));
    // Nobody sees a dialog of a program without windows: its questions take their
    // default answer and their texts go to standard error and the session log.
    if (Mode == TMode::Headless) {
        FHeadlessPrompts = std::make_unique<TScriptPrompts>();
        FHeadlessPrompts->PrintTo(stderr);
        SetPrompts(FHeadlessPrompts.get());
    }

    // With KVR731_SIMULATOR=1 a simulated tool and chip sit beside the real tools.
    auto usual = std::exchange(TMainForm::ControllerFactory, [this](Hid::IDispatcher &dispatcher) {
        return CreateProgramController(dispatcher, FSimulator);
    });
    FWindows = std::make_unique<TAppWindows>();
    TMainForm::ControllerFactory = std::move(usual);
    FRpc = std::make_unique<TRpcService>(Main());
    if (FSimulator)
        AddSimulatorMethod();
    // A SIGTERM sent as soon as a script can connect must already close the program in order.
    WatchTermination();
    FRpc->Listen();
    // A recorded session asked for on the command line plays once the windows are there.
    if (const QString replay = qEnvironmentVariable("KVR731_REPLAY"); !replay.isEmpty())
        QTimer::singleShot(0, &Main(), [this, replay] { Main().OpenSession(replay); });
    if (Mode == TMode::Headless) {
        // What the first activation of the window does with the app-state file.
        Main().LoadSavedState();
        return;
    }
    if (FSimulator)
        Main().AddSimulatorMenu([this] { FSimulator->ShowPanel(); });
    Main().show();
}

TProgram::~TProgram()
{
    if (FTermNotifier) {
        std::signal(SIGTERM, SIG_DFL);
        delete FTermNotifier;
        ::close(TermPipe[0]);
        ::close(TermPipe[1]);
        TermPipe[0] = TermPipe[1] = -1;
    }
    FRpc.reset();
    // The simulated tool leaves the bus while the window's dispatcher still takes the news.
    FSimulator.reset();
    FWindows.reset();
    if (FHeadlessPrompts)
        SetPrompts(nullptr);
}

TMainForm &TProgram::Main() const { return FWindows->Main(); }

void TProgram::AddSimulatorMethod()
{
    // A script turns the simulated wheel as the simulator panel's speed field does, so a
    // calibration can run without anyone at the panel.
    FRpc->Dispatcher().AddSync(
        QStringLiteral("simulator.wheel"), QStringLiteral("Turns the simulated wheel at speed degrees per second (0 stops it), as the Simulator panel does."),
        {{QStringLiteral("speed"), QStringLiteral("number"), true, QStringLiteral("-720..720 degrees per second")}},
        QStringLiteral("{speed}"), [this](const QJsonObject &P, quint64) {
            const double speed = P.value(QStringLiteral("speed")).toDouble();
            if (speed < -720.0 || speed > 720.0)
                RpcParams::Fail(QStringLiteral("speed must be between -720 and 720"),
                                QJsonObject{{QStringLiteral("field"), QStringLiteral("speed")}});
            FSimulator->ShowPanel();
            auto *field = FSimulator->Panel()->findChild<QDoubleSpinBox *>(QStringLiteral("SpeedSpin"));
            field->setValue(speed);
            return QJsonObject{{QStringLiteral("speed"), field->value()}};
        });
}

bool TProgram::ServesScripts() const { return FRpc && FRpc->Serving(); }

void TProgram::WatchTermination()
{
    if (TermPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, TermPipe) != 0)
        return;
    FTermNotifier = new QSocketNotifier(TermPipe[1], QSocketNotifier::Read);
    QObject::connect(FTermNotifier, &QSocketNotifier::activated, FTermNotifier, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(TermPipe[1], &byte, 1);
        // As File > Exit: the close sequence writes the app-state file and the log.
        Main().close();
    });
    std::signal(SIGTERM, OnTerm);
}
