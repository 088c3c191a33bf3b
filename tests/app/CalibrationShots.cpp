// The program with its simulated tool during and after a wheel calibration: presses
// Start, turns the simulated wheel, presses "Calibration" and grabs the main window while
// the calibration runs and once it has completed, then the Settings window's calibration
// table (a visual check, not a test). The calibration is saved at the end, so a second
// run shows it loaded again after Start. Usage: kvr731-calibration-shots <out-prefix>

#include "app/MainUnit.h"
#include "app/Program.h"
#include "ShotsProgram.h"
#include "app/SettingsUnit.h"
#include "settings/OtpPage.h"
#include "sim/SimTool.h"
#include "sim/SimulatorSetup.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <out-prefix>\n", argv[0]);
        return 2;
    }
    PrepareShotsProgram();
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);

    TProgram program;
    TMainForm &main = program.Main();
    SimTool &tool = program.Simulator()->Tool();

    QTimer::singleShot(500, &main, [&] {
        main.StartButton->click();
        tool.Chip().Wheel().SetSpeed(120.0);
        // After the start-up read and the stored calibration's load (a second later).
        QTimer::singleShot(2500, &main, [&] {
            main.CalButton->click();
            QTimer::singleShot(1500, &main, [&] {
                main.grab().save(out + QStringLiteral("-during.png"));
                QTimer::singleShot(6000, &main, [&] {
                    main.grab().save(out + QStringLiteral("-after.png"));
                    // A second run of this program loads it again a second after Start.
                    main.SaveCalButton->click();
                    SettingsForm->show();
                    SettingsForm->NavButtonClick(13);
                    QTimer::singleShot(500, &main, [&] {
                        SettingsForm->grab().save(out + QStringLiteral("-table.png"));
                        main.close();
                    });
                });
            });
        });
    });
    const int result = app.exec();
    return result;
}
