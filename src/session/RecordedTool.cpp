/*
 * Builds a simulated tool from a session header and joins it to a virtual HID device. The
 * program's output reports go to the tool; the tool's input reports, detach and attach go back to
 * the device. Play forwards recorded stream reports through the tool, and Replay applies recorded
 * register writes to its chip.
 */
#include "session/RecordedTool.h"

#include "link/hid/VirtualDevice.h"

#include <algorithm>

namespace Session {

namespace {

// The tool command that writes chip registers: start register, then the values.
constexpr uint8_t CommsWriteCode = 0x0B;

} // namespace

Hid::DeviceInfo RecordedTool::IdentityOf(const Header &header)
{
    Hid::DeviceInfo info;
    // Each identity field falls back to a fixed value when the header lacks it or it is not
    // hexadecimal.
    info.VendorID = uint16_t(header.Hex(QStringLiteral("tool.vid"), SimTool::VendorIDValue));
    info.ProductID = uint16_t(header.Hex(QStringLiteral("tool.pid"), 0x0108));
    QString product = header.Value(QStringLiteral("tool.product"));
    if (product.isEmpty())
        product = QStringLiteral("Tolvex Configuration Tool");
    info.Product = product + QStringLiteral(" (recorded)");
    info.Serial = header.Value(QStringLiteral("tool.serial"));
    info.InputReportLength = SimTool::ReportLength;
    info.OutputReportLength = SimTool::ReportLength;
    return info;
}

RecordedTool::RecordedTool(Hid::VirtualController &controller, const Header &header)
    : FInfo(IdentityOf(header))
{
    FTool.SetProductID(FInfo.ProductID);
    FTool.SetSerialNumber(FInfo.Serial);
    FTool.SetFirmware(uint16_t(header.Hex(QStringLiteral("tool.firmware"), 0x0106)),
                      uint8_t(header.Hex(QStringLiteral("tool.build"), 0)),
                      uint8_t(header.Hex(QStringLiteral("tool.release"), 0)));
    FTool.SetExternalStream(true);
    bool ok = false;
    const uint software = header.Value(QStringLiteral("chip.software")).toUInt(&ok);
    // A software number that is missing, not decimal, or above 255 leaves the chip's own number in
    // place.
    if (ok && software <= 0xFF)
        FTool.Chip().SetSoftwareNumber(uint8_t(software));
    FTool.Chip().SetStartImage(header.Registers());

    FDevice = std::make_unique<Hid::VirtualDevice>(controller, FInfo);
    FDevice->OnOutputReport = [this](const uint8_t *report, int length) { FTool.HandleOutputReport(report, length); };
    FTool.OnInputReport = [this](const uint8_t *report, int length) { FDevice->PushInputReport(report, length); };
    FTool.OnDetach = [this] { FDevice->Unplug(); };
    FTool.OnAttach = [this] { FDevice->Plug(); };
    FDevice->Plug();
}

RecordedTool::~RecordedTool()
{
    // The callbacks capture this; they are cleared before the members are destroyed (FDevice
    // first), so neither side calls into a destroyed partner.
    FTool.OnInputReport = nullptr;
    FTool.OnDetach = nullptr;
    FTool.OnAttach = nullptr;
    FDevice->OnOutputReport = nullptr;
}

RecordedTool::Played RecordedTool::Play(const uint8_t *report, int length)
{
    // A report shorter than four bytes, or a command reply, is skipped; report + 1 drops the
    // report ID before the type check.
    if (length < 4 || !IsStreamedOrEvent(report + 1, length - 1))
        return Played::Skipped;
    return FTool.EmitStreamed(report, length) ? Played::Sent : Played::Held;
}

void RecordedTool::Replay(const uint8_t *report, int length)
{
    if (length < 6 || report[2] != CommsWriteCode)
        return;
    // report[3] counts the start register plus the values, capped by what the report holds; 3 with
    // start 0x10 writes report[5] to 0x10 and report[6] to 0x11.
    const int count = std::min<int>(report[3], length - 4);
    SimChip &chip = FTool.Chip();
    const uint8_t start = report[4];
    for (int i = 1; i < count; ++i)
        chip.WriteRegister(uint8_t(start + i - 1), report[4 + i]);
}

} // namespace Session
