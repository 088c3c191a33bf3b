#pragma once
// The program with all its windows on simulated tools: every wait of the program moves
// the tools on by the same time, and Run() steps them while the windows take their
// reports. Tests click real buttons and read back the message list, the labels and the
// simulated tools.

#include "app/AppWindows.h"
#include "live/ChannelStrip.h"
#include "app/FirmwareUpdater.h"
#include "live/LiveDisplay.h"
#include "app/MainSettingsHost.h"
#include "app/MainUnit.h"
#include "app/SettingsUnit.h"
#include "stream/StreamingController.h"
#include "core/IniFile.h"
#include "link/TolvexHIDTool.h"
#include "link/hid/VirtualController.h"
#include "platform/Clock.h"
#include "settings/EngineeringPage.h"
#include "settings/SetupPage.h"
#include "sim/SimAttachment.h"
#include "widgets/ScriptedPrompts.h"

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

namespace ProgramSim {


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

class ProgramSimTest : public ::testing::Test {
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

    // The windows take what is queued for them; while the live view has frames (their
    // timer runs in real time, the tools in simulated time), a frame passes too, handing
    // over the reports that wait for it.
    void Pump()
    {
        QCoreApplication::processEvents();
        if (MainForm && MainForm->LiveDisplay->BarTimer.isActive())
            MainForm->LiveDisplay->BarTimerTimer();
    }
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

} // namespace ProgramSim
