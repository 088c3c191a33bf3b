#include "link/TolvexDevList.h"

#include <algorithm>
#include <cstring>

namespace {

const QString RemoveMark = QStringLiteral("Remove");
const QString StayMark = QStringLiteral("Stay");

// Reports carry at most this many data bytes after the three header bytes.
constexpr int ChunkBytes = 32;
constexpr int HeaderBytes = 3;

// Decimal text of a byte into buf (no terminating zero); returns its length.
int FormatByte(int value, char (&buf)[3])
{
    if (value >= 100) {
        buf[0] = static_cast<char>('0' + value / 100);
        buf[1] = static_cast<char>('0' + value / 10 % 10);
        buf[2] = static_cast<char>('0' + value % 10);
        return 3;
    }
    if (value >= 10) {
        buf[0] = static_cast<char>('0' + value / 10);
        buf[1] = static_cast<char>('0' + value % 10);
        return 2;
    }
    buf[0] = static_cast<char>('0' + value);
    return 1;
}

// The counter entries are decimal text; read them without building temporaries.
// Anything but a plain number of up to three digits reads as -1, which never matches a
// counter byte, so the next report resynchronises it.
int ParseCounter(const QString &text)
{
    if (text.isEmpty() || text.size() > 3)
        return -1;
    int v = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// Store a counter value in place: after the first write the entry owns a buffer large
// enough for any byte, so streaming allocates nothing per packet.
void StoreCounter(QString &text, int value)
{
    char buf[3];
    const int n = FormatByte(value, buf);
    if (!text.isDetached() || text.capacity() < 3) {
        QString fresh;
        fresh.reserve(3);
        text = fresh;
    }
    text.resize(n);
    QChar *p = text.data();
    for (int i = 0; i < n; ++i)
        p[i] = QLatin1Char(buf[i]);
}

} // namespace

TTolvexDevList::TTolvexDevList(std::unique_ptr<Hid::IHidController> controller, QObject *owner)
    : QObject(owner), FHidController(std::move(controller))
{
    FHidController->OnDeviceChange = [this] { DeviceChanged(); };
    FHidController->OnArrival = [this] { DeviceArrived(); };
    BindDataEvent();
    // The first scan fills the lists; no change event is raised until Activate.
    DeviceChanged();
}

TTolvexDevList::~TTolvexDevList()
{
    FHidController->OnDeviceChange = nullptr;
    FHidController->OnArrival = nullptr;
    FHidController->OnData = nullptr;
    if (FFreeDevices) {
        for (Hid::IHidDevice *device : FDeviceObjects)
            FHidController->Release(device);
        FDeviceObjects.clear();
    }
}

bool TTolvexDevList::IsAcceptedTool(uint16_t vid, uint16_t pid)
{
    switch (vid) {
    case 0x2150: {
        const uint8_t high = static_cast<uint8_t>(pid >> 8);
        if (high == 0x01 || high == 0x04)
            return true;
        switch (pid) {
        case 0x0201: case 0x0301: case 0x0302: case 0x0303: case 0x0304:
        case 0x0306: case 0x0307: case 0x0308:
            return true;
        default:
            return false;
        }
    }
    case 0x0483:
        return pid == 0x5751;
    case 0x04D8:
        return pid == 0xFE04;
    default:
        return false;
    }
}

QString TTolvexDevList::DisplayName(const Hid::IHidDevice &device)
{
    const QString product = device.ProductName();
    if (!product.isEmpty())
        return product;
    return QString::asprintf("Device VID=%.4x PID=%.4x", device.VendorID(), device.ProductID());
}

void TTolvexDevList::BindDataEvent()
{
    FHidController->OnData = [this](Hid::IHidDevice *device, uint8_t reportId, const uint8_t *data, uint16_t size) {
        DeviceDataArrived(device, reportId, data, size);
    };
}

void TTolvexDevList::Activate()
{
    FActivated = true;
    BindDataEvent();
}

void TTolvexDevList::Deactivate()
{
    FActivated = false;
    FHidController->OnData = nullptr;
}

void TTolvexDevList::HidDeviceChange()
{
    DeviceChanged();
}

void TTolvexDevList::CallOnDataEvent(Hid::IHidDevice *HidDev, uint8_t ReportID, const uint8_t *Data, uint16_t Size)
{
    DeviceDataArrived(HidDev, ReportID, Data, Size);
}

Hid::IHidDevice *TTolvexDevList::GetStreamingDevice(int Index) const { return FStreamingDevices.GetDevice(Index); }
void TTolvexDevList::SetStreamingDevice(int Index, Hid::IHidDevice *Device) { FStreamingDevices.SetDevice(Index, Device); }
int32_t TTolvexDevList::GetStreamingDeviceID(int Index) const { return FStreamingDevices.GetDeviceID(Index); }
void TTolvexDevList::SetStreamingDeviceID(int Index, int32_t ID) { FStreamingDevices.SetDeviceID(Index, ID); }

Hid::IHidDevice *TTolvexDevList::ToolDevice(int i) const
{
    return i >= 0 && i < FCTData.Objects.size() ? FCTData.Objects[i] : nullptr;
}

void TTolvexDevList::DeviceArrived()
{
    FArrivalEvent = true;
}

void TTolvexDevList::DeviceChanged()
{
    FRemoveIndex.clear();
    for (qsizetype i = 0; i < FDevices.size(); ++i)
        FRemoveIndex.append(RemoveMark);

    try {
        const std::vector<Hid::IHidDevice *> found = FHidController->Enumerate();
        for (size_t i = 0; i < found.size(); ++i)
            if (!EnumerateDevice(found[i], static_cast<int>(i)))
                break;
    } catch (...) {
        // A failed enumeration keeps what was found so far; entries are added whole.
    }

    for (qsizetype i = FDevices.size() - 1; i >= 0; --i) {
        if (FRemoveIndex[i] != RemoveMark)
            continue;
        Hid::IHidDevice *gone = FDeviceObjects[static_cast<size_t>(i)];
        ForgetStreamingDevice(gone);
        FHidController->Release(gone);
        FDevices.removeAt(i);
        FRemoveIndex.removeAt(i);
        FDeviceObjects.erase(FDeviceObjects.begin() + i);
    }

    RebuildCTData();
    FConnected = !FCTData.Name.isEmpty();

    if (FActivated) {
        Fire(OnDeviceChange, this, FArrivalEvent);
        FArrivalEvent = false;
        if (FCTData.Name.size() >= 2)
            Fire(OnMultipleDevices, this, FCTData.Name);
    }
}

void TTolvexDevList::ForgetStreamingDevice(Hid::IHidDevice *device)
{
    bool held = false;
    for (int slot = 0; slot < MaxStreamingDevices; ++slot) {
        if (FStreamingDevices.GetDevice(slot) != device)
            continue;
        held = true;
        --FStreamingDevices.NumberOfDevices;
        FStreamingDevices.SetDevice(slot, nullptr);
        const qsizetype f = FStreamingCounter.DevID.indexOf(QString::number(FStreamingDevices.GetDeviceID(slot)));
        if (f >= 0) {
            FStreamingCounter.DevID.removeAt(f);
            if (f < FStreamingCounter.Counter.size())
                FStreamingCounter.Counter.removeAt(f);
            FJustStopped = true;
        }
    }
    if (FIsStreaming && FStreamingDevices.NumberOfDevices <= 0)
        FIsStreaming = false;
    // Half a packet from a tool that is gone must not be completed by another tool's reports.
    if (held)
        AbandonPacket();
}

bool TTolvexDevList::EnumerateDevice(Hid::IHidDevice *device, int index)
{
    Q_UNUSED(index);
    try {
        const auto known = std::find(FDeviceObjects.begin(), FDeviceObjects.end(), device);
        if (known != FDeviceObjects.end()) {
            FRemoveIndex[known - FDeviceObjects.begin()] = StayMark;
            return true;
        }
        const QString name = DisplayName(*device);
        // Only tools are opened: keyboards, mice and the like are listed but their reports
        // are none of our business. A tool that cannot be opened is tried again on the next
        // rescan.
        if (IsAcceptedTool(device->VendorID(), device->ProductID()) && !FHidController->CheckOut(device))
            return true;
        FDevices.append(name);
        FDeviceObjects.push_back(device);
        FRemoveIndex.append(StayMark);
        return true;
    } catch (...) {
        return false;
    }
}

void TTolvexDevList::RebuildCTData()
{
    FCTData.Name.clear();
    FCTData.Index.clear();
    FCTData.VendorID.clear();
    FCTData.ProductID.clear();
    FCTData.SerialNumber.clear();
    FCTData.Objects.clear();
    FCTData.Count = 0;
    for (qsizetype i = 0; i < FDevices.size(); ++i) {
        Hid::IHidDevice *device = FDeviceObjects[static_cast<size_t>(i)];
        if (!IsAcceptedTool(device->VendorID(), device->ProductID()))
            continue;
        FCTData.Name.append(FDevices[i]);
        FCTData.Objects.append(device);
        FCTData.Index.append(QString::number(i));
        FCTData.VendorID.append(QString::number(device->VendorID()));
        FCTData.ProductID.append(QString::number(device->ProductID()));
        FCTData.SerialNumber.append(device->SerialNumber());
        ++FCTData.Count;
    }
}

int TTolvexDevList::CounterIndex(uint8_t toolId) const
{
    char buf[3];
    const int n = FormatByte(toolId, buf);
    const QLatin1StringView text(buf, n);
    const QStringList &ids = FStreamingCounter.DevID;
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (ids[i] == text)
            return static_cast<int>(i);
    return -1;
}

bool TTolvexDevList::IsToolObject(const Hid::IHidDevice *device) const
{
    return device && std::find(FCTData.Objects.cbegin(), FCTData.Objects.cend(), device) != FCTData.Objects.cend();
}

void TTolvexDevList::AbandonPacket()
{
    FStreamingPacket.InProgress = false;
    FStreamingPacket.FireEvent = false;
    FTempPacketNum = 0;
}

void TTolvexDevList::DeviceDataArrived(Hid::IHidDevice *HidDev, uint8_t ReportID, const uint8_t *Data, uint16_t Size)
{
    if (OnInputReport)
        OnInputReport(HidDev, ReportID, Data, Size);
    uint8_t HIDToolID = 0;
    const bool dataEventBound = static_cast<bool>(FHidController->OnData);
    const uint8_t type = Size >= 1 ? (Data[0] & 0x0F) : 0;

    if (FRawStream) {
        if (OnStreaming && dataEventBound && Size >= 1 && type == 0x0F)
            OnStreaming(Size, 0, Data);
    } else if (!OnStreaming || FCTData.Count == 0 || !FIsStreaming) {
        // Event reports reach the application even while nothing streams.
        if (Size >= 2 && type == 0x0B && Data[1] == 0xFF && OnStreaming)
            OnStreaming(Size, 0, Data);
    } else if (Size >= 1) {
        HIDToolID = Data[0] >> 4;
        const int f = CounterIndex(HIDToolID);
        if (type != 0x0F || f < 0 || f >= FStreamingCounter.Counter.size()) {
            if (type == 0x0E && Size >= 5 && Data[3] == 0 && OnStreamingError && FIsStreaming)
                OnStreamingError(static_cast<uint16_t>(Data[3] * 256 + Data[4]));
        } else if (Size >= HeaderBytes) {
            // Work out this report's data length before touching any state, so that a
            // report too short for its own layout is ignored whole.
            bool outOfSequence = false;
            bool nextChunk = false;
            int L = 0;
            if (FDoLongStream) {
                // A first chunk while a packet is still under way: the rest of that packet
                // was lost, and this report begins the next one, which must not be lost too.
                if (Data[2] == 0 && FTempPacketNum != 0)
                    AbandonPacket();
                if (Data[2] == FTempPacketNum && FTempPacketNum < FLongStreamingPackets) {
                    L = FLongStreamingLength;
                    nextChunk = true;
                } else if (Data[2] != FTempPacketNum) {
                    outOfSequence = true;
                } else {
                    L = FLongStreamingLength % ChunkBytes;
                    if (L == 0)
                        L = ChunkBytes;
                    if (FTempPacketNum > FLongStreamingPackets)
                        L = 0;
                }
            } else {
                L = Data[2];
            }
            const bool first = !FStreamingPacket.InProgress && L > ChunkBytes;
            const int needed = first ? HeaderBytes + ChunkBytes : HeaderBytes + std::min(L, ChunkBytes);
            if (!outOfSequence && Size < needed) {
                // A piece of the packet is missing: what was gathered so far is worthless.
                if (FStreamingPacket.InProgress)
                    AbandonPacket();
            } else {
                QString &expected = FStreamingCounter.Counter[f];
                const bool known = IsToolObject(HidDev);
                if (known && Data[1] != ParseCounter(expected)) {
                    const int counter = ParseCounter(expected);
                    if (FJustStopped && (counter == 0 || counter == 1)) {
                        StoreCounter(expected, Data[1]);
                        FJustStopped = false;
                        FJustFixed = true;
                    } else if (FJustFixed) {
                        StoreCounter(expected, Data[1]);
                        FJustFixed = false;
                    } else {
                        Fire(OnStreamingDataMissed, HIDToolID);
                        StoreCounter(expected, Data[1]);
                    }
                }
                if (outOfSequence) {
                    // Dropped whole, without even the raw data event.
                    FTempPacketNum = 0;
                    FStreamingPacket.InProgress = false;
                    return;
                }
                if (nextChunk)
                    ++FTempPacketNum;
                if (Reassemble(Data, L) && dataEventBound && known && !FStreamingPacket.InProgress) {
                    StoreCounter(expected, (ParseCounter(expected) + 1) & 0xFF);
                    if (FStreamingPacket.FireEvent) {
                        FStreamingPacket.FireEvent = false;
                        OnStreaming(static_cast<uint16_t>(FStreamingPacket.PacketSize), HIDToolID,
                                    FStreamingPacket.Packet.data());
                    } else {
                        OnStreaming(Size, HIDToolID, Data);
                    }
                }
                // A finished packet is delivered now or never: the buffer belongs to the next one.
                FStreamingPacket.FireEvent = false;
            }
        }
    }

    Fire(OnDeviceData, Size, HIDToolID, Data);
}

bool TTolvexDevList::Reassemble(const uint8_t *Data, int L)
{
    TStreamingPacket &p = FStreamingPacket;
    if (p.InProgress) {
        const int chunk = std::min(L, ChunkBytes);
        // More data than the first report announced: the packet is corrupt.
        if (p.PacketPos + chunk > p.PacketSize) {
            AbandonPacket();
            return false;
        }
        std::memcpy(p.Packet.data() + p.PacketPos, Data + HeaderBytes, static_cast<size_t>(chunk));
        p.PacketPos += chunk;
        if (L <= ChunkBytes) {
            p.InProgress = false;
            FTempPacketNum = 0;
            p.FireEvent = true;
        }
        return true;
    }
    if (L > ChunkBytes) {
        if (L + HeaderBytes > TvxByteArraySize) {
            FTempPacketNum = 0;
            return false;
        }
        p.InProgress = true;
        p.PacketSize = L + HeaderBytes;
        // Clear the whole packet: a last report shorter than announced must not leave
        // bytes of an older packet in the tail.
        std::memset(p.Packet.data(), 0, static_cast<size_t>(p.PacketSize));
        std::memcpy(p.Packet.data(), Data, HeaderBytes + ChunkBytes);
        if (FDoLongStream)
            p.Packet[2] = 0xFF;
        p.PacketPos = HeaderBytes + ChunkBytes;
    }
    // Not in progress and L <= 32: the report is a whole packet by itself.
    return true;
}
