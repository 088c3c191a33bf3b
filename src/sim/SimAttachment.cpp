#include "sim/SimAttachment.h"

#include "link/hid/VirtualController.h"
#include "link/hid/VirtualDevice.h"

namespace {

bool SameIdentity(const Hid::DeviceInfo &a, const Hid::DeviceInfo &b)
{
    return a.VendorID == b.VendorID && a.ProductID == b.ProductID && a.Product == b.Product && a.Serial == b.Serial &&
           a.InputReportLength == b.InputReportLength && a.OutputReportLength == b.OutputReportLength;
}

} // namespace

SimAttachment::SimAttachment(Hid::VirtualController &controller)
    : FController(controller)
{
    MakeDevice();
    FTool.OnInputReport = [this](const uint8_t *report, int length) { FDevice->PushInputReport(report, length); };
    // A tool that answers and then leaves (soft reset) is heard: the link still reads
    // what arrived before the unplug.
    FTool.OnDetach = [this] { FDevice->Unplug(); };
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

void SimAttachment::ToolAttached()
{
    // A new product ID or serial is a different USB device: it gets a device of its own.
    if (!SameIdentity(IdentityOf(FTool), FDevice->Info()))
        MakeDevice();
    FDevice->Plug();
}

void SimAttachment::MakeDevice()
{
    FDevice.reset();
    FDevice = std::make_unique<Hid::VirtualDevice>(FController, IdentityOf(FTool));
    FDevice->OnOutputReport = [this](const uint8_t *report, int length) { FTool.HandleOutputReport(report, length); };
}
