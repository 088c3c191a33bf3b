// The program with its simulated tool and the wheel demo loaded: grabs the main window's
// screen at three wheel angles and in each wheel mode (a visual check, not a test), then
// measures the processor time the program takes while it streams with the wheel still,
// with the wheel still, with the wheel view shown and hidden. Run it on a display with OpenGL (xvfb-run).
// Usage: kvr731-wheel-demo-shots <output folder> [seconds to measure]

#include "app/MainUnit.h"
#include "app/Program.h"
#include "ShotsProgram.h"
#include "wheel/WheelView.h"
#include "calibration/CalibrationStorage.h"
#include "sim/SimTool.h"
#include "sim/SimulatorSetup.h"
#include "widgets/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <cstdio>

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [seconds to measure]\n", argv[0]);
        return 2;
    }
    PrepareShotsProgram();
    // A data folder of its own, with a stored calibration the demo loads.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 0;
    ScriptedPrompts prompts;  // the demo's information dialog is answered at once
    SetPrompts(&prompts);

    TProgram program;
    TMainForm &main = program.Main();
    if (!QTest::qWaitForWindowExposed(&main))
        std::fprintf(stderr, "the window was not shown\n");
    SimTool &tool = program.Simulator()->Tool();

    const auto shot = [&](const QString &name) {
        QTest::qWait(400);
        const QPoint at = main.mapToGlobal(QPoint(0, 0));
        main.screen()->grabWindow(0, at.x(), at.y(), main.width(), main.height()).save(out.filePath(name + ".png"));
    };
    const auto measure = [&](const char *what) {
        if (seconds <= 0)
            return;
        const int frames = main.GLSceneViewer1->Frames();
        const double before = CpuSeconds();
        QTest::qWait(seconds * 1000);
        const double used = CpuSeconds() - before;
        std::fprintf(stderr, "%s: %.2f s of processor time in %d s (%.2f %% of one core), %d frames drawn\n", what,
                     used, seconds, 100.0 * used / seconds, main.GLSceneViewer1->Frames() - frames);
    };

    QTest::qWait(500);
    main.StartButton->click();
    QTest::qWait(500);
    TWheelCalibration cal;
    cal.SetPhaseDelayDegrees(30.0);
    cal.PhaDelFinalSin = 127;  // 255 sin 30°, 255 cos 30°: the simulated magnet's phase
    cal.PhaDelFinalCos = 220;
    CalibrationStorage::SaveCal(cal, QString::fromLatin1(CalibrationStorage::Section));
    main.DemoButton->click();
    std::fprintf(stderr, "%s view; %s\n", main.GLSceneViewer1->IsOpenGL() ? "OpenGL" : "flat",
                 qPrintable(prompts.Messages().join(" | ")));
    for (int angle : {30, 160, 290}) {
        tool.Chip().Wheel().SetAngle(angle);
        shot(QStringLiteral("absolute-%1").arg(angle));
    }

    const auto click = [&](TWheelScene::TGroup group) {
        QTest::mouseClick(main.GLSceneViewer1->Widget(), Qt::LeftButton, {}, main.GLSceneViewer1->Hud().Centre(group));
    };
    tool.Chip().SetFinger(0, SimChip::FingerTouch);
    click(TWheelScene::sgHoldToScroll);
    tool.Chip().Wheel().SetSpeed(60);
    QTest::qWait(700);
    tool.Chip().Wheel().SetSpeed(0);
    shot(QStringLiteral("hold-to-scroll"));
    tool.Chip().SetFinger(0, SimChip::FingerProximity);
    click(TWheelScene::sgRelative);
    tool.Chip().Wheel().SetSpeed(-90);
    QTest::qWait(600);
    tool.Chip().Wheel().SetSpeed(0);
    shot(QStringLiteral("relative"));
    click(TWheelScene::sgRelative);
    tool.Chip().SetFinger(0, SimChip::FingerNone);
    tool.Chip().Wheel().SetSpeed(120);
    QTest::qWait(300);
    shot(QStringLiteral("no-mode-turning"));
    tool.Chip().Wheel().SetSpeed(0);
    QTest::qWait(500);

    // The same stream with the view shown and hidden: the difference is the view's.
    measure("demo streaming, wheel still, view shown");
    main.GLSceneViewer1->Widget()->hide();
    measure("demo streaming, wheel still, view hidden");

    main.close();
    SetPrompts(nullptr);
    return 0;
}
