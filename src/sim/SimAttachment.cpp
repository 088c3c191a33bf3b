#include "sim/SimAttachment.h"

#include "link/hid/HidBackend.h"
#include "link/hid/VirtualController.h"
#include "link/hid/VirtualDevice.h"

namespace {

bool SameIdentity(const Hid::DeviceInfo &a, const Hid::DeviceInfo &b)
{
    return a.VendorID == b.VendorID && a.ProductID == b.ProductID && a.Product == b.Product && a.Serial == b.Serial &&
           a.InputReportLength == b.InputReportLength && a.OutputReportLength == b.OutputReportLength;
}

} // namespace

SimAttachment::SimAttachment(Hid::VirtualController &controller, Hid::IDispatcher &dispatcher)
    : FController(controller)
    , FDispatcher(dispatcher)
    , FAlive(std::make_shared<SimAttachment *>(this))
{
    MakeDevice();
    FTool.OnInputReport = [this](const uint8_t *report, int length) { FDevice->PushInputReport(report, length); };
    FTool.OnDetach = [this] { ToolDetached(); };
    FTool.OnAttach = [this] { ToolAttached(); };
    if (FTool.IsPluggedIn())
        FDevice->Plug();
}

SimAttachment::~SimAttachment()
{
    FTool.StopRealTime();
    FTool.OnInputReport = nullptr;
    FTool.OnDetach = nullptr;
    FTool.OnAttach = nullptr;
    FDevice->OnOutputReport = nullptr;
    // The device unplugs itself as it goes.
}

Hid::DeviceInfo SimAttachment::IdentityOf(const SimTool &tool)
{
    Hid::DeviceInfo info;
    info.VendorID = tool.VendorID();
    info.ProductID = tool.ProductID();
    info.Product = tool.ProductName();
    info.Serial = tool.SerialNumber();
    info.InputReportLength = tool.InputReportLength();
    info.OutputReportLength = tool.OutputReportLength();
    return info;
}

void SimAttachment::OutputReport(const uint8_t *report, int length)
{
    FInOutput = true;
    FTool.HandleOutputReport(report, length);
    FInOutput = false;
}

void SimAttachment::ToolDetached()
{
    if (!FInOutput) {
        UnplugDevice();
        return;
    }
    // The link is still waiting for the reply the tool has just sent.
    FUnplugPending = true;
    std::weak_ptr<SimAttachment *> alive = FAlive;
    FDispatcher.Post([alive] {
        if (auto self = alive.lock(); self && (*self)->FUnplugPending)
            (*self)->UnplugDevice();
    });
}

void SimAttachment::UnplugDevice()
{
    FUnplugPending = false;
    FDevice->Unplug();
}

void SimAttachment::ToolAttached()
{
    if (FUnplugPending)
        UnplugDevice();
    // A new product ID or serial is a different USB device: it gets a device of its own.
    if (!SameIdentity(IdentityOf(FTool), FDevice->Info()))
        MakeDevice();
    FDevice->Plug();
}

void SimAttachment::MakeDevice()
{
    FDevice.reset();
    FDevice = std::make_unique<Hid::VirtualDevice>(FController, IdentityOf(FTool));
    FDevice->OnOutputReport = [this](const uint8_t *report, int length) { OutputReport(report, length); };
}
