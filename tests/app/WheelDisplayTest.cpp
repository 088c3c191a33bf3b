// The wheel on a real X display (run under Xvfb with Mesa): the 3D view draws the wheel
// and draws again only when its scene changes, and turning the simulated wheel with
// "Simulate Windows Scroll" ticked sends wheel events that reach another window.

#include "app/ProgramSimTest.h"
#include "wheel/WheelView.h"
#include "calibration/CalibrationStorage.h"
#include "sim/SimTool.h"
#include "widgets/WaitFor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLWidget>
#include <QScreen>
#include <QWheelEvent>

namespace {

// A window that counts the wheel notches it receives.
class WheelCounter final : public QWidget {
public:
    int Up = 0;
    int Down = 0;

protected:
    void wheelEvent(QWheelEvent *Event) override
    {
        const int notches = Event->angleDelta().y() / 120;
        (notches > 0 ? Up : Down) += std::abs(notches);
        Event->accept();
    }
};

class WheelDisplayTest : public ProgramSim::ProgramSimTest {
protected:
    void SetUp() override
    {
        ProgramSimTest::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        Open();
        Click(MainForm->StartButton);
        TWheelCalibration cal;  // stored earlier; the demo puts it in force
        cal.SetPhaseDelayDegrees(30.0);
        cal.PhaDelFinalSin = 127;  // 255 sin 30°, 255 cos 30°: the simulated magnet's phase
        cal.PhaDelFinalCos = 220;
        ASSERT_TRUE(CalibrationStorage::SaveCal(cal, QString::fromLatin1(CalibrationStorage::Section)));
        Click(MainForm->DemoButton);
        for (int ms = 0; ms < 500 && !MainForm->Decoder.FCalDone; ms += 5)
            Run(5); // the demo settings go in with the next packet
        ASSERT_TRUE(MainForm->Decoder.FCalDone);
        MainForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    }
    void Refresh(int Ms = 20)
    {
        Run(Ms);
        MainForm->Progress();
    }
    // Turns the simulated wheel from one angle to another in steps of 10 degrees.
    void Turn(int From, int To)
    {
        const int step = To > From ? 10 : -10;
        for (int a = From; a != To; a += step) {
            Tool().Chip().Wheel().SetAngle((a + step + 360) % 360);
            Refresh(60);
        }
        Refresh(300);
    }
};

} // namespace

TEST_F(WheelDisplayTest, ViewDrawsTheWheelAndOnlyOnChange)
{
    TWheelViewBase *view = MainForm->GLSceneViewer1;
    ASSERT_TRUE(view->IsOpenGL());
    auto *gl = static_cast<QOpenGLWidget *>(view->Widget());
    ASSERT_TRUE(WaitFor([&] { return view->Frames() > 0; }));
    // The wheel covers the middle of the view; the corners show the background.
    const QImage frame = gl->grabFramebuffer();
    const QRgb background = qRgb(3, 0, 55);
    EXPECT_EQ(frame.pixel(frame.width() - 3, frame.height() - 3) & 0xFFFFFF, background & 0xFFFFFF);
    EXPECT_NE(frame.pixel(frame.width() / 2, frame.height() * 2 / 5) & 0xFFFFFF, background & 0xFFFFFF);

    // A still wheel: refreshes leave the picture alone.
    for (int i = 0; i < 10; ++i)
        Refresh();
    QTest::qWait(100);
    const int frames = view->Frames();
    for (int i = 0; i < 25; ++i)
        Refresh();
    QTest::qWait(100);
    EXPECT_EQ(view->Frames(), frames);
    // A turn is drawn.
    Tool().Chip().Wheel().SetAngle(90);
    Refresh(400);
    EXPECT_TRUE(WaitFor([&] { return view->Frames() > frames; }));
}

TEST_F(WheelDisplayTest, TurningTheWheelScrollsTheWindowUnderThePointer)
{
    WheelCounter counter;
    counter.setWindowTitle(QStringLiteral("wheel counter"));
    counter.setGeometry(QGuiApplication::primaryScreen()->geometry().right() - 260, 40, 220, 220);
    counter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&counter));
    counter.raise();
    QCursor::setPos(counter.mapToGlobal(counter.rect().center()));

    MainForm->SimScrollCheck->click();
    ASSERT_TRUE(MainForm->SimScrollCheck->isChecked()) << Messages().join('\n').toStdString();
    const Platform::XTestScrollSink &sink = MainForm->ScrollSink();

    // Turning up: absolute steps of -100, whole notches down.
    Turn(0, 150);
    EXPECT_GT(sink.NotchesDown(), 0);
    EXPECT_EQ(sink.NotchesUp(), 0);
    EXPECT_TRUE(WaitFor([&] { return counter.Down == sink.NotchesDown(); }, 5000))
        << counter.Down << " of " << sink.NotchesDown();
    EXPECT_EQ(counter.Up, 0);

    // And back down: notches up, the carried remainder used up first.
    Turn(150, 0);
    EXPECT_GT(sink.NotchesUp(), 0);
    EXPECT_TRUE(WaitFor([&] { return counter.Up == sink.NotchesUp(); }, 5000))
        << counter.Up << " of " << sink.NotchesUp();
}
