#pragma once
// The list of HID devices and of the configuration tools among them; the single receiver
// of every input report: rolling-counter checks, packet reassembly, streaming events.

#include "link/LinkTypes.h"
#include "link/hid/HidBackend.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

class TTolvexDevList : public QObject {
    Q_OBJECT
public:
    // The list drives the controller and owns it.
    explicit TTolvexDevList(std::unique_ptr<Hid::IHidController> controller, QObject *owner = nullptr);
    ~TTolvexDevList() override;

    // True when a device with these IDs is a configuration tool.
    static bool IsAcceptedTool(uint16_t vid, uint16_t pid);
    // The display name of a device: its product string, or "Device VID=%.4x PID=%.4x".
    static QString DisplayName(const Hid::IHidDevice &device);

    void Activate();
    void Deactivate();
    // Rescan now (ends in DeviceChanged).
    void HidDeviceChange();
    void ForceStreaming() { FIsStreaming = true; }
    // Feed one report through the data handler as if it had arrived.
    void CallOnDataEvent(Hid::IHidDevice *HidDev, uint8_t ReportID, const uint8_t *Data, uint16_t Size);

    Hid::IHidDevice *GetStreamingDevice(int Index) const;
    void SetStreamingDevice(int Index, Hid::IHidDevice *Device);
    int32_t GetStreamingDeviceID(int Index) const;
    void SetStreamingDeviceID(int Index, int32_t ID);

    // Properties.
    QString Version() const { return FVersion; }
    bool Connected() const { return FConnected; }
    bool IsStreaming() const { return FIsStreaming; }
    void SetIsStreaming(bool v) { FIsStreaming = v; }
    const TCTData &HidDevices() const { return FCTData; }
    // The device object of tool index i (nullptr outside the list).
    Hid::IHidDevice *ToolDevice(int i) const;
    int32_t StreamingNumberOfDevices() const { return FStreamingDevices.NumberOfDevices; }
    void SetStreamingNumberOfDevices(int32_t n) { FStreamingDevices.NumberOfDevices = n; }
    TStreamingCounter &StreamingCounter() { return FStreamingCounter; }
    bool FreeDevices() const { return FFreeDevices; }
    void SetFreeDevices(bool v) { FFreeDevices = v; }
    bool RawStream() const { return FRawStream; }
    void SetRawStream(bool v) { FRawStream = v; }
    bool JustStopped() const { return FJustStopped; }
    void SetJustStopped(bool v) { FJustStopped = v; }
    bool JustFixed() const { return FJustFixed; }
    void SetJustFixed(bool v) { FJustFixed = v; }
    uint16_t LongStreamingLength() const { return FLongStreamingLength; }
    void SetLongStreamingLength(uint16_t v) { FLongStreamingLength = v; }
    int32_t LongStreamingPackets() const { return FLongStreamingPackets; }
    void SetLongStreamingPackets(int32_t v) { FLongStreamingPackets = v; }
    int32_t LongStreamingSetupPackets() const { return FLongStreamingSetupPackets; }
    void SetLongStreamingSetupPackets(int32_t v) { FLongStreamingSetupPackets = v; }
    int32_t LongStreamingSetupLength() const { return FLongStreamingSetupLength; }
    void SetLongStreamingSetupLength(int32_t v) { FLongStreamingSetupLength = v; }
    bool DoLongStream() const { return FDoLongStream; }
    void SetDoLongStream(bool v) { FDoLongStream = v; }
    Hid::IHidController &Controller() { return *FHidController; }

    // Events.
    TCTChangeEvent OnDeviceChange;
    TMultipleCTsEvent OnMultipleDevices;
    TStreamingEvent OnStreaming;
    TStreamingEvent OnDeviceData;
    TStreamingErrorEvent OnStreamingError;
    TStreamingDataMissedEvent OnStreamingDataMissed;
    // Every input report of every device, before anything else looks at it (a session
    // recording, a recorded session's clock).
    Hid::DataHandler OnInputReport;

private:
    void DeviceArrived();
    void DeviceChanged();
    bool EnumerateDevice(Hid::IHidDevice *device, int index);
    void RebuildCTData();
    void DeviceDataArrived(Hid::IHidDevice *HidDev, uint8_t ReportID, const uint8_t *Data, uint16_t Size);
    void BindDataEvent();
    // Empty every streaming slot of a gone device and drop its counter entry.
    void ForgetStreamingDevice(Hid::IHidDevice *device);
    // Position of a tool ID in StreamingCounter.DevID, or -1.
    int CounterIndex(uint8_t toolId) const;
    bool IsToolObject(const Hid::IHidDevice *device) const;
    // Discard the packet under reassembly.
    void AbandonPacket();
    // Add one streamed report's L data bytes to the packet; false when the report was
    // refused (it would overrun the packet or the buffer) and must not be delivered.
    bool Reassemble(const uint8_t *Data, int L);

    QString FVersion = QStringLiteral("2.1.2.265");
    bool FConnected = false;
    bool FIsStreaming = false;
    QStringList FRemoveIndex;
    QStringList FDevices;                       // display names
    std::vector<Hid::IHidDevice *> FDeviceObjects; // parallel to FDevices
    bool FActivated = false;
    TCTData FCTData;
    TStreamingDevices FStreamingDevices;
    TStreamingCounter FStreamingCounter;
    std::unique_ptr<Hid::IHidController> FHidController;
    bool FFreeDevices = true;
    bool FRawStream = false;
    bool FJustStopped = false;
    bool FJustFixed = false;
    uint16_t FLongStreamingLength = 0;
    int32_t FLongStreamingPackets = 0;
    int32_t FLongStreamingSetupPackets = 0;
    int32_t FLongStreamingSetupLength = 0;
    int32_t FTempPacketNum = 0;
    bool FDoLongStream = false;
    bool FArrivalEvent = false;
    TStreamingPacket FStreamingPacket;
};
