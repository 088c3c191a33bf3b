#pragma once
// The simulated configuration tool (an LK410 by default) with a KVR731 on its I2C bus.
//
// Byte level only: HandleOutputReport takes one output report exactly as the program
// writes it (report ID byte first) and the tool answers through OnInputReport with
// 65-byte input reports (report ID byte first): byte 1 = tool ID << 4 | report type,
// byte 2 = message ID (replies) or rolling counter (streamed data), byte 3 = reply data
// length, bytes still to come or chunk number, data from byte 4. Replies go out before
// HandleOutputReport returns. Streaming and the re-attach after EnterDFU/SoftReset run
// on simulated time: Advance(ms) in tests, or a QTimer following Platform::TickCount()
// once StartRealTime has been called.

#include "sim/SimChip.h"
#include "sim/SimStream.h"

#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

class SimTool {
public:
    static constexpr int ReportLength = 65;
    static constexpr uint16_t VendorIDValue = 0x2150;
    static constexpr int SoftResetDelayMs = 500;
    static constexpr int DfuDelayMs = 3000;
    static constexpr int MaxRateBatch = 16;

    SimTool();
    ~SimTool();
    SimTool(const SimTool &) = delete;
    SimTool &operator=(const SimTool &) = delete;

    // Identity as USB shows it.
    uint16_t VendorID() const { return VendorIDValue; }
    uint16_t ProductID() const { return FProductID; }
    void SetProductID(uint16_t pid) { FProductID = pid; }
    QString ProductName() const;
    QString SerialNumber() const { return FSerial; }
    void SetSerialNumber(const QString &serial) { FSerial = serial; }
    int InputReportLength() const { return ReportLength; }
    int OutputReportLength() const { return ReportLength; }
    void SetFirmware(uint16_t version, uint8_t build, uint8_t release);
    uint8_t ToolID() const { return FToolID; }

    // The link side.
    void HandleOutputReport(const uint8_t *report, int length);
    std::function<void(const uint8_t *report, int length)> OnInputReport;
    // The tool left the bus (unplug, EnterDFU, SoftReset) or came back.
    std::function<void()> OnDetach;
    std::function<void()> OnAttach;

    // Simulated time.
    void Advance(int ms);
    void StartRealTime();
    void StopRealTime();
    bool IsRealTime() const { return FTimer != nullptr; }
    // Stream period: 0 follows the chip's report rate, otherwise the tool reads every
    // intervalMs. Maximum rate sends a packet every millisecond of simulated time and,
    // in real time, a batch of packets on every timer turn.
    void SetStreamIntervalMs(int intervalMs) { FStreamIntervalMs = intervalMs < 0 ? 0 : intervalMs; }
    int StreamIntervalMs() const { return FStreamIntervalMs; }
    void SetMaxRate(bool on);
    // Streamed packets come from outside (a recorded session played back): the tool's own
    // stream sends nothing, and EmitStreamed sends a recorded report (report ID first)
    // with this tool's ID put in, only while the program has the stream running.
    void SetExternalStream(bool on) { FExternalStream = on; }
    bool EmitStreamed(const uint8_t *report, int length);
    bool MaxRate() const { return FMaxRate; }

    // Controls.
    SimChip &Chip() { return FChip; }
    const SimChip &Chip() const { return FChip; }
    void Unplug();
    void Replug();
    bool IsPluggedIn() const { return FPlugged; }
    bool IsPowerOn() const { return FDutOn; }
    bool IsStreaming() const { return FStream.Active(); }
    bool IsLongStreaming() const { return FStream.Active() && FStream.IsLong(); }
    uint32_t PacketsSent() const { return FStream.PacketsSent(); }
    // LED byte as last set (0 off, 1 and 2 the two colours, 3 amber) and the tool's
    // event mode, for the panel.
    uint8_t LedColor() const { return FLed; }
    bool EventModeOn() const { return FEventMode; }

    // Faults, each for the next occasion.
    void DropNextStreamPacket() { FStream.DropNextPacket(); }
    void RepeatNextCounter() { FStream.RepeatNextCounter(); }
    void CutNextLongPacket() { FStream.CutNextPacket(); }
    // The next reply is held back delayMs of simulated time, or never sent when negative.
    void StallNextReply(int delayMs = -1);
    // The next command is answered with this error code and not carried out.
    void FailNextCommand(uint16_t code) { FFailNext = code; }
    // The next register write whose bytes (start register first) begin with these is
    // answered with this error code. Without a garbled byte it does not reach the chip;
    // with one, the chip takes that byte in place of the last one sent, as a transfer
    // broken on the bus can leave it.
    void FailNextWrite(std::vector<uint8_t> startsWith, uint16_t code, std::optional<uint8_t> garbled = std::nullopt);

private:
    struct Delayed {
        uint64_t due;
        std::array<uint8_t, ReportLength> report;
    };

    void ResetToolState();
    void Step(int ms, bool stream);
    void StreamTick(int conversions);
    void Detach(int reattachAfterMs);
    void Emit(const uint8_t *report);
    void Reply(uint8_t msgId, uint8_t type, const uint8_t *data, int length);
    void ReplyError(uint8_t msgId, uint16_t code);
    uint16_t Execute(uint8_t code, uint8_t count, const uint8_t *p, std::vector<uint8_t> &data);
    uint16_t CommsRead(uint8_t code, int size, std::vector<uint8_t> &data);
    uint16_t CommsWrite(uint8_t code, const uint8_t *bytes, int size);
    uint16_t StartStream(uint8_t count, const uint8_t *p);
    uint16_t StartLongStream(uint8_t chunk, const uint8_t *p);
    uint16_t ExecuteService(uint8_t code, uint8_t count, const uint8_t *p, std::vector<uint8_t> &data);
    uint16_t SetVoltage(uint8_t count, const uint8_t *p);
    uint16_t I2CTransferCheck(uint8_t code) const;
    uint16_t StreamStartCheck() const;
    void RealTimeTick();

    SimChip FChip;
    SimStream FStream;

    uint16_t FProductID = 0x0108;
    QString FSerial = QStringLiteral("SIM0731A");
    uint16_t FFirmware = 0x0106;
    uint8_t FBuild = 20;
    uint8_t FRelease = 0x0B;
    uint8_t FToolID = 0; // kept in the tool's own memory across resets

    bool FPlugged = true;
    uint64_t FNowMs = 0;
    std::optional<uint64_t> FReattachAt;

    // Setup, lost when the tool resets.
    uint8_t FICType = 0;
    uint8_t FCommsType = 0;
    uint8_t FLSFollow = 1;
    double FDutVolts = 3.3;
    bool FDutOn = false;
    bool FPsuOn = false;
    uint8_t FI2CAddress = 0;
    bool FStopSuppressed = false;
    bool FWriteOpen = false;
    bool FEventMode = false;
    uint8_t FLed = 0;
    std::array<uint8_t, 5> FIO{};
    int FLongLength = 0;
    int FLongSetupLength = 0;
    std::vector<uint8_t> FPendingList;
    int FPendingNormal = 0;
    int FPendingChunk = -1;
    bool FTesterInit = false;
    std::array<uint8_t, 8> FRelays{};
    std::vector<uint8_t> FLongBuffer;
    std::vector<uint8_t> FProgramBuffer;

    // Streaming timing.
    int FStreamIntervalMs = 0;
    int FMsToPacket = 0;
    bool FMaxRate = false;
    bool FExternalStream = false;
    bool FEventSincePacket = false;

    // Faults.
    std::optional<uint16_t> FFailNext;
    struct FailedWrite {
        std::vector<uint8_t> startsWith;
        uint16_t code;
        std::optional<uint8_t> garbled;
    };
    std::optional<FailedWrite> FFailWrite;
    std::optional<int> FStallNext;
    std::deque<Delayed> FDelayed;

    std::array<uint8_t, ReportLength> FOut{};
    std::unique_ptr<QTimer> FTimer;
    uint32_t FLastTick = 0;
};
