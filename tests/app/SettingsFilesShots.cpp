// The settings-file controls as a user meets them, grabbed as PNGs (a visual check, not a
// test): the program with its simulated tool streams, three settings files are in the
// recent list, the Settings window shows its Setup page; then "File" > "Export H File"
// opens its save dialog. Usage: kvr731-settings-files-shots <folder for the PNGs>

#include "app/MainUnit.h"
#include "app/Program.h"
#include "ShotsProgram.h"
#include "app/SettingsUnit.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFiles.h"
#include "settings/SetupPage.h"
#include "sim/SimulatorSetup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    PrepareShotsProgram();
    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));

    TProgram program;
    TMainForm &main = program.Main();
    QTimer::singleShot(500, &main, [&] {
        main.StartButton->click();
        TSettingsFiles &files = *main.SettingsFiles();
        SettingsForm->show();
        SettingsForm->FormActivate();
        // Three files in the list, the last one chosen.
        for (const char *name : {"bench-A.ini", "wheel-tuned.ini", "low-power.ini"}) {
            const QString path = out.filePath(QString::fromLatin1(name));
            SettingsFile::Save(path, TSettingsFileData{});
            SettingsForm->RecentSettingsList << path;
            SettingsForm->RecentSettingsListNames << QString::fromLatin1(name);
            SettingsForm->SetupPage->SettingsFileCombo->addItem(QString::fromLatin1(name));
        }
        SettingsForm->SetupPage->SettingsFileCombo->setCurrentIndex(2);
        files.SettingsFileComboSelect();
        QTimer::singleShot(1000, &main, [&] {
            SettingsForm->grab().save(out.filePath("settings-setup-page.png"));
            // The export's save dialog, grabbed while it is open.
            QTimer::singleShot(800, &main, [&] {
                if (QWidget *dialog = QApplication::activeModalWidget()) {
                    dialog->grab().save(out.filePath("export-h-dialog.png"));
                    dialog->close();
                }
                main.grab().save(out.filePath("main-window.png"));
                main.close();
            });
            main.ExportHFile1->trigger();
        });
    });
    const int result = app.exec();
    return result;
}
