// The main window streaming from simulated tools, on the real windows: the buttons are
// clicked, the message list, labels and the simulated tool are read back. Simulated
// time moves only when a test says so: every wait of the program moves the tools on by
// the same time, and Run() steps them while the window takes their reports.

#include "app/AppWindows.h"
#include "app/ChannelStrip.h"
#include "app/FirmwareUpdater.h"
#include "app/LiveDisplay.h"
#include "app/MainSettingsHost.h"
#include "app/MainUnit.h"
#include "app/SettingsUnit.h"
#include "app/StreamingController.h"
#include "core/IniFile.h"
#include "link/TolvexHIDTool.h"
#include "link/hid/VirtualController.h"
#include "platform/Clock.h"
#include "settings/EngineeringPage.h"
#include "settings/SetupPage.h"
#include "sim/SimAttachment.h"
#include "widgets/ScriptedPrompts.h"
#include "widgets/WaitFor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Waits cost nothing and move every simulated tool on.
class SimClock final : public Platform::IClock {
public:
    void Sleep(int ms) override { Advance(ms); }
    uint32_t TickCount() override { return FTicks; }
    void Advance(int ms)
    {
        FTicks += uint32_t(ms);
        for (SimAttachment *s : Sims)
            s->Advance(ms);
    }
    std::vector<SimAttachment *> Sims;

private:
    uint32_t FTicks = 0;
};

class StreamingWindowTest : public ::testing::Test {
protected:
    SimClock clock;
    ScriptedPrompts prompts;
    QTemporaryDir updaterDir;
    std::vector<std::unique_ptr<SimAttachment>> sims;
    std::unique_ptr<TAppWindows> windows;
    // Every report written to the tool, from its message ID on.
    std::vector<Bytes> sent;

    void SetUp() override
    {
        Platform::SetClock(&clock);
        SetPrompts(&prompts);
        InstallUpdater();
    }
    void TearDown() override
    {
        if (windows)
            MainForm->close();
        clock.Sims.clear();
        sims.clear(); // before the controller the window owns
        windows.reset();
        QFile::remove(qEnvironmentVariable("KVR731_SOFTWARE_INI"));
        SetPrompts(nullptr);
        Platform::SetClock(nullptr);
    }

    // An updater whose minimum versions the simulated LK410 meets, so the tool setup
    // window lets Start be used.
    void InstallUpdater()
    {
        const QString dir = updaterDir.path();
        Write(dir + QLatin1Char('/') + UpdaterProgramFileName(), "#!");
        Write(dir + QStringLiteral("/minver.ini"), "[CT]\r\nLK410=0106\r\nLK410N=0106140B\r\n");
        Write(qEnvironmentVariable("KVR731_SOFTWARE_INI"),
              "[Tolvex_DfuWriter]\r\nVersion=1.0.0.1\r\nInstall_Dir=" + dir.toUtf8() + "\r\n");
    }
    static void Write(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // The windows with simulated tools of these serials; the first pluggedIn of them are
    // attached at start (all when negative), the others join later with Replug.
    void Open(const QStringList &serials = {QStringLiteral("SIM0731A")}, int pluggedIn = -1)
    {
        TMainForm::ControllerFactory = [this, serials, pluggedIn](Hid::IDispatcher &dispatcher) {
            auto controller = std::make_unique<Hid::VirtualController>(dispatcher);
            for (int i = 0; i < serials.size(); ++i) {
                auto sim = std::make_unique<SimAttachment>(*controller);
                sim->Tool().Unplug();
                sim->Tool().SetSerialNumber(serials[i]);
                if (Prepare)
                    Prepare(sim->Tool());
                if (pluggedIn < 0 || i < pluggedIn)
                    sim->Tool().Replug();
                clock.Sims.push_back(sim.get());
                sims.push_back(std::move(sim));
            }
            return controller;
        };
        windows = std::make_unique<TAppWindows>();
        TMainForm::ControllerFactory = nullptr;
        MainForm->TolvexHidTool1->OnSendCommands = [this](const TTvxByteArray &report) {
            sent.emplace_back(report.begin(), report.begin() + 64);
        };
        MainForm->WindowsCreated();
        Pump();
    }
    // Set up each simulated tool before it is first plugged in.
    std::function<void(SimTool &)> Prepare;

    void Pump() { QCoreApplication::processEvents(); }
    void Run(int ms)
    {
        for (int done = 0; done < ms; done += 5) {
            clock.Advance(5);
            Pump();
        }
    }
    SimTool &Tool(int i = 0) { return sims.at(size_t(i))->Tool(); }
    QStringList Messages() const
    {
        QStringList list;
        for (int i = 0; i < MainForm->MessageBox->Count(); ++i)
            list << MainForm->MessageBox->ItemText(i).trimmed();
        return list;
    }
    void Click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // The addresses of the address search: each I2C set-up followed by a read.
    std::vector<int> Probed() const
    {
        std::vector<int> out;
        for (size_t i = 0; i + 1 < sent.size(); ++i)
            if (sent[i][2] == 0x0F && sent[i + 1][2] == 0x12)
                out.push_back(sent[i][6]);
        return out;
    }
    // Reports with this command code, from the code byte on.
    std::vector<Bytes> Sent(uint8_t code) const
    {
        std::vector<Bytes> out;
        for (const Bytes &r : sent)
            if (r[2] == code)
                out.emplace_back(r.begin() + 2, r.end());
        return out;
    }
};

} // namespace

TEST_F(StreamingWindowTest, StartFindsTheChipAt46AndTheDisplayFollowsIt)
{
    Prepare = [](SimTool &tool) { tool.Chip().SetFactoryFuse(0, 0x02); }; // answers at 0x46
    Open();
    ASSERT_TRUE(MainForm->StartButton->isEnabled());
    Click(MainForm->StartButton);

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
    EXPECT_TRUE(prompts.Messages().isEmpty());
}

TEST_F(StreamingWindowTest, StartWithoutAChipSearchesEveryAddressOnceThenGivesUp)
{
    Open();
    SettingsForm->EngineeringPage->I2CAddressEdit->setText("4D");
    // No chip on the bus: every probe read after an address is set fails.
    MainForm->TolvexHidTool1->OnSendCommands = [this](const TTvxByteArray &report) {
        sent.emplace_back(report.begin(), report.begin() + 64);
        if (report[2] == 0x0F)
            Tool().FailNextCommand(0x1201);
    };
    Click(MainForm->StartButton);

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
    for (const Case c : {Case{14, true}, Case{12, false}}) {
        SCOPED_TRACE(c.Software);
        Prepare = [&](SimTool &tool) { tool.Chip().SetSoftwareNumber(c.Software); };
        Open();
        Click(MainForm->StartButton);
        EXPECT_TRUE(MainForm->VersionLabel->text().contains(QStringLiteral(" : %1 : ").arg(c.Software)));
        EXPECT_EQ(MainForm->FilteredDegreesLabel->isVisibleTo(MainForm), c.V11);
        EXPECT_EQ(MainForm->IntervalCaption->isVisibleTo(MainForm), c.V11);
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
    const std::vector<Bytes> atStart{Sent(0x14).back(), Sent(0x15).back()};

    Click(MainForm->PauseButton);
    EXPECT_EQ(MainForm->PauseButton->text(), "Resume");
    EXPECT_FALSE(Tool().IsStreaming());
    EXPECT_TRUE(Messages().contains("Device streaming paused"));

    // A changed but not applied selection waits for the next Start.
    SettingsForm->SetupPage->ProxTouchCheck->setChecked(false);
    sent.clear();
    Click(MainForm->PauseButton);
    EXPECT_EQ((std::vector<Bytes>{Sent(0x14).at(0), Sent(0x15).at(0)}), atStart);
    EXPECT_EQ(Sent(0x15).size(), 1u);
    EXPECT_EQ(MainForm->PauseButton->text(), "Pause");
    EXPECT_TRUE(Messages().contains("Device streaming resumed"));
    EXPECT_TRUE(Tool().IsLongStreaming());
    const int32_t before = MainForm->Decoder.FCurrentChs[0];
    Tool().Chip().SetFinger(0, SimChip::FingerTouch);
    Run(300);
    EXPECT_NE(MainForm->Decoder.FCurrentChs[0], before);
}

TEST_F(StreamingWindowTest, UnplugWhileStreamingEndsTheSession)
{
    Open();
    Click(MainForm->StartButton);
    Run(50);
    Tool().Unplug();
    Pump();
    EXPECT_EQ(Messages().filter("Streaming device disconnected!").size(), 1);
    EXPECT_EQ(MainForm->CtLabel->text(), "No device(s) connected");
    EXPECT_EQ(MainForm->StartButton->text(), "Start");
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

TEST_F(StreamingWindowTest, ASecondToolRememberedEarlierWins)
{
    Open({QStringLiteral("SIM-A"), QStringLiteral("SIM-B")}, 1);
    EXPECT_EQ(MainForm->TolvexHidTool1->SerialNumber(), "SIM-A");
    {
        // The window was never activated, so its folder may not exist yet.
        QDir().mkpath(QFileInfo(MainForm->IniFilePath).absolutePath());
        IniFile ini(MainForm->IniFilePath);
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
    EXPECT_EQ(Tool().PacketsSent(), packets);
}

TEST_F(StreamingWindowTest, ChannelBoxesAndChipCommandsReachTheChip)
{
    Open();
    Click(MainForm->StartButton);
    Run(300);

    // Unticking channel 3 writes the channel mask into the running stream.
    MainForm->FCHChecks[3]->click();
    EXPECT_EQ(Tool().Chip().ReadRegister(0xD1) & 0x3F, 0x37);
    EXPECT_TRUE(Tool().IsLongStreaming());
    Run(100);
    EXPECT_TRUE(WaitFor([&] { return MainForm->CSLbls[3]->text() == "N/A"; }));

    // "Show Reset" waits for the chip's next reset, which a soft reset brings.
    QPushButton *showReset = MainForm->LiveDisplay->AckResetButton;
    Click(showReset);
    EXPECT_FALSE(showReset->isEnabled());
    Run(300);
    Click(MainForm->LiveDisplay->SoftResetButton);
    Run(600);
    EXPECT_TRUE(showReset->isEnabled());
    EXPECT_EQ(Messages().filter("KVR731 reset occured!").size(), 1);
    EXPECT_EQ(prompts.Messages().filter("KVR731 reset occured!").size(), 1);
}
