// The main window streaming from simulated tools, on the real windows: the buttons are
// clicked, the message list, labels and the simulated tool are read back.

#include "app/ProgramSimTest.h"
#include "widgets/WaitFor.h"

#include "link/ui/EasyShowSendUnit.h"
#include "settings/OtpPage.h"
#include "widgets/ValueLabel.h"
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QTableWidget>

namespace {

// An empty fixture: every test here uses the ProgramSimTest helpers (Open, Click, Run, Pump, Tool,
// Messages, Probed, Sent) and its members prompts and sent unchanged.
class StreamingWindowTest : public ProgramSim::ProgramSimTest {};

using Bytes = ProgramSim::Bytes;

} // namespace

TEST_F(StreamingWindowTest, StartFindsTheChipAt46AndTheDisplayFollowsIt)
{
    // Prepare is set before Open because it is applied to the simulated tool when Open builds the
    // program, so the chip already answers at the other address when Start probes.
    Prepare = [](SimTool &tool) { tool.Chip().SetFactoryFuse(0, 0x02); }; // answers at 0x46
    Open();
    ASSERT_TRUE(MainForm->StartButton->isEnabled());
    Click(MainForm->StartButton);

    // The probing stops at the first address that answers, so 0x46 is the last one tried and 0x47
    // never appears.
    EXPECT_EQ(Probed(), (std::vector<int>{0x44, 0x45, 0x46}));
    EXPECT_TRUE(Messages().contains("Device Address : 46H"));
    EXPECT_TRUE(Messages().contains("Device streaming started"));
    EXPECT_EQ(MainForm->StartButton->text(), "Stop");
    EXPECT_TRUE(MainForm->PauseButton->isEnabled());
    EXPECT_TRUE(Tool().IsLongStreaming());

    Run(300);
    const TStreamDecoder &d = MainForm->Decoder;
    ASSERT_GT(d.FCurrentChs[0], 0);
    // The labels take the latest values once the screen frame is over.
    EXPECT_TRUE(WaitFor([&] { return MainForm->CSLbls[0]->text() == QString::number(d.FCurrentChs[0]); }));
    EXPECT_EQ(MainForm->LTALbls[1]->text(), QString::number(d.FLTAChs[1]));
    EXPECT_EQ(MainForm->PowerModesLabel->text(), "Normal Power");
    // Before any finger is set, channel 0's picture shows no resource, which makes the later
    // rsTouch a real change.
    EXPECT_EQ(MainForm->LiveDisplay->Model().FResources[0], TRecourceStatus::rsNone);

    // A finger on channel 0 lights its picture; proximity on channel 1.
    Tool().Chip().SetFinger(0, SimChip::FingerTouch);
    Tool().Chip().SetFinger(1, SimChip::FingerProximity);
    Run(500);
    EXPECT_EQ(MainForm->LiveDisplay->Model().FResources[0], TRecourceStatus::rsTouch);
    EXPECT_EQ(MainForm->LiveDisplay->Model().FResources[1], TRecourceStatus::rsProx);
    EXPECT_TRUE(WaitFor([&] { return MainForm->CSLbls[0]->text() == QString::number(d.FCurrentChs[0]); }));

    // Stop: the chip goes off and the buttons return.
    Click(MainForm->StartButton);
    EXPECT_EQ(MainForm->StartButton->text(), "Start");
    EXPECT_FALSE(MainForm->PauseButton->isEnabled());
    EXPECT_FALSE(Tool().IsStreaming());
    EXPECT_FALSE(Tool().IsPowerOn());
    // No dialog was raised over the whole start and stop; the messages went only to the message
    // list.
    EXPECT_TRUE(prompts.Messages().isEmpty());
}

TEST_F(StreamingWindowTest, StartWithoutAChipSearchesEveryAddressOnceThenGivesUp)
{
    Open();
    SettingsForm->EngineeringPage->I2CAddressEdit->setText("4D");
    // No chip on the bus: every probe read after an address is set fails.
    MainForm->TolvexHidTool1->OnSendCommands = [this](const TTvxByteArray &report) {
        sent.emplace_back(report.begin(), report.begin() + 64);
        // Each report with 0x0F in its third byte makes the simulated tool fail the command after
        // it with 0x1201, so no probed address ever answers.
        if (report[2] == 0x0F)
            Tool().FailNextCommand(0x1201);
    };
    Click(MainForm->StartButton);

    // The search starts at the address typed in the settings edit (4D) and then walks the fixed
    // list, which holds 4D too, so that address is probed twice.
    EXPECT_EQ(Probed(), (std::vector<int>{0x4D, 0x44, 0x45, 0x46, 0x47, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F}));
    EXPECT_EQ(prompts.Messages(), QStringList{"Unable to start device streaming!"});
    EXPECT_EQ(MainForm->StartButton->text(), "Start");
    EXPECT_FALSE(MainForm->Streaming->FPowerOn);
    EXPECT_FALSE(MainForm->Streaming->FIsStreaming);
    EXPECT_FALSE(Tool().IsStreaming());
}

TEST_F(StreamingWindowTest, SoftwareNumberDecidesTheVersionControls)
{
    struct Case {
        uint8_t Software;
        bool V11;
    };
    // Each case gets a fresh program: TearDown and SetUp at the end of an iteration drop the
    // windows and tool that the next Open would otherwise reuse.
    for (const Case c : {Case{14, true}, Case{12, false}}) {
        SCOPED_TRACE(c.Software);
        // c is captured by reference; that is enough because Prepare runs inside Open in this same
        // iteration, while c is still alive.
        Prepare = [&](SimTool &tool) { tool.Chip().SetSoftwareNumber(c.Software); };
        Open();
        Click(MainForm->StartButton);
        EXPECT_TRUE(MainForm->VersionLabel->text().contains(QStringLiteral(" : %1 : ").arg(c.Software)));
        EXPECT_EQ(MainForm->FilWheelDegreesValueLabel->isVisibleTo(MainForm), c.V11);
        EXPECT_EQ(MainForm->WheelIntervalCaption->isVisibleTo(MainForm), c.V11);
        EXPECT_EQ(MainForm->SettingsHost()->StreamSetup().V11Active, c.V11);
        TearDown();
        SetUp();
    }
}

TEST_F(StreamingWindowTest, PauseThenResumeResendsTheSameList)
{
    Open();
    Click(MainForm->StartButton);
    Run(100);
    // The list as last sent (the start-up read of all settings restarts the stream once).
    ASSERT_FALSE(Sent(0x15).empty());
    // The last 0x14 and 0x15 reports are taken rather than the first, since the start-up read of
    // all settings restarts the stream and sends the list a second time.
    const std::vector<Bytes> atStart{Sent(0x14).back(), Sent(0x15).back()};

    Click(MainForm->PauseButton);
    EXPECT_EQ(MainForm->PauseButton->text(), "Resume");
    EXPECT_FALSE(Tool().IsStreaming());
    EXPECT_TRUE(Messages().contains("Device streaming paused"));

    // A changed but not applied selection waits for the next Start.
    SettingsForm->SetupPage->ProxTouchCheck->setChecked(false);
    // Clearing sent makes at(0) below the resume's own reports, not leftovers from Start.
    sent.clear();
    Click(MainForm->PauseButton);
    // Resume sends the list as it was before the pause, even though ProxTouchCheck was changed in
    // between.
    EXPECT_EQ((std::vector<Bytes>{Sent(0x14).at(0), Sent(0x15).at(0)}), atStart);
    // Exactly one 0x15 report on resume: the stream list is not sent twice.
    EXPECT_EQ(Sent(0x15).size(), 1u);
    EXPECT_EQ(MainForm->PauseButton->text(), "Pause");
    EXPECT_TRUE(Messages().contains("Device streaming resumed"));
    EXPECT_TRUE(Tool().IsLongStreaming());
    const int32_t before = MainForm->Decoder.FCurrentChs[0];
    Tool().Chip().SetFinger(0, SimChip::FingerTouch);
    Run(300);
    // A moved count after the touch shows that packets are decoded again, not only that the tool
    // reports streaming.
    EXPECT_NE(MainForm->Decoder.FCurrentChs[0], before);
}

TEST_F(StreamingWindowTest, UnplugWhileStreamingEndsTheSession)
{
    Open();
    Click(MainForm->StartButton);
    Run(50);
    Tool().Unplug();
    Pump();
    // Exactly one disconnect line: the unplug must be reported once, not by each part that notices
    // it.
    EXPECT_EQ(Messages().filter("Streaming device disconnected!").size(), 1);
    EXPECT_EQ(MainForm->CtLabel->text(), "No device(s) connected");
    EXPECT_EQ(MainForm->StartButton->text(), "Start");
    // With no tool left, Start is disabled rather than left clickable.
    EXPECT_FALSE(MainForm->StartButton->isEnabled());
    EXPECT_FALSE(MainForm->PauseButton->isEnabled());
    EXPECT_FALSE(MainForm->CtSetupButton->isEnabled());

    // Plugged in again, it can be started again.
    Tool().Replug();
    Pump();
    EXPECT_TRUE(MainForm->StartButton->isEnabled());
    Click(MainForm->StartButton);
    EXPECT_EQ(MainForm->StartButton->text(), "Stop");
}

// Every value label of the main and Settings windows speaks its value, and says what it is.
TEST_F(StreamingWindowTest, AScreenReaderHearsTheShownValues)
{
    Open();
    Click(MainForm->StartButton);
    Run(300);
    const TStreamDecoder &d = MainForm->Decoder;
    ASSERT_TRUE(WaitFor([&] { return MainForm->CSLbls[0]->text() == QString::number(d.FCurrentChs[0]); }));

    // Asks the accessibility interface, as a screen reader would, instead of reading the widget's
    // own properties.
    const auto spoken = [](QWidget *w, QAccessible::Text t) { return QAccessible::queryAccessibleInterface(w)->text(t); };
    EXPECT_EQ(spoken(MainForm->CSLbls[0], QAccessible::Name), QString::number(d.FCurrentChs[0]));
    EXPECT_EQ(spoken(MainForm->CSLbls[0], QAccessible::Description), "Count CH0");
    EXPECT_EQ(spoken(MainForm->ATIBLabel, QAccessible::Name), "No");
    EXPECT_EQ(spoken(MainForm->ATIBLabel, QAccessible::Description), "ATI Busy");
    EXPECT_EQ(spoken(MainForm->VersionLabel, QAccessible::Name), MainForm->VersionLabel->text());
    EXPECT_EQ(spoken(MainForm->VersionLabel, QAccessible::Description), "Device Version");
    EXPECT_EQ(spoken(MainForm->WheelDegreesValueLabel, QAccessible::Description), "Unfiltered Degrees");
    QLabel *address = SettingsForm->OtpPage->CurrentAddressLabel;
    address->setText("4C");
    EXPECT_EQ(spoken(address, QAccessible::Name), "4C");
    EXPECT_EQ(spoken(address, QAccessible::Description), "Current I2C Address");

    QList<TValueLabel *> labels = MainForm->findChildren<TValueLabel *>();
    labels += SettingsForm->findChildren<TValueLabel *>();
    // More than 60 labels guards the loop below against passing because findChildren found
    // nothing.
    EXPECT_GT(labels.size(), 60);
    for (TValueLabel *l : labels) {
        SCOPED_TRACE(l->objectName().toStdString());
        // An empty accessible name lets the interface fall back to the label's text, so the spoken
        // name follows the value as it changes.
        EXPECT_TRUE(l->accessibleName().isEmpty()) << "a name set by hand hides the value";
        EXPECT_FALSE(l->accessibleDescription().isEmpty());
        // Labels without text yet are skipped; their name would be empty either way.
        if (!l->text().isEmpty()) {
            EXPECT_EQ(spoken(l, QAccessible::Name), l->text());
        }
    }
}

TEST_F(StreamingWindowTest, ASecondToolRememberedEarlierWins)
{
    Open({QStringLiteral("SIM-A"), QStringLiteral("SIM-B")}, 1);
    EXPECT_EQ(MainForm->TolvexHidTool1->SerialNumber(), "SIM-A");
    {
        // The window was never activated, so its folder may not exist yet.
        QDir().mkpath(QFileInfo(MainForm->IniFilePath).absolutePath());
        IniFile ini(MainForm->IniFilePath);
        // Prev0 ranks SIM-B ahead of SIM-A, so when SIM-B is plugged in again the window switches
        // to it.
        ASSERT_TRUE(ini.WriteString("CTTool", "Prev0", "SIM-B"));
        ini.WriteString("CTTool", "Prev1", "SIM-A");
    }
    Tool(1).Replug();
    Pump();
    EXPECT_EQ(MainForm->TolvexHidTool1->SerialNumber(), "SIM-B");
    EXPECT_TRUE(MainForm->StartButton->isEnabled());
}

TEST_F(StreamingWindowTest, ClosingStopsTheStreamAndSwitchesTheChipOff)
{
    Open();
    Click(MainForm->StartButton);
    Run(50);
    ASSERT_TRUE(Tool().IsStreaming());
    MainForm->close();
    EXPECT_FALSE(Tool().IsStreaming());
    EXPECT_FALSE(Tool().IsPowerOn());
    const uint32_t packets = Tool().PacketsSent();
    Run(50);
    // The packet count stays the same 50 ms after closing, so the tool really stopped sending and
    // is not only flagged as stopped.
    EXPECT_EQ(Tool().PacketsSent(), packets);
}

TEST_F(StreamingWindowTest, ChannelBoxesAndChipCommandsReachTheChip)
{
    Open();
    Click(MainForm->StartButton);
    Run(300);

    // Unticking channel 3 writes the channel mask into the running stream.
    MainForm->FCHChecks[3]->click();
    // Only the low six bits are compared: 0x3F with channel 3's bit (0x08) cleared gives 0x37, the
    // other five channels still on.
    EXPECT_EQ(Tool().Chip().ReadRegister(0xD1) & 0x3F, 0x37);
    EXPECT_TRUE(Tool().IsLongStreaming());
    Run(100);
    // The switched-off channel's count label shows "N/A" once the display has caught up.
    EXPECT_TRUE(WaitFor([&] { return MainForm->CSLbls[3]->text() == "N/A"; }));

    // "Show Reset" waits for the chip's next reset, which a soft reset brings.
    QPushButton *showReset = MainForm->LiveDisplay->AckResetButton;
    Click(showReset);
    // While it waits for a reset the button is disabled; it comes back only after the reset is
    // seen.
    EXPECT_FALSE(showReset->isEnabled());
    Run(300);
    Click(MainForm->LiveDisplay->SoftResetButton);
    Run(600);
    EXPECT_TRUE(showReset->isEnabled());
    EXPECT_EQ(Messages().filter("KVR731 reset occured!").size(), 1);
    // The reset is reported once in the message list and once as a prompt.
    EXPECT_EQ(prompts.Messages().filter("KVR731 reset occured!").size(), 1);
}

// The Settings window's service pages in the running program: a register written by hand
// shows in the register log opened from the menu, and the address burnt on the OTP page
// is where Start finds the chip next.
TEST_F(StreamingWindowTest, RegisterLogAndAddressProgrammingFromTheSettingsWindow)
{
    Open();
    TOtpPage &otp = *SettingsForm->OtpPage;
    // OTP address writing is disabled until a stream has found the chip.
    EXPECT_FALSE(otp.WriteAddressButton->isEnabled());
    Click(MainForm->StartButton);
    Run(300);
    ASSERT_TRUE(otp.WriteAddressButton->isEnabled());
    ASSERT_TRUE(otp.ReadAddressButton->isEnabled());

    TEngineeringPage &eng = *SettingsForm->EngineeringPage;
    eng.MMAddressEdit->setText("d2");
    eng.MMDataEdit->setText("21");
    Click(eng.WriteMMButton);
    // Writes are logged only once the log window has been opened from its menu item, so this first
    // write leaves the list empty.
    EXPECT_EQ(EasyShowSendForm->ListCount, 0) << "the log window was not opened from its menu item";
    MainForm->ShowSendCommands1->trigger();
    Click(eng.WriteMMButton);
    ASSERT_EQ(EasyShowSendForm->ListCount, 1);
    // The address typed as "d2" is logged in upper case with a 0x prefix.
    EXPECT_EQ(EasyShowSendForm->Grid()->item(0, 1)->text(), "0xD2");
    EXPECT_EQ(Tool().Chip().ReadRegister(0xD2), 0x21);
    EasyShowSendForm->close();

    otp.NewAddressCombo->setCurrentIndex(otp.NewAddressCombo->findText("4D"));
    // An Ok answer is queued for the scripted prompts before the OTP write is clicked.
    prompts.QueueAnswer(TPromptAnswer::Ok);
    Click(otp.WriteAddressButton);
    EXPECT_EQ(Messages().filter("OTP Write Successful").size(), 1);
    // After the OTP write the stream is stopped and the write button disabled again, so Start must
    // be pressed to find the chip anew.
    EXPECT_EQ(MainForm->StartButton->text(), "Start");
    EXPECT_FALSE(otp.WriteAddressButton->isEnabled());

    Click(MainForm->StartButton);
    Run(300);
    // The next Start finds the chip at the address just burnt, and reading it back shows the same
    // value.
    EXPECT_TRUE(Messages().contains("Device Address : 4DH"));
    Click(otp.ReadAddressButton);
    EXPECT_EQ(otp.CurrentAddressLabel->text(), "4D");
}
