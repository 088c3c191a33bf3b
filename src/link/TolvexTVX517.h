#pragma once
// A sensor chip as the configuration tool must be set up for it: the whole tool setup,
// sent in one call, plus power, streaming and register, test-mode, fuse and program-RAM
// access over the tool's byte-write command. Streaming events of the tool are passed on.

#include "link/LinkTypes.h"

#include <QObject>
#include <QPointer>
#include <initializer_list>

class TTolvexHidTool;

class TTVX517Class : public QObject {
    Q_OBJECT
public:
    explicit TTVX517Class(QObject *owner = nullptr);
    ~TTVX517Class() override;

    TTolvexHidTool *HIDTool() const;
    // Binds the tool's streaming events to this object's relays.
    void SetHIDTool(TTolvexHidTool *Tool);

    // The setup sequence: IC type, supply, level shifter, comms, and the I2C setup for I2C.
    virtual uint16_t SetupCT();
    // Also reports the adjustable voltage actually selected (0 with a fixed voltage).
    virtual uint16_t SetupCT(double &SelectedAdjustableVoltage);
    uint16_t PowerOn();
    uint16_t PowerOff();
    uint16_t StartStreaming(uint8_t NoBytesToStream, const TTvxByteArray &BytesToStream);
    uint16_t StopStreaming();
    uint16_t WriteReg(uint8_t Address, uint8_t Data);
    uint16_t ReadReg(uint8_t Address, uint8_t &Data);
    uint16_t I2CRead(int32_t Address, uint8_t &Data);
    uint16_t I2CWrite(int32_t Address, uint8_t Data);
    uint16_t GetVersionMM(uint16_t &ICVersion);
    uint16_t EnterTestMode();
    uint16_t ExitTestMode(uint16_t Offset);
    uint16_t ReadFuses(uint8_t &FuseBank0, uint8_t &FuseBank1);
    uint16_t VerifyFuses(uint8_t &FuseBank0, uint8_t &FuseBank1);
    uint16_t WriteFuses(uint8_t FuseBank0, uint8_t FuseBank1, uint8_t P1, uint8_t P2, uint8_t P3, uint8_t P4);
    uint16_t ReadPRAM(int32_t Address, int32_t &Data);
    uint16_t WritePRAM(int32_t Address, int32_t Data);
    // Count words of Data from Address; a count outside 0..16384 gives 0x00FE, nothing sent.
    uint16_t FastWritePRAM(uint16_t Address, int32_t Count, const TWordArray &Data);

    // Result of the last SetupCT.
    uint16_t Res() const { return FRes; }

    TStreamingEvent OnStreaming;
    TStreamingErrorEvent OnStreamingError;
    TStreamingDataMissedEvent OnStreamingDataMissed;

protected:
    TDUTVoltage FDUTVoltage = TDUTVoltage::dv5V;
    double FAdjustableVoltage = 5.0;
    TVoltageFollow FLSVoltage = TVoltageFollow::vfVDDHI;
    TCommsSpeed FCommsSpeed = TCommsSpeed::csFast;
    TCommsType FCommsType = TCommsType::ctSPI;
    bool FUseAdjust = false;
    TI2CType FI2CType = TI2CType::RDY_ActiveHigh;
    TPullUpResistors FPullUpResistors = TPullUpResistors::prConnected;
    TReadyPin FReadyPin = TReadyPin::rpPin10;
    TI2CStopCommand FStopCommand = TI2CStopCommand::scUseStop;
    TI2CPolling FPolling = TI2CPolling::ipNoPolling;
    uint8_t FI2CAddress = 0x20;
    uint16_t FRes = 0;

private:
    void RelayStreaming(uint16_t Size, uint8_t HIDToolID, const uint8_t *Data);
    void RelayStreamingError(uint16_t StreamingErrorCode);
    void RelayDataMissed(uint8_t HidToolID);
    void UnbindTool();
    // CommsWrite of the given bytes; the bytes sent back are left in FBuffer.
    uint16_t Write(std::initializer_list<uint8_t> Bytes);
    // The chip's fuse-bank latch sequence on register 0xEC, then the bank's byte from 0xED.
    uint16_t LatchAndReadBank(std::initializer_list<uint8_t> Latches, uint8_t &Bank);

    QPointer<TTolvexHidTool> FTVX517HidTool;
    // Write buffer with read-back; kept so that no operation allocates.
    TTvxByteArray FBuffer{};
};
