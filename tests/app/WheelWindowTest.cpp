// The wheel in the main window, on simulated tools (UpdateTimer's refresh is run by hand
// on the simulated clock): "Load Wheel Demo Settings", the view
// following the decoded angle, the value labels, mode clicks on the view and
// "Simulate Windows Scroll" where no X display is to be had.

#include "app/ProgramSimTest.h"
#include "wheel/WheelView.h"
#include "calibration/CalibrationStorage.h"
#include "sim/SimTool.h"

#include <QTimer>

namespace {

class WheelWindowTest : public ProgramSim::ProgramSimTest {
protected:
    // A calibration stored earlier, which the demo puts in force.
    static void StoreCalibration()
    {
        TWheelCalibration cal;
        cal.SetPhaseDelayDegrees(30.0);
        cal.PhaDelFinalSin = 127;  // 255 sin 30°, 255 cos 30°: the simulated magnet's phase
        cal.PhaDelFinalCos = 220;
        ASSERT_TRUE(CalibrationStorage::SaveCal(cal, QString::fromLatin1(CalibrationStorage::Section)));
    }
    void StartWithDemo()
    {
        if (!windows)
            Open();
        StoreCalibration();
        EXPECT_FALSE(MainForm->DemoButton->isEnabled());
        Click(MainForm->StartButton);
        ASSERT_TRUE(MainForm->DemoButton->isEnabled());
        Click(MainForm->DemoButton);
        Run(100);
    }
    QWidget *View() const { return MainForm->GLSceneViewer1->Widget(); }
    // What UpdateTimer does every 20 ms, after the tools ran for Ms of simulated time.
    void Refresh(int Ms = 40)
    {
        Run(Ms);
        MainForm->Progress();
    }
};

constexpr const char *DemoText = "Default calibration loaded. Further calibration might be neccesary.";

} // namespace

TEST_F(WheelWindowTest, DemoShowsTheViewThatFollowsTheWheel)
{
    Open();
    EXPECT_EQ(MainForm->GLSceneViewer1, nullptr);
    EXPECT_TRUE(MainForm->Image1->isVisibleTo(MainForm));
    EXPECT_TRUE(MainForm->UpdateTimer->isActive());

    StartWithDemo();
    EXPECT_EQ(prompts.Messages(), QStringList{DemoText});
    EXPECT_TRUE(View()->isVisibleTo(MainForm));
    EXPECT_FALSE(MainForm->Image1->isVisibleTo(MainForm));

    // The demo's calibration is in force: the angle reaches the labels and the view.
    EXPECT_TRUE(MainForm->Decoder.FCalDone);
    EXPECT_TRUE(Messages().contains("Calibration data loaded"));
    Tool().Chip().Wheel().SetAngle(120);
    Refresh(600);
    const TStreamDecoder &d = MainForm->Decoder;
    EXPECT_NEAR(d.FinalWheelVal, 120, 3);
    const QString degrees = QString::number(d.FinalWheelVal) + QChar(0x00B0);
    EXPECT_EQ(MainForm->WheelDegreesValueLabel->text(), QString::number(std::nearbyint(d.WheelValRaw)) + QChar(0x00B0));
    EXPECT_EQ(MainForm->GLSceneViewer1->Scene().Pitch, d.FinalWheelVal);
    EXPECT_EQ(View()->accessibleName(), "Wheel view, " + degrees + ", Absolute");

    // Stop halts the refresh, Start runs it again.
    Click(MainForm->StartButton);
    EXPECT_FALSE(MainForm->UpdateTimer->isActive());
    Click(MainForm->StartButton);
    EXPECT_TRUE(MainForm->UpdateTimer->isActive());
}

TEST_F(WheelWindowTest, DemoWithoutAStoredCalibrationSaysSo)
{
    QFile::remove(CalibrationStorage::CalibrationFilePath());
    Open();
    Click(MainForm->StartButton);
    Click(MainForm->DemoButton);
    // No "Default calibration loaded": the load failed and the wheel has no steps yet.
    EXPECT_EQ(prompts.Messages(), QStringList{"Calibration data load failed"});
    EXPECT_TRUE(Messages().contains("Calibration data load failed"));
    EXPECT_FALSE(MainForm->Decoder.FCalDone);
    EXPECT_TRUE(View()->isVisibleTo(MainForm));
}

TEST_F(WheelWindowTest, ClicksOnTheModeLabelsChooseTheMode)
{
    StartWithDemo();
    const TWheelHud &hud = MainForm->GLSceneViewer1->Hud();
    const QPoint relative = hud.Centre(TWheelScene::sgRelative);
    QTest::mouseClick(View(), Qt::LeftButton, {}, relative);
    Refresh();
    EXPECT_EQ(MainForm->Wheel.FActiveModeCur, TActiveMode::amFly);
    EXPECT_TRUE(View()->accessibleName().endsWith(", Relative"));
    // The sprite's edge is outside it; the right button does nothing.
    QTest::mouseClick(View(), Qt::LeftButton, {}, relative + QPoint(TWheelHud::SpriteWidth / 2, 0));
    QTest::mouseClick(View(), Qt::RightButton, {}, hud.Centre(TWheelScene::sgAbsolute));
    Refresh();
    EXPECT_EQ(MainForm->Wheel.FActiveModeCur, TActiveMode::amFly);
    // The requested mode again: no mode.
    QTest::mouseClick(View(), Qt::LeftButton, {}, relative);
    Refresh();
    EXPECT_EQ(MainForm->Wheel.FActiveModeCur, TActiveMode::amOff);
    EXPECT_TRUE(View()->accessibleName().endsWith(", no mode"));
    QTest::mouseClick(View(), Qt::LeftButton, {}, hud.Centre(TWheelScene::sgHoldToScroll));
    Refresh();
    EXPECT_EQ(MainForm->Wheel.FActiveModeCur, TActiveMode::amHTSc);
    // Start goes back to "Absolute".
    Click(MainForm->StartButton);
    Click(MainForm->StartButton);
    Refresh();
    EXPECT_EQ(MainForm->Wheel.FActiveModeCur, TActiveMode::amAuto);
}

TEST_F(WheelWindowTest, ScrollingIsReportedUnavailableWithoutADisplay)
{
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    Open();
    MainForm->SimScrollCheck->click();
    EXPECT_FALSE(MainForm->SimScrollCheck->isChecked());
    EXPECT_FALSE(MainForm->SimScrollCheck->isEnabled());
    const QString text = "Scrolling other windows is not available here (no X display)";
    EXPECT_EQ(Messages().filter("Scrolling other windows").size(), 1);
    EXPECT_TRUE(Messages().contains(text));
    EXPECT_EQ(MainForm->SimScrollCheck->toolTip(), text);
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
}
