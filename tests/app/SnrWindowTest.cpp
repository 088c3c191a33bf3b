// The SNR measurement through the real windows with the simulated tool: "Tools" >
// "Measure SNR...", the two steps while the chip streams, the result table with PASS and
// FAIL for two known fingers over a known noise, its copy and CSV, the message list; and
// the clear errors when something is missing or the stream goes away.

#include "app/ProgramSimTest.h"
#include "scope/SnrForm.h"
#include "scope/SnrReport.h"
#include "sim/SimTool.h"

#include <QAction>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableWidget>

namespace {

using TStep = TSnrMeasurement::TStep;

class SnrWindowTest : public ProgramSim::ProgramSimTest {
protected:
    // The program streaming from a simulated chip whose counts carry this noise.
    TSnrForm &OpenStreaming(double NoisePeakToPeak)
    {
        Prepare = [NoisePeakToPeak](SimTool &tool) { tool.Chip().SetNoisePeakToPeak(NoisePeakToPeak); };
        Open();
        Click(MainForm->StartButton);
        Run(1000); // past the chip's start-up ATI
        EXPECT_TRUE(MainForm->Streaming->FIsStreaming);
        MainForm->MeasureSnr1->trigger();
        EXPECT_NE(MainForm->SnrForm(), nullptr);
        return *MainForm->SnrForm();
    }
    QString Cell(const TSnrForm &Snr, int Row, int Column) const { return Snr.ResultTable->item(Row, Column)->text(); }
    // Runs until the measurement leaves the collecting step, at most a little more than
    // the packets need.
    void RunStep(const TSnrForm &Snr, TStep Collecting)
    {
        for (int ms = 0; ms < 8000 && Snr.Measurement.Step() == Collecting; ms += 100)
            Run(100);
    }
};

} // namespace

TEST_F(SnrWindowTest, KnownFingersOverKnownNoiseComeOutPassAndFail)
{
    TSnrForm &snr = OpenStreaming(20.0);
    ASSERT_TRUE(snr.isVisible());
    EXPECT_EQ(snr.windowTitle(), "Measure SNR");
    EXPECT_EQ(snr.PacketsSpin->value(), 500);
    EXPECT_EQ(snr.LimitSpin->value(), 5.0);
    EXPECT_TRUE(snr.ChannelChecks[0]->isChecked());
    EXPECT_TRUE(snr.ChannelChecks[1]->isChecked());
    EXPECT_FALSE(snr.ChannelChecks[2]->isChecked());

    Click(snr.NoiseButton);
    EXPECT_EQ(snr.InstructionLabel->text(), "Do not touch the sensors");
    Run(2000);
    EXPECT_GT(snr.ProgressBar->value(), 100);
    EXPECT_LT(snr.ProgressBar->value(), 500);
    EXPECT_FALSE(snr.TouchButton->isEnabled());
    RunStep(snr, TStep::Noise);
    ASSERT_EQ(snr.Measurement.Step(), TStep::AwaitTouch);
    EXPECT_TRUE(snr.InstructionLabel->text().startsWith("Touch the sensor now"));
    EXPECT_TRUE(snr.TouchButton->isEnabled());

    // The user's fingers: 200 counts on CH0, 40 on CH1.
    Tool().Chip().SetFingerStrength(0, 200.0);
    Tool().Chip().SetFingerStrength(1, 40.0);
    Run(300);
    Click(snr.TouchButton);
    RunStep(snr, TStep::Touch);
    ASSERT_EQ(snr.Measurement.Step(), TStep::Done);
    EXPECT_EQ(snr.InstructionLabel->text(), "Measurement complete");

    ASSERT_EQ(snr.ResultTable->rowCount(), 2);
    EXPECT_EQ(Cell(snr, 0, 0), "CH0");
    EXPECT_NEAR(Cell(snr, 0, 1).toDouble(), 20.0, 1.0);
    EXPECT_NEAR(Cell(snr, 0, 3).toDouble(), 200.0, 3.0);
    EXPECT_NEAR(Cell(snr, 0, 4).toDouble(), 10.0, 1.0);
    EXPECT_EQ(Cell(snr, 0, 5), "PASS");
    EXPECT_EQ(Cell(snr, 1, 0), "CH1");
    EXPECT_NEAR(Cell(snr, 1, 4).toDouble(), 2.0, 0.5);
    EXPECT_EQ(Cell(snr, 1, 5), "FAIL");
    // PASS and FAIL in the colours of the message list's information and errors.
    const QTableWidgetItem *pass = snr.ResultTable->item(0, 5);
    const QTableWidgetItem *fail = snr.ResultTable->item(1, 5);
    EXPECT_EQ(pass->foreground().color(), MainForm->MessageBox->InfoTextColor());
    EXPECT_EQ(pass->background().color(), MainForm->MessageBox->InfoBackgroundColor());
    EXPECT_EQ(fail->foreground().color(), MainForm->MessageBox->ErrorTextColor());
    EXPECT_EQ(fail->background().color(), MainForm->MessageBox->ErrorBackgroundColor());

    // One line per channel in the message list, the failing one as an error.
    const QStringList lines = Messages().filter(QRegularExpression("^SNR CH"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("SNR CH0: noise p-p ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("PASS (limit 5)")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("FAIL (limit 5)")) << lines[1].toStdString();
    const int last = MainForm->MessageBox->Count() - 1;
    EXPECT_EQ(MainForm->MessageBox->ItemText(last).trimmed(), lines[1]);
    EXPECT_EQ(MainForm->MessageBox->ItemType(last), aError);

    // Copy and CSV carry the table as shown.
    Click(snr.CopyButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), SnrReport::ClipboardText(snr.Measurement.Results(), 5.0));
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("snr.csv"));
    prompts.QueueFile(csv);
    Click(snr.ExportButton);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = f.readAll().split('\n');
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[0], "Channel,Noise p-p,Noise RMS,Signal,SNR,Result,Limit\r");
    EXPECT_TRUE(rows[1].startsWith("CH0,") && rows[1].endsWith(",PASS,5\r"));
    EXPECT_TRUE(rows[2].startsWith("CH1,") && rows[2].endsWith(",FAIL,5\r"));
    EXPECT_TRUE(Messages().contains("SNR results exported to " + csv));

    // A lower limit judges the same measurement again.
    snr.LimitSpin->setValue(1.5);
    EXPECT_EQ(Cell(snr, 1, 5), "PASS");
}

TEST_F(SnrWindowTest, WhatIsMissingAndAStreamThatGoesAwayAreSaidClearly)
{
    TSnrForm &snr = OpenStreaming(20.0);

    for (QCheckBox *c : snr.ChannelChecks)
        c->setChecked(false);
    Click(snr.NoiseButton);
    EXPECT_EQ(snr.StatusLabel->text(), "No channel chosen for the SNR measurement!");
    EXPECT_EQ(Messages().last(), "No channel chosen for the SNR measurement!");

    // A channel switched off in the main window has no counts to measure.
    MainForm->FCHChecks[3]->click();
    snr.ChannelChecks[3]->setChecked(true);
    Click(snr.NoiseButton);
    EXPECT_EQ(snr.StatusLabel->text(), "CH3 has no counts in the stream: the channel is switched off!");
    EXPECT_EQ(snr.Measurement.Step(), TStep::Idle);

    // Stopped during step 1.
    snr.ChannelChecks[3]->setChecked(false);
    snr.ChannelChecks[0]->setChecked(true);
    Click(snr.NoiseButton);
    Run(500);
    ASSERT_EQ(snr.Measurement.Step(), TStep::Noise);
    Click(MainForm->StartButton); // "Stop"
    QTest::qWait(250);            // the window looks at the stream every 100 ms
    EXPECT_EQ(snr.Measurement.Step(), TStep::Idle);
    EXPECT_EQ(snr.StatusLabel->text(), "The stream stopped during the SNR measurement!");
    EXPECT_TRUE(Messages().contains("The stream stopped during the SNR measurement!"));
    EXPECT_TRUE(snr.NoiseButton->isEnabled());

    // Not streaming at all.
    Click(snr.NoiseButton);
    EXPECT_EQ(snr.StatusLabel->text(), "Start streaming before measuring the SNR!");

    // Unplugged during step 2.
    Click(MainForm->StartButton);
    Run(1000);
    snr.PacketsSpin->setValue(50);
    Click(snr.NoiseButton);
    RunStep(snr, TStep::Noise);
    Click(snr.TouchButton);
    Run(100);
    ASSERT_EQ(snr.Measurement.Step(), TStep::Touch);
    Tool().Unplug();
    Pump();
    EXPECT_EQ(snr.Measurement.Step(), TStep::Idle);
    EXPECT_EQ(snr.StatusLabel->text(), "The tool was unplugged during the SNR measurement!");
    EXPECT_TRUE(snr.ResultTable->rowCount() == 0);
}

TEST_F(SnrWindowTest, NoNoiseSeenIsNotADivisionByZero)
{
    TSnrForm &snr = OpenStreaming(0.0);
    snr.PacketsSpin->setValue(50);
    snr.ChannelChecks[1]->setChecked(false);
    Click(snr.NoiseButton);
    RunStep(snr, TStep::Noise);
    Tool().Chip().SetFingerStrength(0, 200.0);
    Run(300);
    Click(snr.TouchButton);
    RunStep(snr, TStep::Touch);
    ASSERT_EQ(snr.Measurement.Step(), TStep::Done);
    EXPECT_EQ(Cell(snr, 0, 1), "0");
    EXPECT_EQ(Cell(snr, 0, 4), "-");
    EXPECT_EQ(Cell(snr, 0, 5), "-");
    EXPECT_TRUE(Messages().last().endsWith(": no noise seen: SNR not defined")) << Messages().last().toStdString();
}
