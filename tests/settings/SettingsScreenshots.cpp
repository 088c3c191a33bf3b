// Saves a picture of every page when KVR731_SCREENSHOTS names a folder, so the pages
// can be looked at as a user sees them (run under xvfb-run for real fonts).
#include "SettingsFormFixture.h"

#include "settings/DataLogPage.h"
#include "settings/HallPage.h"
#include "settings/OtpPage.h"

#include <QCheckBox>
#include <QGroupBox>

#include <QDir>

TEST_F(SettingsFormTest, ScreenshotOfEveryPage)
{
    const QString folder = qEnvironmentVariable("KVR731_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KVR731_SCREENSHOTS to a folder to take the pictures";
    QDir().mkpath(folder);
    Form->SetV11Controls(true);
    // A trimmed chip's calibration table, and a data log that ran: the pages at their fullest.
    Form->OtpPage->CalTableGroup->show();
    Form->OtpPage->MisalignedMagnetCheck->setChecked(true);
    Form->DataLogPage->ShowLogStatus(QStringLiteral("/home/user/Documents/KVR731_Log.txt"), 75, 1234);
    ShowActive();
    auto shoot = [&](const QString &mode) {
        for (uint32_t page = 0; page < TSettingsForm::PageCount; ++page) {
            Form->NavButton(page)->click();
            QApplication::processEvents();
            Form->grab().save(QString("%1/page%2-%3.png").arg(folder).arg(page, 2, 10, QChar('0')).arg(mode));
        }
        // The Hall and OTP pages scroll; a second picture shows all of each.
        Form->HallPage->grab().save(QString("%1/page03-%2-whole.png").arg(folder).arg(mode));
        Form->OtpPage->grab().save(QString("%1/page13-%2-whole.png").arg(folder).arg(mode));
    };
    shoot("customer");
    Form->SetEngineeringMode(true);
    shoot("engineering");
}
