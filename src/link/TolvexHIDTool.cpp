// State, tool selection, device-list binding and the exchange of the command component.

#include "link/TolvexHIDTool.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cstring>

namespace {

// Commands and replies only ever use this much of the buffers.
constexpr size_t ClearedBytes = 80;
// Counted reports the exchange reads before it gives up on a reply.
constexpr int MaxCountedReports = 90;

// Report types live in the low four bits of byte 1 of a reply. A streamed report never answers a
// command. An error report carries its code in bytes 4 and 5. An any-ID report ends the wait
// whatever its message ID.
constexpr uint8_t TypeStreamed = 0x0F;
constexpr uint8_t TypeError = 0x0E;
constexpr uint8_t TypeAnyID = 0x0D;

// These are the exchange's own failure codes. A tool's error code from bytes 4–5 shares the same
// 16-bit result.
constexpr uint16_t ResQueueNotFlushed = 1;
constexpr uint16_t ResHardwareNotFound = 2;
constexpr uint16_t ResTimeout = 3;

// Only the first ClearedBytes are zeroed, so later bytes keep whatever they held before.
void ClearHead(TTvxByteArray &a) { std::memset(a.data(), 0, ClearedBytes); }

// A report length from the device's capabilities, kept inside our buffers.
int BufferLength(int reportLength) { return std::clamp(reportLength, 0, TvxByteArraySize); }

} // namespace

TTolvexHidTool::TTolvexHidTool(QObject *owner) : QObject(owner) {}

// Detaching here stops the device list from calling lambdas that capture this after it is
// destroyed.
TTolvexHidTool::~TTolvexHidTool() { UnbindDevListEvents(); }

// ---- Tool selection ---------------------------------------------------------------------

bool TTolvexHidTool::SetCurrentDevice(int32_t DeviceIndex)
{
    // On refusal the previous selection, index and object stay as they were.
    if (!FDevList || DeviceIndex < 0 || DeviceIndex >= FDevList->HidDevices().Count)
        return false;
    FCurrentDeviceIndex = DeviceIndex;
    // The object itself is kept so that ReselectDevice can find the same tool after a rebuild has
    // shifted the indexes.
    FSelectedObject = FDevList->ToolDevice(DeviceIndex);
    FDeviceSelected = true;
    return true;
}

bool TTolvexHidTool::SetCurrentSerial(const QString &SerialNumber)
{
    // An empty serial unpins the tool, and ResolveCurrentDevice then stops correcting the index by
    // serial.
    if (SerialNumber.isEmpty()) {
        FCurrentDeviceIndex = 0;
        FSelectedSerial.clear();
        return true;
    }
    if (!FDevList)
        return false;
    // indexOf returns the first match, so if two tools report the same serial, the lower index
    // wins.
    const int i = FDevList->HidDevices().SerialNumber.indexOf(SerialNumber);
    if (i < 0)
        return false;
    FCurrentDeviceIndex = i;
    FSelectedSerial = SerialNumber;
    return true;
}

bool TTolvexHidTool::ReselectDevice()
{
    // This is cleared first, so every failure path leaves the tool marked unselected.
    FDeviceSelected = false;
    if (!FSelectedObject || !FDevList)
        return false;
    // For example, if the tool moved from index 2 to 1 after another tool was unplugged, the index
    // becomes 1. If the tool is gone, indexOf gives -1 and the result is false.
    const int i = FDevList->HidDevices().Objects.indexOf(FSelectedObject);
    if (i < 0)
        return false;
    FCurrentDeviceIndex = i;
    FDeviceSelected = true;
    return true;
}

Hid::IHidDevice *TTolvexHidTool::GetCurrentDevice() const
{
    return FDevList ? FDevList->ToolDevice(FCurrentDeviceIndex) : nullptr;
}

// ---- Properties -------------------------------------------------------------------------

bool TTolvexHidTool::Connected() const { return FDevList && FDevList->Connected(); }

bool TTolvexHidTool::IsStreaming() const { return FDevList && FDevList->IsStreaming(); }

int32_t TTolvexHidTool::VendorID() const
{
    if (!FDevList || FCurrentDeviceIndex < 0 || FCurrentDeviceIndex >= FDevList->HidDevices().VendorID.size())
        return 0;
    return FDevList->HidDevices().VendorID.at(FCurrentDeviceIndex).toInt();
}

int32_t TTolvexHidTool::ProductID() const
{
    if (!FDevList || FCurrentDeviceIndex < 0 || FCurrentDeviceIndex >= FDevList->HidDevices().ProductID.size())
        return 0;
    return FDevList->HidDevices().ProductID.at(FCurrentDeviceIndex).toInt();
}

QString TTolvexHidTool::SerialNumber() const
{
    if (!FDevList || FCurrentDeviceIndex < 0 || FCurrentDeviceIndex >= FDevList->HidDevices().SerialNumber.size())
        return QString();
    return FDevList->HidDevices().SerialNumber.at(FCurrentDeviceIndex);
}

bool TTolvexHidTool::RawStream() const { return FDevList && FDevList->RawStream(); }

void TTolvexHidTool::SetRawStream(bool v)
{
    if (FDevList)
        FDevList->SetRawStream(v);
}

// ---- Device-list binding ----------------------------------------------------------------

void TTolvexHidTool::SetTolvexDevList(TTolvexDevList *DevList)
{
    // The old list loses its handlers before the new one gets them. Because FDevList is a
    // QPointer, a destroyed old list reads as null and is skipped.
    if (FDevList == DevList)
        return;
    UnbindDevListEvents();
    FDevList = DevList;
    BindDevListEvents();
}

// This rebinds after the list's handlers were overwritten elsewhere.
bool TTolvexHidTool::AssignDevListEvent()
{
    if (!FDevList)
        return false;
    UnbindDevListEvents();
    BindDevListEvents();
    return true;
}

void TTolvexHidTool::BindDevListEvents()
{
    if (!FDevList)
        return;
    // Each assignment replaces whatever handler the list had, so binding a second component to the
    // same list takes its events away from the first.
    FDevList->OnStreaming = [this](uint16_t Size, uint8_t HIDToolID, const uint8_t *Data) {
        RelayStreaming(Size, HIDToolID, Data);
    };
    FDevList->OnStreamingError = [this](uint16_t Code) { RelayStreamingError(Code); };
    FDevList->OnStreamingDataMissed = [this](uint8_t HidToolID) { RelayDataMissed(HidToolID); };
}

void TTolvexHidTool::UnbindDevListEvents()
{
    if (!FDevList)
        return;
    FDevList->OnStreaming = nullptr;
    FDevList->OnStreamingError = nullptr;
    FDevList->OnStreamingDataMissed = nullptr;
}

void TTolvexHidTool::RelayStreaming(uint16_t Size, uint8_t HIDToolID, const uint8_t *Data)
{
    // The relay reads OnStreaming at call time, so replacing this component's handler needs no
    // rebind.
    Fire(OnStreaming, Size, HIDToolID, Data);
}

void TTolvexHidTool::RelayStreamingError(uint16_t StreamingErrorCode) { Fire(OnStreamingError, StreamingErrorCode); }

void TTolvexHidTool::RelayDataMissed(uint8_t HidToolID) { Fire(OnStreamingDataMissed, HidToolID); }

// ---- Exchange ---------------------------------------------------------------------------

uint16_t TTolvexHidTool::SendReceive(const TTvxByteArray &Send, TTvxByteArray &Receive)
{
    // The exchange works on its own copy, so commands may pass our own buffers.
    FTransfer = Send;
    // Message IDs cycle through 1..254, so 253 is followed by 254 and then 1, and 0 and 255 are
    // never stamped. Only the copy gets the ID; the caller's Send is left untouched.
    FMessageID = FMessageID >= 254 ? 1 : static_cast<uint8_t>(FMessageID + 1);
    FTransfer[1] = FMessageID;
    return TransferReport(FTransfer, Receive);
}

uint16_t TTolvexHidTool::SendReceive(const TTvxByteArray &Send, TTvxByteArray &Receive, int32_t Timeout)
{
    // The override lasts for exactly one exchange and is then restored.
    const int32_t saved = FReadThreadTimeout;
    FReadThreadTimeout = Timeout;
    const uint16_t res = SendReceive(Send, Receive);
    FReadThreadTimeout = saved;
    return res;
}

Hid::IHidDevice *TTolvexHidTool::ResolveCurrentDevice()
{
    if (!FDevList || FDevList->HidDevices().Count <= 0)
        return nullptr;
    const TCTData &tools = FDevList->HidDevices();
    // An index left past the end, for example after a tool was removed, falls back to the first
    // tool.
    if (FCurrentDeviceIndex >= tools.Count)
        FCurrentDeviceIndex = 0;
    // A pinned serial overrides the index. If the tool at the index has a different serial, the
    // index moves to the pinned tool, or to 0 when indexOf gives -1.
    if (!FSelectedSerial.isEmpty() && FSelectedSerial != SerialNumber())
        FCurrentDeviceIndex = std::max<int32_t>(0, tools.SerialNumber.indexOf(FSelectedSerial));
    return FDevList->ToolDevice(FCurrentDeviceIndex);
}

uint16_t TTolvexHidTool::TransferReport(const TTvxByteArray &Report, TTvxByteArray &Receive)
{
    // Clearing Receive on entry means every early failure leaves zeros rather than a stale reply.
    ClearHead(Receive);
    // No tool, or no device object behind the chosen entry: nothing can be sent, and
    // reporting success would hand the caller an empty reply as if it were the tool's.
    Hid::IHidDevice *device = ResolveCurrentDevice();
    if (!device)
        return ResHardwareNotFound;

    // When the flush fails, the result separates a tool still plugged in from one that is gone.
    if (!device->FlushQueue())
        return device->IsPluggedIn() ? ResQueueNotFlushed : ResHardwareNotFound;

    // The length is the device's output report length clamped to the buffer. A value of 0 means
    // nothing can be written.
    const int outLen = BufferLength(device->OutputReportLength());
    if (outLen <= 0 || !device->WriteReport(Report.data(), outLen))
        return ResHardwareNotFound;
    // Observers see the report only after the write succeeded.
    Fire(OnSendCommands, Report);
    if (OnReportWritten)
        OnReportWritten(device, Report.data(), outLen);

    // The whole exchange shares one deadline, so a tool that streams but never answers
    // cannot hold the program any more than a silent one.
    const int inLen = std::max(BufferLength(device->InputReportLength()), 3);
    // A negative timeout counts as zero.
    const int32_t limit = std::max<int32_t>(0, FReadThreadTimeout);
    const uint32_t start = Platform::TickCount();
    // The ID to match is read back from the stamped report.
    const uint8_t messageId = Report[1];
    int counted = 0;
    // The first read always happens, even with a zero limit, so an already queued reply is still
    // taken. Unsigned tick subtraction keeps elapsed correct across counter wraparound.
    for (bool first = true;; first = false) {
        const uint32_t elapsed = Platform::TickCount() - start;
        // For example, with a limit of 1500 and 400 ms elapsed, the read waits up to 1100 ms.
        const int remaining = elapsed >= static_cast<uint32_t>(limit) ? 0 : limit - static_cast<int>(elapsed);
        if (remaining == 0 && !first)
            return ResTimeout; // Receive was cleared after the last report examined
        const int n = device->ReadReport(Receive.data(), inLen, remaining);
        if (n < 0) {
            // The tool went away mid-exchange.
            ClearHead(Receive);
            return ResHardwareNotFound;
        }
        if (n == 0) {
            ClearHead(Receive);
            return ResTimeout;
        }
        // A short report leaves the rest of what we examine as zeros.
        if (n < inLen)
            std::memset(Receive.data() + n, 0, static_cast<size_t>(inLen - n));
        // Without message-ID matching, the first report read is taken as the reply.
        if (!FMatchMsgIDs)
            break;
        const uint8_t type = Receive[1] & 0x0F;
        // Streamed reports after the first are not counted. A steadily streaming tool is therefore
        // stopped by the deadline, while 90 counted non-matching reports end in a timeout.
        if (counted == 0 || type != TypeStreamed)
            ++counted;
        if (type == TypeAnyID || (type != TypeStreamed && Receive[2] == messageId))
            break;
        if (counted >= MaxCountedReports) {
            ClearHead(Receive);
            return ResTimeout;
        }
        // A report that does not match is cleared, so a later timeout returns zeros.
        ClearHead(Receive);
    }
    // The error code is big-endian. For example, bytes 0x01 and 0x02 give 258. Any other matched
    // report means success.
    if ((Receive[1] & 0x0F) == TypeError)
        return static_cast<uint16_t>(Receive[4] * 256 + Receive[5]);
    return 0;
}

// ---- Command helpers shared by the command files -----------------------------------------

void TTolvexHidTool::BeginCommand(uint8_t Code, uint8_t Count)
{
    // Both buffers are cleared so that parameters from the previous command cannot carry over.
    // Byte 0 is the report ID, and byte 1 is left for SendReceive to stamp.
    ClearHead(Send);
    ClearHead(Receive);
    Send[0] = 0;
    Send[2] = Code;
    Send[3] = Count;
}

uint16_t TTolvexHidTool::SimpleCommand(uint8_t Code, uint8_t Count, std::initializer_list<uint8_t> Params)
{
    BeginCommand(Code, Count);
    // Params fill Send[4] onward in order. Count is sent as given, not taken from the number of
    // Params.
    std::copy(Params.begin(), Params.end(), Send.begin() + 4);
    return Exchange();
}

uint16_t TTolvexHidTool::ReadWord(const TTvxByteArray &Buffer, int Offset)
{
    // The high byte sits at Offset. For example, 0x12 then 0x34 gives 0x1234.
    return static_cast<uint16_t>(Buffer[static_cast<size_t>(Offset)] * 256 + Buffer[static_cast<size_t>(Offset) + 1]);
}
