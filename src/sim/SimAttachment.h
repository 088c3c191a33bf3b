#pragma once
// A simulated tool on the in-process HID backend: the SimTool is the hardware behind a
// Hid::VirtualDevice that carries the tool's identity (vendor and product ID, product
// string, serial, 65-byte reports). Output reports written by the link go to the tool,
// the tool's input reports to the device; the tool leaving or rejoining the bus unplugs
// or plugs the device.
//
// Everything runs on the GUI thread. Time: Advance(ms) steps the tool by hand (tests),
// StartRealTime lets it follow the clock (the program).

#include "link/hid/DeviceInfo.h"
#include "sim/SimTool.h"

#include <memory>

namespace Hid {
class VirtualController;
class VirtualDevice;
} // namespace Hid

class SimAttachment {
public:
    // The tool is attached at once when it is plugged in. The controller must outlive
    // this object.
    explicit SimAttachment(Hid::VirtualController &controller);
    ~SimAttachment();
    SimAttachment(const SimAttachment &) = delete;
    SimAttachment &operator=(const SimAttachment &) = delete;

    SimTool &Tool() { return FTool; }
    const SimTool &Tool() const { return FTool; }
    // The device the link sees for the tool; replaced when the identity changes.
    Hid::VirtualDevice &Device() { return *FDevice; }
    // The identity a tool shows now on USB (it reaches the bus at its next plug-in).
    static Hid::DeviceInfo IdentityOf(const SimTool &tool);

    void Advance(int ms) { FTool.Advance(ms); }
    void StartRealTime() { FTool.StartRealTime(); }
    void StopRealTime() { FTool.StopRealTime(); }

private:
    // A fresh virtual device (unplugged) with the tool's present identity.
    void MakeDevice();
    void ToolAttached();

    Hid::VirtualController &FController;
    SimTool FTool;
    std::unique_ptr<Hid::VirtualDevice> FDevice;
};
