// The simulated tool as the program attaches it: re-enumeration, a new identity, the
// program's simulator setup, and kvr731-toolsim over the tool socket.

#include "SimLinkRig.h"
#include "link/hid/SocketController.h"
#include "sim/SimPanel.h"
#include "sim/SimulatorSetup.h"
#include "sim/TestApp.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

namespace E2E {
namespace {

// A command after which the tool leaves the bus and comes back backAfterMs later.
struct Reenumeration {
    const char *name;
    uint16_t (TTolvexHidTool::*command)();
    int backAfterMs;
};

void PrintTo(const Reenumeration &r, std::ostream *os) { *os << r.name; }

class ToolResets : public ::testing::TestWithParam<Reenumeration> {};

TEST_P(ToolResets, AnsweredThenGoneThenBackWithTheSameSerial)
{
    const Reenumeration r = GetParam();
    SimLinkRig rig;
    const QString serial = rig.Tool->SerialNumber();
    ASSERT_FALSE(serial.isEmpty());
    // The command is called through the member pointer. It returns 0 because its reply arrives
    // before the tool leaves.
    EXPECT_EQ(((*rig.Tool).*r.command)(), 0) << "the reply arrives before the tool leaves";
    // Pumping processes the removal, so the list becomes empty.
    rig.Pump();
    EXPECT_EQ(rig.List->HidDevices().Count, 0);
    // Up to 10 ms before the delay ends the tool is still gone, and the last 10 ms bring it back,
    // which pins the delay to within that window.
    rig.Run(r.backAfterMs - 10);
    EXPECT_EQ(rig.List->HidDevices().Count, 0);
    rig.Run(10);
    ASSERT_EQ(rig.List->HidDevices().Count, 1);
    // The tool returns with the same serial and answers commands again.
    EXPECT_EQ(rig.Tool->SerialNumber(), serial);
    uint32_t version = 0;
    EXPECT_EQ(rig.Tool->GetCTFWVersion(version), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, ToolResets,
                         ::testing::Values(Reenumeration{"SoftReset", &TTolvexHidTool::SoftReset, SimTool::SoftResetDelayMs},
                                           Reenumeration{"EnterDFU", &TTolvexHidTool::EnterDFU, SimTool::DfuDelayMs}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SimAttachment, ANewIdentityShowsAtTheNextPlugIn)
{
    SimLinkRig rig;
    // The default product ID is 0x0108. A new identity set while the tool is plugged in takes
    // effect only at the next unplug and replug.
    EXPECT_EQ(rig.Tool->ProductID(), 0x0108);
    rig.ToolSim().SetProductID(0x0107);
    rig.ToolSim().SetSerialNumber(QStringLiteral("SIM0731B"));
    rig.Pump();
    EXPECT_EQ(rig.Tool->ProductID(), 0x0108) << "nothing changes on the bus while plugged in";

    rig.ToolSim().Unplug();
    rig.ToolSim().Replug();
    rig.Pump();
    ASSERT_EQ(rig.List->HidDevices().Count, 1);
    // With product ID 0x0107 the list names the tool "LK410A", where the default identity is
    // listed as "LK410".
    EXPECT_EQ(rig.List->HidDevices().Name.value(0), QStringLiteral("LK410A"));
    EXPECT_EQ(rig.Tool->ProductID(), 0x0107);
    EXPECT_EQ(rig.Tool->SerialNumber(), QStringLiteral("SIM0731B"));
    // The device still sets up and powers on through the tool under its new identity.
    ASSERT_EQ(rig.Device.SetupCT(), 0);
    EXPECT_EQ(rig.Device.PowerOn(), 0);
}

// ---- The program's simulator setup ----------------------------------------------------

class ProgramController : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        // The usual controller becomes a socket controller with nobody serving, so no
        // real tool on this machine shows up.
        qputenv("KVR731_HID_SOCKET", QByteArray(Dir.filePath(QStringLiteral("none")).toUtf8()));
    }
    // Both variables are unset, so they cannot leak into later tests.
    void TearDown() override
    {
        qunsetenv("KVR731_HID_SOCKET");
        qunsetenv("KVR731_SIMULATOR");
    }
    QTemporaryDir Dir;
    // Events run only when a test calls RunAll, so the order in which things happen is set by the
    // test.
    Hid::ManualDispatcher Dispatcher;
};

TEST_F(ProgramController, WithoutTheVariableNoSimulator)
{
    // One pointer is reused across the values. It must stay null for each of them, because only
    // "1" turns the simulator on, as the next test shows.
    std::unique_ptr<SimulatorSetup> simulator;
    for (const char *value : {"", "0", "yes"}) {
        qputenv("KVR731_SIMULATOR", value);
        // A controller is returned whether or not a simulator is created.
        auto controller = CreateProgramController(Dispatcher, simulator);
        ASSERT_TRUE(controller);
        EXPECT_FALSE(simulator) << "KVR731_SIMULATOR=" << value;
    }
}

TEST_F(ProgramController, SimulatedToolBesideTheUsualTools)
{
    // Either may go first: the list with its controller, or the simulator.
    for (const bool listFirst : {true, false}) {
        // Set inside the loop because TearDown unsets it only after the whole test.
        qputenv("KVR731_SIMULATOR", "1");
        std::unique_ptr<SimulatorSetup> simulator;
        // The list takes the controller, and the simulator is handed back through the
        // out-parameter.
        auto list = std::make_unique<TTolvexDevList>(CreateProgramController(Dispatcher, simulator));
        ASSERT_TRUE(simulator);
        EXPECT_TRUE(simulator->Tool().IsRealTime());
        list->Activate();
        // Running the dispatcher delivers the simulated tool's arrival. Because the socket
        // controller has nobody serving, the simulated tool is the only device listed.
        Dispatcher.RunAll();
        ASSERT_EQ(list->HidDevices().Count, 1);
        EXPECT_EQ(list->HidDevices().Name.value(0), QStringLiteral("LK410"));

        TTolvexHidTool tool;
        tool.SetTolvexDevList(list.get());
        uint32_t version = 0;
        EXPECT_EQ(tool.GetCTFWVersion(version), 0);
        EXPECT_EQ(version, 0x0106u);

        // No panel exists until ShowPanel is first called. The second call, made while the panel
        // is already shown, must also be accepted.
        EXPECT_FALSE(simulator->Panel());
        simulator->ShowPanel();
        ASSERT_TRUE(simulator->Panel());
        EXPECT_TRUE(simulator->Panel()->isVisible());
        simulator->ShowPanel();

        // An unplug through the simulator's tool reaches the list once the dispatcher runs.
        simulator->Tool().Unplug();
        Dispatcher.RunAll();
        EXPECT_EQ(list->HidDevices().Count, 0) << "the panel's unplug reaches the list";
        simulator->Tool().Replug();
        Dispatcher.RunAll();
        EXPECT_EQ(list->HidDevices().Count, 1);

        // Teardown is tested in both orders. With the list destroyed first, the simulator must
        // still handle an unplug and replug with no list attached. With the simulator destroyed
        // first, its tool must drop out of the list.
        if (listFirst) {
            list.reset();
            simulator->Tool().Unplug();
            simulator->Tool().Replug();
            simulator.reset();
        } else {
            simulator.reset();
            Dispatcher.RunAll();
            EXPECT_EQ(list->HidDevices().Count, 0);
            list.reset();
        }
        // Drains any events still queued after both objects are gone.
        Dispatcher.RunAll();
    }
}

// ---- kvr731-toolsim -------------------------------------------------------------------

// Runs fn on the dispatcher until it returns true or timeoutMs passes.
bool PumpUntil(Hid::ManualDispatcher &dispatcher, int timeoutMs, const std::function<bool()> &done)
{
    // Checks done before each wait, so a condition that already holds returns at once. Otherwise
    // it waits up to 20 ms for pending work, runs it, and gives up with false once timeoutMs has
    // passed.
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        dispatcher.WaitPending(20);
        dispatcher.RunAll();
    }
    return true;
}

class ToolSimProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        // The socket lives inside the temporary folder, so it is removed together with that
        // folder.
        Path = Dir.filePath(QStringLiteral("tool.sock"));
    }
    void Start(const QStringList &args)
    {
        // The program's path comes from the KVR731_TOOLSIM_PATH macro.
        Process.setProgram(QStringLiteral(KVR731_TOOLSIM_PATH));
        Process.setArguments(args);
        Process.start();
        ASSERT_TRUE(Process.waitForStarted(5000));
    }
    // Waits for the line announcing that it serves.
    void WaitServing()
    {
        QElapsedTimer t;
        t.start();
        // Gathers standard output until "serving" appears or 10 s pass. On failure it prints both
        // output streams.
        while (!Output.contains("serving") && t.elapsed() < 10000) {
            Process.waitForReadyRead(100);
            Output += Process.readAllStandardOutput();
        }
        ASSERT_TRUE(Output.contains("serving")) << Output.toStdString() << Process.readAllStandardError().toStdString();
    }
    // Sends the signal, then expects a normal exit with code 0, a "stopped" line and the socket
    // file removed.
    void Finish(int signal)
    {
        ::kill(pid_t(Process.processId()), signal);
        ASSERT_TRUE(Process.waitForFinished(10000));
        Output += Process.readAllStandardOutput();
        EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Process.exitCode(), 0);
        EXPECT_TRUE(Output.contains("stopped")) << Output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Path)) << "socket file removed";
    }

    QTemporaryDir Dir;
    QString Path;
    QProcess Process;
    QByteArray Output;
};

TEST_F(ToolSimProgram, TheLinkTalksToItOverTheSocket)
{
    // The socket path is given as the program's only argument.
    Start({Path});
    WaitServing();

    Hid::ManualDispatcher dispatcher;
    // The list owns a socket controller that connects to the program at Path.
    auto list = std::make_unique<TTolvexDevList>(std::make_unique<Hid::SocketController>(dispatcher, Path));
    list->Activate();
    ASSERT_TRUE(PumpUntil(dispatcher, 5000, [&] { return list->HidDevices().Count == 1; }));
    EXPECT_EQ(list->HidDevices().Name.value(0), QStringLiteral("LK410"));

    TTolvexHidTool tool;
    tool.SetTolvexDevList(list.get());
    TKVR562Device device;
    device.SetHIDTool(&tool);
    ApplyDeviceDesignValues(device);
    std::vector<Bytes> packets;
    int missed = 0;
    // Each packet is copied into its own byte vector.
    device.OnStreaming = [&](uint16_t size, uint8_t, const uint8_t *data) { packets.emplace_back(data, data + size); };
    device.OnStreamingDataMissed = [&](uint8_t) { ++missed; };

    ASSERT_EQ(device.SetupCT(), 0);
    ASSERT_EQ(device.PowerOn(), 0);
    TTvxByteArray data{};
    // Register 0 holds the product number and register 1 the software version.
    ASSERT_EQ(tool.I2CRead(uint8_t(0), 3, data), 0);
    EXPECT_EQ(data[0], SimChip::ProductNumber);
    EXPECT_EQ(data[1], SimChip::SoftwareV11);

    const TStreamSetup setup = DesignSetup(true);
    // The stream length is set before long streaming starts.
    ASSERT_EQ(tool.SetLongStreamingLength(uint16_t(setup.FStreamLength)), 0);
    ASSERT_EQ(tool.StartLongStreaming(setup.FStreamBytes), 0);
    ASSERT_TRUE(PumpUntil(dispatcher, 5000, [&] { return packets.size() >= 20; }));
    EXPECT_EQ(tool.StopStreaming(), 0);
    EXPECT_EQ(missed, 0);
    for (size_t i = 0; i < packets.size(); ++i) {
        ASSERT_GE(packets[i].size(), size_t(setup.PacketLength()));
        // Byte 1 is a counter that starts at 0 and rises by one per packet.
        EXPECT_EQ(packets[i][1], uint8_t(i)) << "counter of packet " << i;
    }
    // Bit 0x04 of the system-flags byte must be clear in the last packet, meaning ATI is over.
    EXPECT_EQ(packets.back()[size_t(TStreamSetup::SysFlagsStartIndex)] & 0x04, 0) << "ATI is over";
    EXPECT_EQ(device.PowerOff(), 0);

    Finish(SIGTERM);
    // After the program ends, the tool must drop out of the list.
    EXPECT_TRUE(PumpUntil(dispatcher, 5000, [&] { return list->HidDevices().Count == 0; })) << "the tool is gone";
    // The tool is detached from the device before the locals are destroyed.
    device.SetHIDTool(nullptr);
}

TEST_F(ToolSimProgram, InterruptEndsItCleanly)
{
    // The path is given through the environment instead of an argument. It is unset right after
    // the start because QProcess passes the environment as it was at that moment.
    qputenv("KVR731_HID_SOCKET", Path.toUtf8());
    Start({});
    qunsetenv("KVR731_HID_SOCKET");
    WaitServing();
    EXPECT_TRUE(QFileInfo::exists(Path));
    // SIGINT must end the program in the same way as SIGTERM.
    Finish(SIGINT);
}

TEST_F(ToolSimProgram, WithoutASocketPathItSaysSo)
{
    qunsetenv("KVR731_HID_SOCKET");
    Start({});
    ASSERT_TRUE(Process.waitForFinished(10000));
    // With neither an argument nor the variable, the program exits with 2 and names
    // KVR731_HID_SOCKET on standard error.
    EXPECT_EQ(Process.exitCode(), 2);
    EXPECT_TRUE(Process.readAllStandardError().contains("KVR731_HID_SOCKET"));
}

} // namespace
} // namespace E2E
