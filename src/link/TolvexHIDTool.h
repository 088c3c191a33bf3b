#pragma once
// The command component: sends numbered command reports to one of the attached
// configuration tools and matches the replies, and passes the device list's streaming
// events on. Every operation returns a 16-bit tool code (0 = success) and never throws.
// All exchanges run on the GUI thread and block it, bounded by ReadThreadTimeout.

#include "link/LinkTypes.h"
#include "link/TolvexDevList.h"
#include "link/hid/HidBackend.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <initializer_list>

class TTolvexHidTool : public QObject {
    Q_OBJECT
public:
    explicit TTolvexHidTool(QObject *owner = nullptr);
    ~TTolvexHidTool() override;

    // ---- Tool selection -------------------------------------------------------------
    bool SetCurrentDevice(int32_t DeviceIndex);
    bool SetCurrentSerial(const QString &SerialNumber);
    bool ReselectDevice();
    Hid::IHidDevice *GetCurrentDevice() const;

    // ---- Device-list binding --------------------------------------------------------
    TTolvexDevList *TolvexDevList() const { return FDevList; }
    void SetTolvexDevList(TTolvexDevList *DevList);
    bool AssignDevListEvent();

    // ---- Exchange -------------------------------------------------------------------
    // Send is copied first, so Send and Receive may be the same array.
    uint16_t SendReceive(const TTvxByteArray &Send, TTvxByteArray &Receive);
    // Same, with Timeout (ms) in place of ReadThreadTimeout for this one exchange.
    uint16_t SendReceive(const TTvxByteArray &Send, TTvxByteArray &Receive, int32_t Timeout);

    // ---- Properties -----------------------------------------------------------------
    QString Version() const { return FVersion; }
    int32_t LastDevID() const { return FLastDevID; }
    bool MatchMsgIDs() const { return FMatchMsgIDs; }
    void SetMatchMsgIDs(bool v) { FMatchMsgIDs = v; }
    int32_t CurrentDeviceIndex() const { return FCurrentDeviceIndex; }
    bool DeviceSelected() const { return FDeviceSelected; }
    int32_t ReadThreadTimeout() const { return FReadThreadTimeout; }
    void SetReadThreadTimeout(int32_t ms) { FReadThreadTimeout = ms; }
    bool IsPowerOn() const { return FIsPowerOn; }
    bool EventModeOn() const { return FEventMode; }
    bool Connected() const;
    bool IsStreaming() const;
    // The current tool's IDs; 0 without a device list or tool.
    int32_t VendorID() const;
    int32_t ProductID() const;
    // The current tool's serial number; empty without a tool.
    QString SerialNumber() const;
    // Reads the serial number at the current index; writing pins the choice of tool.
    QString SelectedSerialNumber() const { return SerialNumber(); }
    void SetSelectedSerialNumber(const QString &v) { FSelectedSerial = v; }
    bool RawStream() const;
    void SetRawStream(bool v);
    Hid::IHidDevice *CurrentDevice() const { return GetCurrentDevice(); }

    // ---- Events ---------------------------------------------------------------------
    TStreamingEvent OnStreaming;
    TStreamingErrorEvent OnStreamingError;
    TStreamingDataMissedEvent OnStreamingDataMissed;
    // Raised with every report written, exactly as written (byte 0 the report ID).
    TSendCommandsEvent OnSendCommands;
    // The same, with the device it went to and the report's length (a session recording).
    std::function<void(Hid::IHidDevice *Device, const uint8_t *Report, int Length)> OnReportWritten;

    // ---- Command buffers, owned here; commands build in Send and read from Receive ---
    TTvxByteArray Send{};
    TTvxByteArray Receive{};

    // ---- Tool commands --------------------------------------------------------------
    uint16_t SetICType(TICType ICType);
    uint16_t SetICType(uint16_t ICType);
    uint16_t PowerOnDUT();
    uint16_t PowerOnPSU();
    uint16_t PowerOffDUT();
    uint16_t PowerOffPSU();
    uint16_t EnterTM(uint8_t StartupPulseTimeMSB, uint8_t StartupPulseTimeLSB, uint8_t PulseWidthMSB,
                     uint8_t PulseWidthLSB, uint8_t StartState, uint8_t PulseCount, uint8_t MCLR_LowTime,
                     uint8_t RDY_WaitTime);
    uint16_t EnterTM(uint8_t Address, uint8_t Data);
    uint16_t SetupComms(TCommsType CommsType, TCommsSpeed CommsSpeed);
    uint16_t Comms_I2C_Custom_Speed(uint16_t Speed);
    uint16_t SetLSVoltage(TVoltageFollow VoltageFollow);
    // Fixed supply: 3.3 V or 5 V.
    uint16_t SetDUTVoltage(TDUTVoltage DUTVoltage);
    // 12-bit DAC setting of the chip supply (output 0) or the second supply (output 1).
    uint16_t SetDUTVoltage(double DUTVoltage);
    uint16_t SetPSUVoltage(double DUTVoltage);
    // Steps of 3/128 V; SelectedVoltage gets the voltage set, 0 on failure.
    uint16_t SetDUTVoltage(double DUTVoltage, double &SelectedVoltage);
    uint16_t SetCTID(uint8_t CTID);
    uint16_t GetCTFWVersion(uint32_t &CTFWVersion);
    uint16_t GetCTFWVersion(uint32_t &CTFWVersion, uint8_t &Build);
    uint16_t GetCTFWVersion(uint32_t &CTFWVersion, uint8_t &Build, uint8_t &Release);
    uint16_t CommsRead(uint8_t Size, TTvxByteArray &ReturnData);
    // Write with read-back: Data returns the bytes the tool sent back. Writes longer than
    // 32 bytes go out in chunks with the bus stop suppressed between them. Pass a
    // uint8_t or uint16_t size (a plain int is ambiguous).
    uint16_t CommsWrite(uint8_t Size, TTvxByteArray &Data);
    uint16_t CommsWrite(uint16_t Size, TTvxByteArray &Data);
    uint16_t StartStreaming(uint8_t NoBytesToStream, const TTvxByteArray &BytesToStream);
    uint16_t StopStreaming();
    uint16_t FuseBurnConnect(uint8_t P1, uint8_t P2, uint8_t P3, uint8_t P4);
    uint16_t IORead(uint8_t IONumber, uint8_t &State);
    uint16_t IOWrite(uint8_t IONumber, uint8_t State);
    uint16_t ConfigI2C(TI2CType I2CType, TPullUpResistors PullUpResistors, uint8_t I2CDeviceAddress,
                       TReadyPin ReadyPin, TI2CStopCommand I2CStopCommand, TI2CPolling I2CPolling);
    uint16_t ConfigI2C(TI2CType I2CType, TPullUpResistors PullUpResistors, uint8_t I2CDeviceAddress,
                       TReadyPin ReadyPin, TI2CStopCommand I2CStopCommand, TI2CPolling I2CPolling,
                       TI2CAddressSize I2CAddressSize);
    // Pass a uint16_t or uint8_t address (a plain int is ambiguous).
    uint16_t I2CRead(uint16_t Address, uint8_t SizeToRead, TTvxByteArray &ReturnData);
    uint16_t I2CRead(uint8_t Address, uint8_t SizeToRead, TTvxByteArray &ReturnData);
    uint16_t I2CRead(uint8_t AddressSize, const TTvxByteArray &Address, uint8_t SizeToRead,
                     TTvxByteArray &ReturnData);
    uint16_t StopBitControl(TStopBitControl Control);
    uint16_t SetLongStreamingLength(uint16_t Size);
    uint16_t SetLongStreamingLength(uint16_t Size, uint16_t SetupSize);
    uint16_t StartLongStreaming(const TTvxByteArray &BytesToStream);
    uint16_t EventMode(bool Enabled);
    uint16_t EventMode(bool Enabled, uint16_t WaitTime);
    uint16_t EventMode(uint8_t First, uint16_t Value1, uint16_t Value2, uint16_t Value3, uint8_t Last);
    uint16_t EventMode(uint8_t First, uint16_t Value1, uint16_t Value2, uint16_t Value3);
    uint16_t WaitForRdy(bool Enabled);
    uint16_t SetLED(TLedColor LedColor);
    // Flashes the current tool's LED red and green three times.
    uint16_t ShowSelectedDevice();
    uint16_t SoftReset();
    uint16_t EnterDFU();

    // ---- Tester, relay, programming and service commands -----------------------------
    uint16_t LogicType(TLogicType NewType);
    uint16_t GetStart(bool &Start);
    uint16_t SendBins(uint8_t Bin1, uint8_t Bin2, uint8_t Bin3, uint8_t Bin4);
    uint16_t GetTesterFWVersion(uint32_t &CTFWVersion, uint8_t &Build, uint8_t &AlphaBeta,
                                uint16_t &ProductNumber, uint16_t &TesterNumber);
    uint16_t IsTesterInit(bool &Init);
    uint16_t DetectRFModule(bool &Detected);
    uint16_t InStreamingWrite(uint8_t DataLeng, uint8_t ChanNum, uint8_t ChanIndex, uint8_t Address,
                              const TTvxByteArray &Data);
    uint16_t WriteLongBuffer(uint8_t AddrSize, uint16_t Address, uint16_t WriteSize,
                             const TTvxByteArray &BytesToWrite);
    // Pass a uint8_t or uint16_t address (a plain int is ambiguous).
    uint16_t ReadLongBuffer(uint8_t Address, uint16_t ReadLength);
    uint16_t ReadLongBuffer(uint16_t Address, uint16_t ReadLength);
    uint16_t Config1WireBus(uint8_t Arg1, bool Arg2, uint8_t Arg3, uint8_t Arg4, uint8_t Arg5, uint8_t Arg6,
                            uint8_t Arg7, uint16_t Arg8, uint8_t Arg9, uint8_t Arg10, uint8_t Arg11,
                            uint8_t Arg12);
    uint16_t TesterStamp(uint16_t Year, uint8_t Month, uint8_t Day, uint8_t Hour, uint8_t Minute, uint8_t Second);
    uint16_t InitTester(uint32_t Version, uint8_t Build, uint8_t AlphaBeta, uint16_t ProductNumber);
    uint16_t DeInitTester();
    uint16_t PassReply(bool Retest);
    uint16_t GetChecksums(uint16_t &ProgramChecksum, uint16_t &EepromChecksum);
    uint16_t LoadBuffer(uint16_t Address, uint8_t DataLength, const TTvxByteArray &Data);
    uint16_t SwimProgram(uint16_t Address);
    uint16_t SwimEnterTM();
    uint16_t WOTF(uint8_t DataLength, uint32_t Address, const TTvxByteArray &Data);
    uint16_t ROTF(uint8_t DataLength, uint32_t Address, TTvxByteArray &Data);
    uint16_t SwimEntry();
    uint16_t SwimExit(uint16_t &ProgramChecksum, uint16_t &EepromChecksum);
    uint16_t ConnectDevice(uint8_t &Device);
    uint16_t Swim_GetCRC(uint16_t &CRC);
    uint16_t SelectDUT(uint8_t DUTNumber);
    uint16_t SetRelaySelection(uint8_t RelayMSB, uint8_t RelayLSB);
    uint16_t SetSelectedRelays(uint8_t RelayBank, uint8_t RelayMSB, uint8_t RelayLSB);
    uint16_t GetSelectedRelays(uint8_t RelayBank, uint8_t &RelayMSB, uint8_t &RelayLSB);
    uint16_t LK400HwCheck();
    uint16_t AddOnCheck(uint8_t &AddOnBoard);
    uint16_t SetDataTime(uint16_t Year, uint8_t Month, uint8_t Day, uint8_t Hour, uint8_t Min, uint8_t Sec);
    uint16_t SetHaltCharge(bool Enabled);

private:
    // Relays of the device list's streaming events.
    void RelayStreaming(uint16_t Size, uint8_t HIDToolID, const uint8_t *Data);
    void RelayStreamingError(uint16_t StreamingErrorCode);
    void RelayDataMissed(uint8_t HidToolID);
    void BindDevListEvents();
    void UnbindDevListEvents();

    // Applies the exchange's index corrections (past the end → 0; pinned serial) and
    // returns the tool the next command goes to, or nullptr without a tool.
    Hid::IHidDevice *ResolveCurrentDevice();
    uint16_t TransferReport(const TTvxByteArray &Report, TTvxByteArray &Receive);

    // Common command pattern: clear both buffers, code and count byte in place;
    // parameters follow from Send[4].
    void BeginCommand(uint8_t Code, uint8_t Count);
    uint16_t Exchange() { return SendReceive(Send, Receive); }
    uint16_t SimpleCommand(uint8_t Code, uint8_t Count, std::initializer_list<uint8_t> Params);
    uint16_t CommsWriteChunked(uint16_t Size, TTvxByteArray &Data);
    // The streaming bookkeeping in the device list once a stream has started.
    void RecordStreamingStart(Hid::IHidDevice *Device);
    bool IsDeviceStreaming(Hid::IHidDevice *Device) const;
    static uint16_t ReadWord(const TTvxByteArray &Buffer, int Offset);

    QString FVersion = QStringLiteral("2.1.2.265");
    int32_t FLastDevID = 0;
    bool FMatchMsgIDs = true;
    int32_t FCurrentDeviceIndex = 0;
    QPointer<TTolvexDevList> FDevList;
    Hid::IHidDevice *FSelectedObject = nullptr;
    bool FDeviceSelected = false;
    QString FSelectedSerial;
    bool FEventMode = false;
    int32_t FReadThreadTimeout = 1500;
    bool FIsPowerOn = false;
    uint8_t FMessageID = 1;
    // The exchange's own copy of the report; fixed so that no exchange allocates.
    TTvxByteArray FTransfer{};
    // Read-back collected over the chunks of CommsWrite.
    TTvxByteArray FCommsOutput{};
};
