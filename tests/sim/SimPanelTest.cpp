// The "Simulator" panel drives the simulated tool and chip.

#include "sim/SimPanel.h"
#include "sim/SimTool.h"
#include "sim/TestApp.h"
#include "sim/ToolDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Each control is found by its object name, changed, and checked against the simulator state it
// should set.
TEST(SimPanel, ControlsDriveTheSimulator)
{
    TestApp();
    ToolDriver d;
    SimTool &tool = d.tool;
    int detached = 0;
    tool.OnDetach = [&] { ++detached; };
    SimPanel panel(tool);
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Simulator"));

    panel.findChild<QSpinBox *>(QStringLiteral("AngleSpin"))->setValue(135);
    EXPECT_DOUBLE_EQ(tool.Chip().Wheel().Angle(), 135.0);
    // The dial is offset by 180 so 0° sits at the top: 135° gives (135 + 180) % 360 = 315.
    EXPECT_EQ(panel.findChild<QDial *>(QStringLiteral("AngleDial"))->value(), (135 + 180) % 360) << "0° at the top";
    panel.findChild<QDoubleSpinBox *>(QStringLiteral("SpeedSpin"))->setValue(-90.0);
    EXPECT_DOUBLE_EQ(tool.Chip().Wheel().Speed(), -90.0);
    panel.findChild<QPushButton *>(QStringLiteral("StopWheelButton"))->click();
    EXPECT_DOUBLE_EQ(tool.Chip().Wheel().Speed(), 0.0);
    panel.findChild<QDoubleSpinBox *>(QStringLiteral("PhaseSpin"))->setValue(42.0);
    EXPECT_DOUBLE_EQ(tool.Chip().Wheel().PhaseDelay(), 42.0);

    // Finger combo index 2 sets the touch level, index 1 the proximity level.
    panel.findChild<QComboBox *>(QStringLiteral("FingerCH2"))->setCurrentIndex(2);
    EXPECT_DOUBLE_EQ(tool.Chip().Finger(2), SimChip::FingerTouch);
    panel.findChild<QComboBox *>(QStringLiteral("FingerCH2"))->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(tool.Chip().Finger(2), SimChip::FingerProximity);
    // The strength spin stays disabled until index 3 is chosen, but a value set while disabled is
    // the one applied when it is.
    auto *strength = panel.findChild<QSpinBox *>(QStringLiteral("FingerStrengthCH2"));
    EXPECT_FALSE(strength->isEnabled());
    strength->setValue(40);
    panel.findChild<QComboBox *>(QStringLiteral("FingerCH2"))->setCurrentIndex(3);
    EXPECT_TRUE(strength->isEnabled());
    EXPECT_DOUBLE_EQ(tool.Chip().FingerStrength(2), 40.0);
    EXPECT_DOUBLE_EQ(tool.Chip().Finger(2), 0.0) << "a strength replaces the level";
    strength->setValue(200);
    EXPECT_DOUBLE_EQ(tool.Chip().FingerStrength(2), 200.0);
    // Index 0 clears the finger, strength included.
    panel.findChild<QComboBox *>(QStringLiteral("FingerCH2"))->setCurrentIndex(0);
    EXPECT_DOUBLE_EQ(tool.Chip().FingerStrength(2), 0.0);
    panel.findChild<QSpinBox *>(QStringLiteral("NoiseSpin"))->setValue(20);
    EXPECT_DOUBLE_EQ(tool.Chip().NoisePeakToPeak(), 20.0);

    panel.findChild<QComboBox *>(QStringLiteral("VersionCombo"))->setCurrentIndex(1);
    EXPECT_EQ(tool.Chip().SoftwareNumber(), SimChip::SoftwareEarlier);

    auto *rate = panel.findChild<QComboBox *>(QStringLiteral("RateCombo"));
    // The last rate entry is max rate; index 3 switches it off and fixes a 5-unit interval.
    rate->setCurrentIndex(rate->count() - 1);
    EXPECT_TRUE(tool.MaxRate());
    rate->setCurrentIndex(3);
    EXPECT_FALSE(tool.MaxRate());
    EXPECT_EQ(tool.StreamIntervalMs(), 5);

    auto *plug = panel.findChild<QPushButton *>(QStringLiteral("PlugButton"));
    // The plug button toggles: its first click unplugs and fires OnDetach once, and its text and
    // the tool status label follow the state.
    plug->click();
    EXPECT_FALSE(tool.IsPluggedIn());
    EXPECT_EQ(detached, 1);
    EXPECT_EQ(plug->text(), QStringLiteral("Re-plug"));
    EXPECT_TRUE(panel.findChild<QLabel *>(QStringLiteral("ToolStatusLabel"))->text().contains(QStringLiteral("unplugged")));
    plug->click();
    EXPECT_TRUE(tool.IsPluggedIn());
    EXPECT_EQ(plug->text(), QStringLiteral("Unplug"));

    auto *margin = panel.findChild<QCheckBox *>(QStringLiteral("MarginFaultCheck"));
    // Checking the box puts SimPanel::MarginFaultBits in the margin read fault for 1; clearing it
    // puts 0 back.
    margin->setChecked(true);
    EXPECT_EQ(tool.Chip().MarginReadFault(1), SimPanel::MarginFaultBits);
    margin->setChecked(false);
    EXPECT_EQ(tool.Chip().MarginReadFault(1), 0);

    // After the garble button, a write to register 0x2B in test mode fails with
    // SimPanel::FuseWriteError and the fuse data input reads 0xFF.
    panel.findChild<QPushButton *>(QStringLiteral("GarbleFuseButton"))->click();
    d.SetupI2C();
    ASSERT_EQ(d.Command(0x04, 8, {0, 43, 0, 0, 0, 0, 0, 0}).result, 0); // test mode
    EXPECT_EQ(d.WriteRegs({0x2B, 0x08}), SimPanel::FuseWriteError);
    EXPECT_EQ(tool.Chip().FuseDataIn(), 0xFF);
    ASSERT_EQ(d.Command(0x0E, 4, {13, 55, 3, 2}).result, 0);
    // Labels are checked only after Refresh, which brings the current chip and tool state into the
    // panel; the same holds for the angle set straight on the wheel below.
    panel.Refresh();
    EXPECT_TRUE(panel.findChild<QLabel *>(QStringLiteral("ChipStatusLabel"))->text().endsWith("fuse bank 0 00H, burn pulses 1"))
        << panel.findChild<QLabel *>(QStringLiteral("ChipStatusLabel"))->text().toStdString();
    ASSERT_EQ(d.PowerOff(), 0);

    tool.Chip().Wheel().SetAngle(300.0);
    panel.Refresh();
    EXPECT_EQ(panel.findChild<QSpinBox *>(QStringLiteral("AngleSpin"))->value(), 300);

    d.SetupI2C();
    ASSERT_EQ(d.PowerOn(), 0);
    ASSERT_EQ(d.StartLong({0x10, 0, 0, 0}), 0);
    ASSERT_EQ(d.Command(0xC1, 1, {1}).result, 0);
    // After a long stream is started, command 0xC1 is sent with 1 and 500 units pass, the three
    // status labels are expected to show the LED, the stream kind and the chip line.
    tool.Advance(500);
    panel.Refresh();
    EXPECT_TRUE(panel.findChild<QLabel *>(QStringLiteral("ToolStatusLabel"))->text().contains(QStringLiteral("LED green")));
    EXPECT_TRUE(panel.findChild<QLabel *>(QStringLiteral("StreamStatusLabel"))->text().startsWith(QStringLiteral("long streaming")));
    EXPECT_TRUE(panel.findChild<QLabel *>(QStringLiteral("ChipStatusLabel"))->text().startsWith(QStringLiteral("44H, software 12")));

    // The screenshot is taken only when the environment variable names a file; grab renders the
    // shown panel into an image saved under that name.
    if (const QByteArray shot = qgetenv("KVR731_SIMPANEL_SHOT"); !shot.isEmpty()) {
        panel.show();
        QApplication::processEvents();
        panel.grab().save(QString::fromLocal8Bit(shot));
    }
}

} // namespace
