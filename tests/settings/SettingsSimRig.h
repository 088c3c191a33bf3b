#pragma once
// The Settings window on the main window's host, over the real link and streaming
// controller, with a simulated tool and chip attached to the in-process HID backend. Runs on
// simulated time: the link's waits step the tool. Records every register write the
// tool carries out and can make the tool fail the write to one start register.

#include "app/MainSettingsHost.h"
#include "stream/StreamingController.h"
#include "link/TolvexDevList.h"
#include "link/TolvexHIDTool.h"
#include "link/TolvexKVR562.h"
#include "link/hid/ManualDispatcher.h"
#include "link/hid/VirtualController.h"
#include "link/hid/VirtualDevice.h"
#include "sim/SimAttachment.h"
#include "platform/Clock.h"
#include "settings/SettingsBottomBar.h"
#include "settings/SettingsForm.h"
#include "widgets/ScriptedPrompts.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace SettingsSim {

using Bytes = std::vector<uint8_t>;

class SimClock final : public Platform::IClock {
public:
    void Sleep(int ms) override
    {
        FTicks += uint32_t(ms);
        if (Tool && ms > 0)
            Tool->Advance(ms);
    }
    uint32_t TickCount() override { return FTicks; }
    SimTool *Tool = nullptr;

private:
    uint32_t FTicks = 0;
};

struct Line {
    QString Text;
    bool Error;
    bool operator==(const Line &) const = default;
};
inline void PrintTo(const Line &l, std::ostream *os) { *os << (l.Error ? "error: " : "info: ") << l.Text.toStdString(); }

struct SettingsSimRig {
    static constexpr uint8_t CommsWriteCode = 0x0B;
    static constexpr uint8_t I2CReadCode = 0x12;

    explicit SettingsSimRig(uint8_t software = SimChip::SoftwareV11)
    {
        auto controller = std::make_unique<Hid::VirtualController>(Dispatcher);
        Sim = std::make_unique<SimAttachment>(*controller);
        Chip().SetSoftwareNumber(software);
        Clock.Tool = &Tool();
        Platform::SetClock(&Clock);
        SetPrompts(&Prompts);
        // Look at every report on its way to the tool.
        auto forward = Sim->Device().OnOutputReport;
        Sim->Device().OnOutputReport = [this, forward](const uint8_t *report, int length) {
            Output(report);
            forward(report, length);
        };

        List = std::make_unique<TTolvexDevList>(std::move(controller));
        List->Activate();
        HidTool = std::make_unique<TTolvexHidTool>();
        HidTool->SetTolvexDevList(List.get());
        Kvr.SetHIDTool(HidTool.get());
        ApplyDeviceDesignValues(Kvr);
        Controller = std::make_unique<TStreamingController>(*List, *HidTool, Kvr);
        Host = std::make_unique<TMainSettingsHost>(*Controller, *HidTool, Kvr);

        TStreamingController &c = *Controller;
        c.OnMessage = [this](const QString &t, TMessageKind k) { Messages.push_back({t, k == TMessageKind::aError}); };
        c.OnGetOptions = [this] { return Host->StreamingOptions(); };
        c.OnGetStreamSetup = [this] { return Host->StreamSetupList(); };
        c.OnBuildStreamSetup = [this] { Host->BuildStreamSetup(); };
        c.OnVersionControls = [this](bool v11) { Form->SetV11Controls(v11); };
        Host->OnActiveChannels = [this](uint8_t channels) { ActiveChannels = channels; };

        EXPECT_TRUE(Dir.isValid());
        Form = std::make_unique<TSettingsForm>(*Host, Dir.filePath("TolvexKVR731.ini"));
        Host->SetForm(Form.get());
        Pump();
    }
    ~SettingsSimRig()
    {
        Host->SetForm(nullptr);
        Form.reset();
        Host.reset();
        Controller.reset();
        Kvr.SetHIDTool(nullptr);
        HidTool.reset();
        Clock.Tool = nullptr;
        Sim.reset();
        List.reset();
        Dispatcher.RunAll();
        SetPrompts(nullptr);
        Platform::SetClock(nullptr);
    }
    SettingsSimRig(const SettingsSimRig &) = delete;
    SettingsSimRig &operator=(const SettingsSimRig &) = delete;

    void Pump() { Dispatcher.RunAll(); }

    // Chooses the tool and runs Start; the chip is powered and streaming after it.
    void StartStreaming()
    {
        Controller->TolvexDevList1DeviceChange(nullptr, true);
        Controller->StartButtonClick();
        Pump();
        ASSERT_TRUE(Controller->FIsStreaming);
        ASSERT_TRUE(Tool().IsLongStreaming());
        Clear();
    }
    // "Update all settings from Device", as after Start with nothing pending.
    void ReadAll()
    {
        Form->UpdateAllSettingsClick();
        Pump();
        Clear();
    }
    void Clear()
    {
        Commands.clear();
        Writes.clear();
        Messages.clear();
    }

    SimTool &Tool() { return Sim->Tool(); }
    SimChip &Chip() { return Sim->Tool().Chip(); }
    Bytes Registers(uint8_t from, int count) const
    {
        Bytes out;
        for (int i = 0; i < count; ++i)
            out.push_back(Sim->Tool().Chip().ReadRegister(uint8_t(from + i)));
        return out;
    }
    // The start registers of the writes, in order.
    Bytes WriteStarts() const
    {
        Bytes out;
        for (const Bytes &w : Writes)
            out.push_back(w[0]);
        return out;
    }
    bool HasMessage(const Line &l) const { return std::find(Messages.begin(), Messages.end(), l) != Messages.end(); }
    QString StatusLine() const { return Form->BottomBar->StatusLabel->isHidden() ? QString() : Form->BottomBar->StatusLabel->text(); }
    QString ErrorLine() const { return Form->BottomBar->ErrorLabel->isHidden() ? QString() : Form->BottomBar->ErrorLabel->text(); }
    uint32_t UndoColor() const { return TSettingsBottomBar::FrameColor(Form->BottomBar->UndoFrame); }
    uint32_t ApplyColor() const { return TSettingsBottomBar::FrameColor(Form->BottomBar->ApplyFrame); }

    SimClock Clock;
    Hid::ManualDispatcher Dispatcher;
    std::unique_ptr<SimAttachment> Sim;
    std::unique_ptr<TTolvexDevList> List;
    std::unique_ptr<TTolvexHidTool> HidTool;
    TKVR562Device Kvr;
    std::unique_ptr<TStreamingController> Controller;
    std::unique_ptr<TMainSettingsHost> Host;
    QTemporaryDir Dir;
    ScriptedPrompts Prompts;
    std::unique_ptr<TSettingsForm> Form;

    // Every command as the tool got it: code, parameter count, parameters.
    std::vector<Bytes> Commands;
    // The last command with this code; empty when there was none.
    Bytes LastCommand(uint8_t code) const
    {
        for (auto it = Commands.rbegin(); it != Commands.rend(); ++it)
            if ((*it)[0] == code)
                return *it;
        return {};
    }
    // Register writes as the tool got them: start register, then the values.
    std::vector<Bytes> Writes;
    // The write to this start register is answered with FailCode and not carried out.
    std::optional<uint8_t> FailWriteTo;
    // The same for a read from this start register.
    std::optional<uint8_t> FailReadFrom;
    uint16_t FailCode = 0x0B03;  // "Device not ready (Timeout)"
    std::vector<Line> Messages;
    std::optional<uint8_t> ActiveChannels;

private:
    // Records the command and arms the failure the test asked for.
    void Output(const uint8_t *report)
    {
        Commands.push_back(Bytes(report + 2, report + 4 + report[3]));
        if (report[2] == I2CReadCode && FailReadFrom && report[4 + report[3] - 1] == *FailReadFrom)
            Tool().FailNextCommand(FailCode);
        if (report[2] == CommsWriteCode) {
            const Bytes bytes(report + 4, report + 4 + report[3]);
            Writes.push_back(bytes);
            if (FailWriteTo && bytes[0] == *FailWriteTo)
                Tool().FailNextCommand(FailCode);
        }
    }
};

} // namespace SettingsSim
