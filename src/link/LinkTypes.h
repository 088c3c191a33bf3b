#pragma once
// The vocabulary of the configuration-tool link: byte arrays, tool setting enumerations
// with the byte each puts on the wire, the records of the attached tools and of the
// streaming state, and the events through which the link reports data and faults.

#include <QObject>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace Hid { class IHidDevice; }

// Every command, reply and reassembled streamed packet travels in one of these.
constexpr int TvxByteArraySize = 32768;
using TTvxByteArray = std::array<uint8_t, TvxByteArraySize>;
// Program-RAM images for the fast write.
constexpr int WordArraySize = 16384;
using TWordArray = std::array<uint16_t, WordArraySize>;

enum class TICType { it503, it506, it507, it525, it580 };
enum class TCommsType { ct503, ct507, ctSPI, ctI2C, ct526, ctUART_1WIRE, ct538, ct1WIRE_Bus, ctI2CPolling };
enum class TCommsSpeed { csFast, csMedium, csSlow };
enum class TVoltageFollow { vfVDD, vfVDDHI };
enum class TDUTVoltage { dv3_3V, dv5V };
enum class TKVRDUTVoltage { v3_3V, v5V, vAdjustable };
enum class TKVR562CommsType { c562_SPI, c562_I2C };
enum class TI2CType { noRDY, RDY_ActiveHigh, RDY_ActiveLow, SDA_Sync };
enum class TPullUpResistors { prNotConnected, prConnected };
enum class TReadyPin { rpPin6, rpPin8, rpPin10 };
enum class TI2CStopCommand { scNoStop, scUseStop };
enum class TI2CPolling { ipNoPolling, ipPollingByAddress };
enum class TI2CAddressSize { as8Bit, as16Bit };
// lc410Red and lc410Green exist for the LK410, whose LED wiring swaps red and green.
enum class TLedColor { lcOff, lcRed, lcGreen, lc410Red, lc410Green, lcAmber };
enum class TStopBitControl { sbOff, sbRestore };
enum class TLogicType { ltNegative, ltPositive };

// The byte each member puts in a command report.
uint8_t WireByte(TICType v);
uint8_t WireByte(TCommsType v);
uint8_t WireByte(TCommsSpeed v);
uint8_t WireByte(TVoltageFollow v);
uint8_t WireByte(TDUTVoltage v);
uint8_t WireByte(TI2CType v);
uint8_t WireByte(TPullUpResistors v);
uint8_t WireByte(TReadyPin v);
uint8_t WireByte(TI2CStopCommand v);
uint8_t WireByte(TI2CPolling v);
uint8_t WireByte(TI2CAddressSize v);
uint8_t WireByte(TLedColor v);
uint8_t WireByte(TStopBitControl v);
uint8_t WireByte(TLogicType v);
// The device-class choice mapped to the tool's comms type.
TCommsType ToCommsType(TKVR562CommsType v);

// The attached tools as parallel lists; the tool index used everywhere is a position here.
// Objects[i] is the platform device of tool i (the attached object of Name[i]); the HID
// controller owns it.
struct TCTData {
    QStringList Name;
    QStringList Index;
    QStringList VendorID;
    QStringList ProductID;
    QStringList SerialNumber;
    int32_t Count = 0;
    QList<Hid::IHidDevice *> Objects;
};

struct TStreamingPacket {
    TTvxByteArray Packet{};
    int32_t PacketSize = 0;
    int32_t PacketPos = 0;
    bool InProgress = false;
    bool FireEvent = false;
};

constexpr int MaxStreamingDevices = 16;

// Streaming tools by slot; use the accessors, which ignore indices outside 0..15.
struct TStreamingDevices {
    int32_t NumberOfDevices = 0;
    std::array<Hid::IHidDevice *, MaxStreamingDevices> Device{};
    std::array<int32_t, MaxStreamingDevices> DeviceID{};

    Hid::IHidDevice *GetDevice(int index) const { return InRange(index) ? Device[static_cast<size_t>(index)] : nullptr; }
    void SetDevice(int index, Hid::IHidDevice *device) { if (InRange(index)) Device[static_cast<size_t>(index)] = device; }
    int32_t GetDeviceID(int index) const { return InRange(index) ? DeviceID[static_cast<size_t>(index)] : -1; }
    void SetDeviceID(int index, int32_t id) { if (InRange(index)) DeviceID[static_cast<size_t>(index)] = id; }
    static bool InRange(int index) { return index >= 0 && index < MaxStreamingDevices; }
};

// Per streaming tool: the rolling counter expected next, looked up through DevID.
struct TStreamingCounter {
    QStringList Counter;
    QStringList DevID;
};

struct TErrorRecord {
    uint16_t ErrorCode = 0;
    const char *Text = "";
};

// Events: callers test each for assignment before calling it.
using TNotifyEvent = std::function<void(QObject *Sender)>;
using TCTChangeEvent = std::function<void(QObject *Sender, bool Arrived)>;
using TMultipleCTsEvent = std::function<void(QObject *Sender, const QStringList &Devices)>;
using TStreamingEvent = std::function<void(uint16_t Size, uint8_t HIDToolID, const uint8_t *Data)>;
using TStreamingErrorEvent = std::function<void(uint16_t StreamingErrorCode)>;
using TStreamingDataMissedEvent = std::function<void(uint8_t HidToolID)>;
using TSendCommandsEvent = std::function<void(const TTvxByteArray &Command)>;

// Call an event only when it is assigned.
template <typename Event, typename... Args>
inline void Fire(const Event &event, Args &&...args)
{
    if (event)
        event(std::forward<Args>(args)...);
}
