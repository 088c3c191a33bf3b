// The program with its simulated tool: the scope with its cursors and statistics, and a
// signal-to-noise measurement of CH0 (finger of 200 counts) and CH1 (40 counts) over a
// count noise of 20 peak-to-peak, grabbed as PNGs with the simulator panel (a visual
// check, not a test). Usage: kvr731-snr-shots <out-dir>

#include "app/MainUnit.h"
#include "app/Program.h"
#include "ShotsProgram.h"
#include "scope/ScopeCursorPanel.h"
#include "scope/ScopeUnit.h"
#include "scope/SnrForm.h"
#include "sim/SimPanel.h"
#include "sim/SimTool.h"
#include "sim/SimulatorSetup.h"
#include "widgets/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <out-dir>\n", argv[0]);
        return 2;
    }
    PrepareShotsProgram();
    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    ScriptedPrompts prompts;
    SetPrompts(&prompts);

    TProgram program;
    TMainForm &main = program.Main();
    SimulatorSetup &simulator = *program.Simulator();
    SimTool &tool = simulator.Tool();
    auto grab = [&out](QWidget &w, const char *name) { w.grab().save(out.filePath(QString::fromLatin1(name))); };

    // The steps, each waiting for the previous one to be over.
    int stage = 0;
    QTimer steps;
    steps.setInterval(200);
    QObject::connect(&steps, &QTimer::timeout, [&] {
        TSnrForm *snr = main.SnrForm();
        using TStep = TSnrMeasurement::TStep;
        switch (stage) {
        case 0:
            main.StartButton->click();
            main.KeyF3();
            // The noise and fingers set on the simulator panel, as a user would.
            simulator.ShowPanel();
            simulator.Panel()->findChild<QSpinBox *>(QStringLiteral("NoiseSpin"))->setValue(20);
            for (int ch : {0, 1}) {
                simulator.Panel()->findChild<QSpinBox *>(QStringLiteral("FingerStrengthCH%1").arg(ch))->setValue(ch == 0 ? 200 : 40);
            }
            ++stage;
            break;
        case 3: // the scope has read its saved settings at its first activation
            if (!ScopeForm->CursorPanel->CursorsCheck->isChecked())
                ScopeForm->CursorPanel->CursorsCheck->click();
            ++stage;
            break;
        case 5: // a second of stream after the chip's start-up
            main.MeasureSnr1->trigger();
            snr = main.SnrForm();
            snr->PacketsSpin->setValue(300);
            snr->NoiseButton->click();
            ++stage;
            break;
        case 6:
            if (snr->Measurement.Step() == TStep::AwaitTouch) {
                for (int ch : {0, 1})
                    simulator.Panel()->findChild<QComboBox *>(QStringLiteral("FingerCH%1").arg(ch))->setCurrentIndex(3);
                ++stage;
            }
            break;
        case 8: // the fingers have settled
            snr->TouchButton->click();
            ++stage;
            break;
        case 9:
            if (snr->Measurement.Step() == TStep::Done) {
                grab(*snr, "snr.png");
                grab(*ScopeForm, "scope-cursors.png");
                grab(*simulator.Panel(), "simulator-panel.png");
                grab(main, "main.png");
                main.close();
            }
            break;
        default:
            ++stage;
            break;
        }
    });
    QTimer::singleShot(500, &main, [&] { steps.start(); });
    const int result = app.exec();
    SetPrompts(nullptr);
    return result;
}
