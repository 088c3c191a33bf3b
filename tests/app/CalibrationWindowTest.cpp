// The wheel calibration through the program's own windows against the simulated chip:
// "Calibration" on the main window while the simulated wheel turns, what the banner,
// progress bar, status label, message list and the wheel demo window show, the phase
// bytes on the chip and the angle error they leave, the trim row and ia estimate of the
// Settings window, and "Save Calibration" put back in force by the wheel demo window's
// load after a restart of the program.

#include "app/ProgramSimTest.h"
#include "app/CalibrationBinding.h"
#include "wheel/WheelUnit.h"
#include "widgets/WaitFor.h"
#include "calibration/CalibrationStorage.h"
#include "settings/ExportHFile.h"
#include "settings/HallPage.h"
#include "settings/NumberEdit.h"
#include "settings/OtpPage.h"
#include "settings/SetupPage.h"
#include "widgets/TvxRadioGroup.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QProgressBar>

#include <cmath>

namespace {

class CalibrationWindowTest : public ProgramSim::ProgramSimTest {
protected:
    void SetUp() override
    {
        ProgramSim::ProgramSimTest::SetUp();
        QFile::remove(CalibrationStorage::CalibrationFilePath());
    }
    void TearDown() override
    {
        QFile::remove(CalibrationStorage::CalibrationFilePath());
        ProgramSim::ProgramSimTest::TearDown();
    }

    // Opens the windows on a chip with this wheel phase delay and starts streaming; the
    // start-up read arms the wheel demo's load, which the test runs itself when it wants.
    void StartStreaming(double phase)
    {
        Prepare = [phase](SimTool &tool) { tool.Chip().Wheel().SetPhaseDelay(phase); };
        Open();
        Click(MainForm->StartButton);
        ASSERT_TRUE(MainForm->Streaming->FIsStreaming) << Messages().join('\n').toStdString();
        Run(300);
        EXPECT_TRUE(WheelForm->StartTimer.isActive()) << "armed by the read after start";
        WheelForm->StartTimer.stop();
    }
    // Runs until the message list ends in text, at most ms of simulated time.
    bool RunUntil(const QString &text, int ms)
    {
        for (int done = 0; done < ms; done += 50) {
            Run(50);
            if (Messages().contains(text))
                return true;
        }
        return false;
    }
    uint8_t Reg(uint8_t r) { return Tool().Chip().ReadRegister(r); }
    double WorstAngleError()
    {
        Tool().Chip().Wheel().SetSpeed(0.0);
        double worst = 0.0;
        for (int a = 0; a < 360; a += 5) {
            Tool().Chip().Wheel().SetAngle(a);
            Run(20);
            const double e = std::fabs((Reg(0x80) | Reg(0x81) << 8) - a);
            worst = std::max(worst, std::min(e, 360.0 - e));
        }
        return worst;
    }
    static QColor TextColour(const QWidget *w) { return w->palette().color(QPalette::WindowText); }
};

class PhaseDelays : public CalibrationWindowTest, public ::testing::WithParamInterface<double> {};

TEST_P(PhaseDelays, CalibrationOnTheMainWindowRecoversThePhaseAndWritesItToTheChip)
{
    const double phase = GetParam();
    StartStreaming(phase);
    const TOtpPage *otp = SettingsForm->OtpPage;
    EXPECT_FALSE(otp->CalTableGroup->isHidden()) << "trimmed chip";
    EXPECT_EQ(TextColour(otp->TrimLabels[5]), QColor(255, 0, 0)) << "row of trim 6";
    EXPECT_EQ(TextColour(otp->LeftLabels[5]), QColor(255, 0, 0));
    EXPECT_EQ(TextColour(otp->TrimLabels[4]), QColor(0, 0, 0));
    if (phase != 45.0) {  // the chip's own phase bytes are those of 45°
        EXPECT_GT(WorstAngleError(), 5.0) << "uncalibrated";
    }

    ASSERT_TRUE(MainForm->CalButton->isEnabled());
    Click(MainForm->CalButton);
    EXPECT_FALSE(MainForm->CalButton->isEnabled());
    EXPECT_FALSE(MainForm->CalPanel->isHidden());
    EXPECT_EQ(MainForm->CalPanel->text(), "Calibration in progress...");
    EXPECT_FALSE(MainForm->CalProgressBar->isHidden());
    EXPECT_EQ(MainForm->CalStatusLabel->text(), QString::fromUtf8("Turn the wheel 360° in a direction"));
    EXPECT_EQ(WheelForm->StatusLabel->text(), "Please turn the wheel one full rotation...");
    EXPECT_FALSE(WheelForm->CalibrationButton->isEnabled());

    Tool().Chip().Wheel().SetSpeed(180.0);
    Run(500);
    EXPECT_GT(MainForm->CalProgressBar->value(), 0) << "progress shows while the wheel turns";
    ASSERT_TRUE(RunUntil("Calibration completed!", 8000)) << Messages().join('\n').toStdString();

    EXPECT_TRUE(MainForm->CalPanel->isHidden());
    EXPECT_TRUE(MainForm->CalProgressBar->isHidden());
    EXPECT_EQ(MainForm->CalStatusLabel->text(), "Calibration completed!");
    EXPECT_EQ(TextColour(MainForm->CalStatusLabel), QColor(0, 128, 0));
    EXPECT_TRUE(MainForm->CalButton->isEnabled());
    EXPECT_TRUE(MainForm->SaveCalButton->isEnabled());
    EXPECT_TRUE(WheelForm->CalibrationButton->isEnabled());
    bool ok = false;
    const double shown = WheelForm->PhaEdit->text().toDouble(&ok);
    ASSERT_TRUE(ok) << WheelForm->PhaEdit->text().toStdString();
    EXPECT_NEAR(shown, phase, 1.0);
    std::printf("phase %.0f: shown %s, bytes %u/%u\n", phase, qPrintable(WheelForm->PhaEdit->text()), Reg(0x79), Reg(0x7A));

    const TWheelCalibration &cal = MainForm->Calibration()->Calibration;
    EXPECT_EQ(Reg(0x79), uint8_t(int(cal.PhaDelFinalSin)));
    EXPECT_EQ(Reg(0x7A), uint8_t(int(cal.PhaDelFinalCos)));
    EXPECT_NEAR(Reg(0x79), 255 * std::sin(phase * M_PI / 180), 5);
    EXPECT_TRUE(MainForm->Decoder.FCalDone) << "the wheel step follows the calibration";

    // The ia estimate from this run's maxima; Max Counts is 0 until a calibration is loaded.
    EXPECT_NEAR(otp->IaLeftEdit->text().toDouble(), Tool().Chip().Wheel().BiasCurrent(), 0.2);
    // Nothing failed: the table waits for the user's Max Counts, said as information.
    const int waiting = int(Messages().indexOf("Enter Max Counts on the OTP Setup page to calculate the trim table"));
    ASSERT_GE(waiting, 0) << Messages().join('\n').toStdString();
    EXPECT_EQ(MainForm->MessageBox->ItemType(waiting), TTvxItemType::aInfo);
    for (int i = int(Messages().lastIndexOf("Calibration completed!")); i < MainForm->MessageBox->Count(); ++i)
        EXPECT_EQ(MainForm->MessageBox->ItemType(i), TTvxItemType::aInfo) << MainForm->MessageBox->ItemText(i).toStdString();

    const double worst = WorstAngleError();
    std::printf("phase %.0f: worst angle error %.2f\n", phase, worst);
    EXPECT_LT(worst, 1.5) << "calibrated";
}

INSTANTIATE_TEST_SUITE_P(Wheel, PhaseDelays, ::testing::Values(20.0, 30.0, 45.0),
                         [](const auto &info) { return "Degrees" + std::to_string(int(info.param)); });

TEST_F(CalibrationWindowTest, SavedCalibrationIsPutBackInForceAfterARestart)
{
    StartStreaming(30.0);
    Click(MainForm->CalButton);
    Tool().Chip().Wheel().SetSpeed(180.0);
    ASSERT_TRUE(RunUntil("Calibration completed!", 8000));
    Click(MainForm->SaveCalButton);
    EXPECT_EQ(Messages().last(), "Calibration data saved");
    EXPECT_EQ(WheelForm->StatusLabel->text(), "Calibration data saved");
    const QString phaseText = WheelForm->PhaEdit->text();
    const uint8_t sinByte = Reg(0x79), cosByte = Reg(0x7A);
    const std::array<float, 4> max = MainForm->Calibration()->Calibration.FChCalMax;

    // A new program on a new chip: the wheel demo's load, armed by the start-up read.
    ProgramSim::ProgramSimTest::TearDown();
    ProgramSim::ProgramSimTest::SetUp();
    Prepare = [](SimTool &tool) { tool.Chip().Wheel().SetPhaseDelay(30.0); };
    Open();
    EXPECT_EQ(WheelForm->PhaEdit->text(), "N/A");
    Click(MainForm->StartButton);
    Run(300);
    ASSERT_TRUE(WheelForm->StartTimer.isActive());
    WheelForm->StartTimer.stop();
    EXPECT_NE(Reg(0x79), sinByte) << "the chip starts with its own phase";
    WheelForm->OnStartTimer();
    Run(100);

    EXPECT_TRUE(Messages().contains("Calibration data loaded"));
    EXPECT_TRUE(Messages().contains("Calibration completed!"));
    EXPECT_EQ(WheelForm->StatusLabel->text(), "Calibration completed!");
    EXPECT_EQ(WheelForm->PhaEdit->text(), phaseText);
    EXPECT_EQ(MainForm->Calibration()->Calibration.FChCalMax, max);
    EXPECT_TRUE(MainForm->Decoder.FCalDone);
    EXPECT_EQ(Reg(0x79), sinByte);
    EXPECT_EQ(Reg(0x7A), cosByte);
    // Trim 6: the default table put in force and its row applied to the Hall page.
    const TOtpPage *otp = SettingsForm->OtpPage;
    EXPECT_EQ(otp->IaLeftEdit->text(), "2.6");
    EXPECT_EQ(otp->MaxCountsSpin->Value(), 1500);
    EXPECT_EQ(otp->ATIBaseOTPSetup->ItemIndex(), 3);
    EXPECT_EQ(otp->LeftLabels[5]->text(), "512");
    EXPECT_EQ(otp->RightLabels[5]->text(), "512");
    EXPECT_EQ(SettingsForm->HallPage->AtiTargetEdit[0]->Value(), 16);
    EXPECT_EQ(SettingsForm->HallPage->AtiBaseRadio[1]->ItemIndex(), 3);
    EXPECT_EQ(Reg(0x72), 0xD0) << "base 200, target 16 x 32 on the chip";
    EXPECT_LT(WorstAngleError(), 1.5);

    // "Export H File" now carries the calibration tables: row 6 is 512 / 32 + 64 x 3.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("KVR731_Init.h"));
    prompts.QueueFile(path);
    MainForm->ExportHFile1->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.readAll();
    EXPECT_TRUE(header.contains("CH2_3_HALL_ATI_SETTINGS"));
    EXPECT_TRUE(header.contains("CH4_5_HALL_ATI_SETTINGS"));
    EXPECT_EQ(MainForm->ExportHFile()->CH2_3_HALL_ATI_SETTINGS[5], 0xD0);
    EXPECT_EQ(MainForm->ExportHFile()->CH4_5_HALL_ATI_SETTINGS[5], 0xD0);
}

TEST_F(CalibrationWindowTest, TheTwoFailuresLeaveTheBannerWithTheirText)
{
    struct Case {
        const char *what;
        double speed;  // degrees per second
        bool noPhase;  // the phase-delay field shows "N/A"
    };
    // Too slow to move channel 2 by 100 counts between packets; so fast that no packet
    // lands near the middle of a channel's swing.
    for (const Case c : {Case{"too slow", 2.0, false}, Case{"too fast", 4000.0, true}}) {
        StartStreaming(30.0);
        WheelForm->PhaEdit->setText("12.00");
        Click(MainForm->CalButton);
        Tool().Chip().Wheel().SetSpeed(c.speed);
        ASSERT_TRUE(RunUntil("Calibration failed!", 20000)) << c.what;
        EXPECT_FALSE(MainForm->CalPanel->isHidden()) << c.what;
        EXPECT_EQ(MainForm->CalPanel->text(), "Calibration failed!") << c.what;
        EXPECT_EQ(MainForm->CalStatusLabel->text(), "Calibration failed!") << c.what;
        EXPECT_EQ(TextColour(MainForm->CalStatusLabel), QColor(255, 0, 0)) << c.what;
        EXPECT_TRUE(MainForm->CalButton->isEnabled()) << c.what;
        EXPECT_FALSE(MainForm->SaveCalButton->isEnabled()) << c.what;
        EXPECT_TRUE(WheelForm->CalibrationButton->isEnabled()) << c.what;
        EXPECT_EQ(WheelForm->PhaEdit->text(), c.noPhase ? "N/A" : "12.00") << c.what;
        EXPECT_FALSE(MainForm->Decoder.FCalDone) << c.what;
        ProgramSim::ProgramSimTest::TearDown();
        ProgramSim::ProgramSimTest::SetUp();
    }
}

TEST_F(CalibrationWindowTest, StopDisablesCalibrationAndAnUntrimmedChipHidesTheTable)
{
    Prepare = [](SimTool &tool) { tool.Chip().SetFactoryFuse(3, 0); };
    Open();
    EXPECT_FALSE(MainForm->CalButton->isEnabled());
    Click(MainForm->StartButton);
    EXPECT_TRUE(MainForm->CalButton->isEnabled());
    EXPECT_TRUE(SettingsForm->OtpPage->CalTableGroup->isHidden());
    Click(MainForm->StartButton);  // Stop
    EXPECT_FALSE(MainForm->CalButton->isEnabled());
    EXPECT_FALSE(MainForm->SaveCalButton->isEnabled());
}

TEST_F(CalibrationWindowTest, GenerateBinaryFileWritesTheChipsRegistersToTheDataFolder)
{
    StartStreaming(30.0);
    const QString path = CalibrationStorage::BinaryFilePath();
    QFile::remove(path);
    SettingsForm->SetupPage->GenerateBinaryButton->click();  // hidden, as designed
    EXPECT_EQ(Messages().last(), "Binary file written: " + path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 33);
    uint8_t sum = 0;
    for (int i = 0; i < 32; ++i)
        sum ^= uint8_t(bytes[i]);
    EXPECT_EQ(uint8_t(bytes[32]), sum);
    EXPECT_EQ(uint8_t(bytes[0]), Reg(0x40));
    EXPECT_EQ(uint8_t(bytes[15 + 9]), Reg(0x79));
    EXPECT_EQ(uint8_t(bytes[31]), Reg(0xD8));
    EXPECT_TRUE(Tool().IsLongStreaming()) << "the stream runs again after the reads";
    file.close();
    QFile::remove(path);

    // The first register read fails (the command after the stream stop): nothing is written.
    bool armed = true;
    MainForm->TolvexHidTool1->OnSendCommands = [&](const TTvxByteArray &) {
        if (std::exchange(armed, false))
            Tool().FailNextCommand(0x1201);
    };
    SettingsForm->SetupPage->GenerateBinaryButton->click();
    MainForm->TolvexHidTool1->OnSendCommands = nullptr;
    EXPECT_TRUE(Messages().last().startsWith("Binary file not written: Could not read registers 40 to 49"))
        << Messages().last().toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace

// A calibration stops the wheel view's refresh. When the run does not finish (the tool is
// pulled out during it, or the run fails and the tool is pulled out afterwards), the next
// Start has to bring the refresh back, or the 3D view, the wheel labels, mode cycling and
// hold-to-scroll stay frozen while the stream runs.
TEST_F(CalibrationWindowTest, StartAfterAnUnfinishedCalibrationRefreshesTheWheelAgain)
{
    struct Case {
        const char *what;
        double speed;       // degrees per second while the run lasts; 0: the wheel stands
        bool waitForFailure;
    };
    for (const Case c : {Case{"unplugged during the run", 0.0, false},
                         Case{"failed, then unplugged", 4000.0, true}}) {
        SCOPED_TRACE(c.what);
        StartStreaming(30.0);
        ASSERT_TRUE(MainForm->UpdateTimer->isActive());
        Click(MainForm->CalButton);
        EXPECT_FALSE(MainForm->UpdateTimer->isActive()) << "the run holds the refresh";
        Tool().Chip().Wheel().SetSpeed(c.speed);
        if (c.waitForFailure)
            ASSERT_TRUE(RunUntil("Calibration failed!", 20000));
        else
            Run(100);
        Tool().Unplug();
        Pump();
        ASSERT_TRUE(Messages().contains("Streaming device disconnected!"));
        Tool().Replug();
        Pump();
        ASSERT_TRUE(MainForm->StartButton->isEnabled());
        Click(MainForm->StartButton);
        ASSERT_TRUE(MainForm->Streaming->FIsStreaming) << Messages().join('\n').toStdString();
        EXPECT_TRUE(MainForm->UpdateTimer->isActive());

        // The refresh runs: a touch on channel 1 cycles the wheel mode again.
        ASSERT_EQ(MainForm->Wheel.FActiveModeCur, TActiveMode::amAuto);
        Tool().Chip().SetFinger(1, SimChip::FingerTouch);
        Run(200);
        EXPECT_TRUE(WaitFor([] { return MainForm->Wheel.FActiveModeCur == TActiveMode::amHTSc; }));
        ProgramSim::ProgramSimTest::TearDown();
        ProgramSim::ProgramSimTest::SetUp();
    }
}
