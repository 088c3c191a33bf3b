// The program with its simulated tool: presses Start, opens the scope with F3, starts a
// data log from the Settings window's data-log page, moves fingers on and off channels 0
// and 1 for a few seconds, then grabs the scope window and the data-log page as PNGs
// (a visual check, not a test). Usage: kvr731-scope-shots <out-dir>

#include "app/MainUnit.h"
#include "app/Program.h"
#include "ShotsProgram.h"
#include "app/SettingsUnit.h"
#include "scope/ScopeUnit.h"
#include "settings/DataLogPage.h"
#include "sim/SimTool.h"
#include "sim/SimulatorSetup.h"
#include "widgets/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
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
    prompts.QueueFile(out.filePath(QStringLiteral("scope-shots-log.txt")));
    SetPrompts(&prompts);

    TProgram program;
    TMainForm &main = program.Main();
    SimTool &tool = program.Simulator()->Tool();

    int step = 0;
    QTimer fingers;
    QObject::connect(&fingers, &QTimer::timeout, [&] {
        ++step;
        tool.Chip().SetFinger(0, step % 4 == 1 ? SimChip::FingerTouch : 0.0);
        tool.Chip().SetFinger(1, step % 3 == 2 ? SimChip::FingerProximity : 0.0);
    });
    QTimer::singleShot(500, &main, [&] {
        main.StartButton->click();
        main.KeyF3();
        ScopeForm->LTAChecks[0]->setChecked(true);
        SettingsForm->show();
        SettingsForm->NavButtonClick(TSettingsForm::pgDataLog);
        SettingsForm->DataLogPage->LogDataButton->click();
        fingers.start(700);
        QTimer::singleShot(6000, &main, [&] {
            ScopeForm->grab().save(out.filePath(QStringLiteral("scope.png")));
            SettingsForm->grab().save(out.filePath(QStringLiteral("datalog-page.png")));
            main.grab().save(out.filePath(QStringLiteral("main.png")));
            main.close();
        });
    });
    const int result = app.exec();
    SetPrompts(nullptr);
    return result;
}
