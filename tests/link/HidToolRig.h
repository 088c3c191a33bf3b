#pragma once
// A command component bound to a device list over the fake HID layer, on a fake clock so
// that timeouts cost nothing. Tools are attached before the list's first scan.

#include "link/TolvexDevList.h"
#include "link/TolvexHIDTool.h"
#include "link/FakeHid.h"
#include "platform/Clock.h"

#include <memory>
#include <vector>

struct HidToolRig {
    explicit HidToolRig(int tools = 1)
    {
        Platform::SetClock(&Clock);
        auto controller = std::make_unique<FakeHid::FakeController>();
        Hid = controller.get();
        for (int i = 0; i < tools; ++i)
            Devices.push_back(Hid->Add(0x2150, 0x0105, QStringLiteral("LK410"), QStringLiteral("S%1").arg(i + 1)));
        List = std::make_unique<TTolvexDevList>(std::move(controller));
        List->Activate();
        Tool = std::make_unique<TTolvexHidTool>();
        Tool->SetTolvexDevList(List.get());
        for (FakeHid::FakeDevice *d : Devices)
            Echo(d);
    }
    ~HidToolRig()
    {
        Tool.reset();
        List.reset();
        Platform::SetClock(nullptr);
    }
    HidToolRig(const HidToolRig &) = delete;
    HidToolRig &operator=(const HidToolRig &) = delete;

    // Answer every command with an ordinary reply carrying its message ID, the given tool
    // ID in the high nibble and the data from offset 4.
    static void Echo(FakeHid::FakeDevice *d, uint8_t toolId = 3, std::vector<uint8_t> data = {})
    {
        d->Replier = [d, toolId, data](const FakeHid::Report &w) {
            FakeHid::Report r = d->MakeReply(w[1], 0x0, toolId);
            for (size_t i = 0; i < data.size() && 4 + i < r.size(); ++i)
                r[4 + i] = data[i];
            return std::vector<FakeHid::Report>{r};
        };
    }
    // Answer every command with an error reply carrying code.
    static void Fail(FakeHid::FakeDevice *d, uint16_t code)
    {
        d->Replier = [d, code](const FakeHid::Report &w) {
            return std::vector<FakeHid::Report>{
                d->MakeReply(w[1], 0xE, 0, {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF)})};
        };
    }

    Platform::FakeClock Clock;
    FakeHid::FakeController *Hid = nullptr;
    std::vector<FakeHid::FakeDevice *> Devices;
    std::unique_ptr<TTolvexDevList> List;
    std::unique_ptr<TTolvexHidTool> Tool;
};
