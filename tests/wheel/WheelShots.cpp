// Grabs the wheel view at three angles and in each mode as PNGs for a visual check (not
// a test). Run it on a display with OpenGL (xvfb-run) to see the 3D wheel; elsewhere it
// shows the flat picture.
// Usage: kvr731-wheel-shots <output folder>
#include "live/ChannelPictures.h"
#include "live/NamedPictures.h"
#include "wheel/WheelModes.h"
#include "wheel/WheelView.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    TChannelPictures channels;
    TNamedPictures pictures(channels);
    Platform::FakeClock clock;
    Platform::SetClock(&clock);

    TWheelModes modes;
    TWheelViewBase *view = CreateWheelView(nullptr, pictures);
    QWidget *w = view->Widget();
    w->resize(940, 300);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        std::fprintf(stderr, "the view was not shown\n");
    std::fprintf(stderr, "%s view\n", view->IsOpenGL() ? "OpenGL" : "flat");

    const auto shot = [&](const char *name, int refreshes = 5) {
        for (int i = 0; i < refreshes; ++i) {
            clock.Advance(20);
            modes.Progress();
        }
        view->ShowScene(modes.Scene());
        QTest::qWait(50);
        // What the screen shows: a widget grab of an OpenGL view leaves out its screen layer.
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height())
            .save(out.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    };
    modes.Start();
    for (int angle : {0, 120, 250}) {
        modes.In.FinalWheelVal = angle;
        shot(qPrintable(QStringLiteral("absolute-%1").arg(angle)));
    }
    modes.In.FHallMov = true;
    modes.In.FHallDir = true;
    modes.In.Prox0 = true;
    modes.ModeClick(TActiveMode::amOff);
    shot("off-moving-up");
    modes.In.Prox0 = false;
    modes.In.Touch0 = true;
    modes.ModeClick(TActiveMode::amHTSc);
    shot("hold-to-scroll");
    modes.In.FinalWheelVal = 265;
    modes.WheelOutput();
    modes.In.FHallDir = false;
    modes.ModeClick(TActiveMode::amFly);
    shot("relative", 1);
    for (int a : {280, 295, 310}) {
        modes.In.FinalWheelVal = a;
        modes.WheelOutput();
    }
    modes.In.Touch1 = true;
    shot("relative-steps", 1);
    delete w;
    Platform::SetClock(nullptr);
    return 0;
}
