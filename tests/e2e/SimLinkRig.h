#pragma once
// The real link (device list, command component, device class) on the in-process HID
// backend with one simulated tool attached. Runs on simulated time: the link's waits
// step the tool, reports reach the link when the rig pumps the dispatcher. Streamed
// packets are kept together with the chip's registers at the moment the tool read them
// (matched by the rolling counter).

#include "stream/StreamingController.h"
#include "link/TolvexDevList.h"
#include "link/TolvexHIDTool.h"
#include "link/TolvexKVR562.h"
#include "link/hid/ManualDispatcher.h"
#include "link/hid/VirtualController.h"
#include "platform/Clock.h"
#include "settings/StreamSetup.h"
#include "sim/SimAttachment.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace E2E {

using Bytes = std::vector<uint8_t>;
using Registers = std::array<uint8_t, 256>;

// Sleep moves the simulated tool on by the same time.
class SimClock final : public Platform::IClock {
public:
    void Sleep(int ms) override
    {
        FTicks += uint32_t(ms);
        if (Sim && ms > 0)
            Sim->Advance(ms);
    }
    uint32_t TickCount() override { return FTicks; }
    SimAttachment *Sim = nullptr;

private:
    uint32_t FTicks = 0;
};

// One packet as the link delivered it, and the registers it was read from.
struct Packet {
    Bytes Data;
    Registers Regs{};
};

struct SimLinkRig {
    SimLinkRig()
    {
        auto controller = std::make_unique<Hid::VirtualController>(Dispatcher);
        Sim = std::make_unique<SimAttachment>(*controller);
        Clock.Sim = Sim.get();
        Platform::SetClock(&Clock);
        // Keep the registers of every packet the tool sends, then pass its reports on.
        SimTool &tool = Sim->Tool();
        auto forward = tool.OnInputReport;
        tool.OnInputReport = [this, forward](const uint8_t *report, int length) {
            if ((report[1] & 0x0F) == 0x0F && (!Sim->Tool().IsLongStreaming() || report[3] == 0))
                Snapshots[report[2]] = ChipRegisters();
            forward(report, length);
        };
        List = std::make_unique<TTolvexDevList>(std::move(controller));
        List->OnDeviceChange = [this](QObject *, bool) { ++DeviceChanges; };
        List->Activate();
        Tool = std::make_unique<TTolvexHidTool>();
        Tool->SetTolvexDevList(List.get());
        Device.SetHIDTool(Tool.get());
        ApplyDeviceDesignValues(Device);
        Device.OnStreaming = [this](uint16_t size, uint8_t, const uint8_t *data) {
            Packet p;
            p.Data.assign(data, data + size);
            if (size >= 2)
                p.Regs = Snapshots[data[1]];
            Packets.push_back(std::move(p));
        };
        Device.OnStreamingDataMissed = [this](uint8_t) { ++Missed; };
        Device.OnStreamingError = [this](uint16_t code) { StreamErrors.push_back(code); };
        Pump();
    }
    ~SimLinkRig()
    {
        Device.SetHIDTool(nullptr);
        Tool.reset();
        Clock.Sim = nullptr;
        Sim.reset();
        List.reset();
        Dispatcher.RunAll();
        Platform::SetClock(nullptr);
    }
    SimLinkRig(const SimLinkRig &) = delete;
    SimLinkRig &operator=(const SimLinkRig &) = delete;

    SimTool &ToolSim() { return Sim->Tool(); }
    SimChip &Chip() { return Sim->Tool().Chip(); }
    Registers ChipRegisters() const
    {
        Registers r{};
        for (int reg = 0; reg < 256; ++reg)
            r[size_t(reg)] = Sim->Tool().Chip().ReadRegister(uint8_t(reg));
        return r;
    }

    void Pump() { Dispatcher.RunAll(); }
    // Simulated time in steps of 5 ms, the link taking the reports after each.
    void Run(int ms)
    {
        for (int done = 0; done < ms; done += 5) {
            Sim->Advance(std::min(5, ms - done));
            Pump();
        }
    }
    // The device class's setup for the chip on I2C, then power on; the chip's start-up
    // (ATI) runs out.
    void PowerUp()
    {
        ASSERT_EQ(Device.SetupCT(), 0);
        ASSERT_EQ(Device.PowerOn(), 0);
        Run(300);
    }
    uint16_t StartLong(const TStreamSetup &setup)
    {
        Snapshots.clear();
        Packets.clear();
        if (const uint16_t res = Tool->SetLongStreamingLength(uint16_t(setup.FStreamLength)))
            return res;
        return Tool->StartLongStreaming(setup.FStreamBytes);
    }
    // Register bytes read by a list, from packet byte 3 on.
    static Bytes Expected(std::span<const uint8_t> list, const Registers &regs)
    {
        Bytes out;
        uint8_t reg = 0xFF;
        for (uint8_t entry : list) {
            reg = entry ? entry : uint8_t(reg + 1);
            out.push_back(regs[reg]);
        }
        return out;
    }
    static Bytes Values(const Packet &p, int length) { return Bytes(p.Data.begin() + 3, p.Data.begin() + 3 + length); }

    SimClock Clock;
    Hid::ManualDispatcher Dispatcher;
    std::unique_ptr<SimAttachment> Sim;
    std::unique_ptr<TTolvexDevList> List;
    std::unique_ptr<TTolvexHidTool> Tool;
    TKVR562Device Device;
    TTvxByteArray Data{};

    std::map<uint8_t, Registers> Snapshots; // by rolling counter
    std::vector<Packet> Packets;
    int Missed = 0;
    int DeviceChanges = 0;
    std::vector<uint16_t> StreamErrors;
};

// The stream setup of the design options (all three blocks), no engineering addresses.
inline TStreamSetup DesignSetup(bool v11, const TEngineeringAddresses &addresses = {})
{
    TStreamSetup setup;
    setup.SetupStreaming(TStreamOptions{}, addresses, v11);
    return setup;
}

} // namespace E2E
