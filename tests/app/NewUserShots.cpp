// The program with its simulated tool, where a new user tripped: a firmware update whose
// updater fails (no firmware file), and the scope window made as small as it goes. Saves
// the windows as PNGs in the given folder (a visual check, not a test).
// Usage: kvr731-newuser-shots <folder>

#include "app/MainUnit.h"
#include "app/Program.h"
#include "ShotsProgram.h"
#include "link/ui/CtSetupUnit.h"
#include "scope/ScopeUnit.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    PrepareShotsProgram();
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    TProgram program;
    TMainForm &main = program.Main();

    QTimer::singleShot(500, &main, [&] {
        // The updater would report in a window of its own that waits for the user; without
        // a display of its own it reports on the console and ends at once.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            qunsetenv(name);
        QTest::mouseClick(main.CtSetupButton, Qt::LeftButton);
        QTimer::singleShot(300, &main, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        CtSetupForm->Logic().UpdateStableClick();
        CtSetupForm->grab().save(folder + "/ctsetup-updating.png");
        main.grab().save(folder + "/main-updating.png");
        QTest::qWaitFor([] { return !CtSetupForm->Logic().Updating(); }, 20000);
        QTest::qWait(200);
        CtSetupForm->grab().save(folder + "/ctsetup-after-failed-update.png");
        main.grab().save(folder + "/main-after-failed-update.png");
        CtSetupForm->close();

        ScopeForm->show();
        ScopeForm->resize(1, 1);
        QTest::qWait(300);
        ScopeForm->grab().save(folder + "/scope-minimum.png");
        std::printf("scope minimum %dx%d\n", ScopeForm->width(), ScopeForm->height());
        std::printf("tool window closes without asking: %s\n", CtSetupForm->isVisible() ? "no" : "yes");
        ScopeForm->close();
        main.close();
    });
    return app.exec();
}
