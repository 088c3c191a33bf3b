// The program with its simulated tool, driven by hand through the Settings window's
// service pages: Start, both Shift keys for engineering mode, a memory-map and an
// indirect read on the Engineering page, "Read Address" and "Write Address" 4C on the OTP
// page (answering the warning with OK), then Start again at the new address. Saves the
// windows as PNGs in the given folder (a visual check, not a test). With "garble", the
// simulator panel's "Garble the fuse data write" is pressed before "Write Address", and
// the panel is saved too.
// Usage: kvr731-service-shots <folder> [garble]

#include "app/MainUnit.h"
#include "app/Program.h"
#include "ShotsProgram.h"
#include "app/SettingsUnit.h"
#include "app/KeyCommands.h"
#include "settings/EngineeringPage.h"
#include "settings/OtpPage.h"
#include "sim/SimPanel.h"
#include "sim/SimulatorSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <cstdio>

namespace {

// A Shift key as the window system delivers it: to the window, with its key symbol.
void Shift(QWidget *target, QEvent::Type type, quint32 keySym)
{
    QKeyEvent event(type, Qt::Key_Shift, Qt::ShiftModifier, 0, keySym, 0);
    QApplication::sendEvent(target->windowHandle(), &event);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    PrepareShotsProgram();
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool garble = argc > 2 && QByteArray(argv[2]) == "garble";
    QDir().mkpath(folder);

    TProgram program;
    TMainForm &main = program.Main();

    QTimer::singleShot(500, &main, [&] {
        main.StartButton->click();
        // Both Shift keys: engineering mode opens the Settings window on its Engineering page.
        Shift(&main, QEvent::KeyPress, TKeyCommands::KeySymShiftL);
        Shift(&main, QEvent::KeyPress, TKeyCommands::KeySymShiftR);
        Shift(&main, QEvent::KeyRelease, TKeyCommands::KeySymShiftR);
        Shift(&main, QEvent::KeyRelease, TKeyCommands::KeySymShiftL);
        TEngineeringPage &eng = *SettingsForm->EngineeringPage;
        QTest::keyClicks(eng.MMAddressEdit, "g d 0");
        QTest::mouseClick(eng.ReadMMButton, Qt::LeftButton);
        QTest::qWait(200);  // a user's pace: the stream runs between the clicks
        QTest::keyClicks(eng.InDirAddressEdit, "13");
        QTest::mouseClick(eng.InDirReadButton, Qt::LeftButton);
        QTimer::singleShot(300, &main, [&] {
            SettingsForm->grab().save(folder + "/engineering.png");
            SettingsForm->NavButton(TSettingsForm::pgOtp)->click();
            TOtpPage &otp = *SettingsForm->OtpPage;
            QTest::mouseClick(otp.ReadAddressButton, Qt::LeftButton);
            otp.NewAddressCombo->setCurrentIndex(otp.NewAddressCombo->findText("4C"));
            SettingsForm->grab().save(folder + "/otp-before.png");
            // The warning is modal: answer it once it is up.
            QTimer::singleShot(300, &main, [&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    box->grab().save(folder + "/otp-warning.png");
                    box->button(QMessageBox::Ok)->click();
                }
            });
            if (garble) {
                program.Simulator()->ShowPanel();
                QTest::mouseClick(program.Simulator()->Panel()->findChild<QPushButton *>("GarbleFuseButton"),
                                  Qt::LeftButton);
            }
            QTest::mouseClick(otp.WriteAddressButton, Qt::LeftButton);
            SettingsForm->grab().save(folder + "/otp-after.png");
            main.grab().save(folder + "/main-after-write.png");
            if (garble) {
                program.Simulator()->Panel()->Refresh();
                program.Simulator()->Panel()->grab().save(folder + "/simulator-after-write.png");
            }
            main.StartButton->click();
            QTimer::singleShot(500, &main, [&] {
                QTest::mouseClick(otp.ReadAddressButton, Qt::LeftButton);
                SettingsForm->grab().save(folder + "/otp-restarted.png");
                main.grab().save(folder + "/main-restarted.png");
                main.close();
                SettingsForm->close();
                if (garble)
                    program.Simulator()->Panel()->close();
            });
        });
    });
    const int result = app.exec();
    return result;
}
