/*
 * Simulates a configuration tool and its chip behind an input/output report interface. An output
 * report enters through HandleOutputReport, which first brings simulated time up to date. Execute
 * then runs it, handing codes it does not know to ExecuteService, and Reply or ReplyError answers
 * with one input report through OnInputReport. Time moves in one-millisecond steps in Step, which
 * advances the chip, paces streaming through StreamTick, releases delayed replies and performs a
 * scheduled reattach. In real-time mode a QTimer drives Step through RealTimeTick. Detach and
 * Replug reset the session state and call OnDetach and OnAttach. The injected faults, stall,
 * fail-next and fail-write, each act once.
 */
#include "sim/SimTool.h"

#include "platform/Clock.h"

#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t TypeReply = 0x00;
constexpr uint8_t TypeError = 0x0E;
constexpr uint16_t InvalidParameter = 0x00FE;
constexpr uint16_t InvalidCommand = 0x00FF;
// With 4 header bytes, a 65-byte report carries at most 61 data bytes.
constexpr int MaxReadBytes = SimTool::ReportLength - 4;
constexpr int MaxLongLength = 32000;
// After the GUI thread was blocked this long, the rest of the gap passes without
// streaming, as a tool whose host stopped reading would drop its reports.
constexpr uint32_t CatchUpStreamMs = 250;
// This caps the time one real-time tick may simulate, so a long suspension is not replayed
// millisecond by millisecond.
constexpr uint32_t CatchUpLimitMs = 60000;

// The command code goes in the high byte and the error number in the low byte, e.g. Code(0x0A, 2)
// is 0x0A02.
uint16_t Code(uint8_t command, uint8_t number)
{
    return uint16_t((command << 8) | number);
}

// Command-specific "invalid parameter": the low byte alone names it.
uint16_t Invalid(uint8_t command)
{
    // For example, Invalid(0x0C) is 0x0CFE.
    return uint16_t((command << 8) | InvalidParameter);
}

bool IsI2C(uint8_t commsType)
{
    // Communication types 4 and 9 both count as I2C for transfers, streaming and I2C setup.
    return commsType == 4 || commsType == 9;
}

} // namespace

SimTool::SimTool()
{
    ResetToolState();
}

SimTool::~SimTool() = default;

QString SimTool::ProductName() const
{
    // Product IDs not listed here get the family name.
    switch (FProductID) {
    case 0x0108: return QStringLiteral("LK410");
    case 0x0107: return QStringLiteral("LK410A");
    case 0x0103: return QStringLiteral("RM300");
    default: return QStringLiteral("Tolvex Configuration Tool");
    }
}

void SimTool::SetFirmware(uint16_t version, uint8_t build, uint8_t release)
{
    FFirmware = version;
    FBuild = build;
    FRelease = release;
}

void SimTool::ResetToolState()
{
    // Only per-session settings return to defaults. The tool ID, the clock, plug state, injected
    // faults and the long and program buffers are left as they are.
    FICType = 0;
    FCommsType = 0;
    FLSFollow = 1;
    FDutVolts = 3.3;
    FDutOn = false;
    FPsuOn = false;
    FI2CAddress = 0;
    FStopSuppressed = false;
    FWriteOpen = false;
    FEventMode = false;
    FLed = 0;
    FIO.fill(1);
    FLongLength = 0;
    FLongSetupLength = 0;
    FPendingList.clear();
    FPendingNormal = 0;
    // -1 means no long-list upload is in progress, so any chunk other than 0 is rejected.
    FPendingChunk = -1;
    FTesterInit = false;
    FRelays.fill(0);
    // Stopping the stream and powering the chip off means a reset tool never keeps streaming from
    // a powered chip.
    FStream.Stop();
    FChip.PowerOff();
}

// ---- time ---------------------------------------------------------------------------

void SimTool::Advance(int ms)
{
    Step(ms, true);
}

void SimTool::Step(int ms, bool stream)
{
    for (int i = 0; i < ms; ++i) {
        // Each millisecond runs in a fixed order: clock, chip conversions, streaming, delayed
        // replies, then reattach. A reply that falls due on the same millisecond as a packet is
        // therefore emitted after that packet.
        ++FNowMs;
        const int conversions = FChip.Advance(1);
        // This flag records events between interval-paced packets. In event mode StreamTick needs
        // it to decide whether the next interval packet is sent.
        if (conversions && FChip.LastConversionHadEvents())
            FEventSincePacket = true;
        if (stream)
            StreamTick(conversions);
        for (auto it = FDelayed.begin(); it != FDelayed.end();) {
            // A due reply waits while the tool is unplugged. It is erased before Emit so that a
            // callback re-entering the tool cannot see it again.
            if (it->due <= FNowMs && FPlugged) {
                const auto report = it->report;
                it = FDelayed.erase(it);
                Emit(report.data());
            } else {
                ++it;
            }
        }
        // A detach with a delay sets FReattachAt. Replug clears it, so the reattach happens once.
        if (FReattachAt && FNowMs >= *FReattachAt)
            Replug();
    }
}

void SimTool::StreamTick(int conversions)
{
    // External streaming, an unplugged tool, a stopped stream or a chip that does not answer at
    // the set address all suppress internal packets.
    if (FExternalStream || !FPlugged || !FStream.Active() || !FChip.Answers(FI2CAddress))
        return;
    bool send = false;
    if (FMaxRate) {
        // In max-rate mode each simulated millisecond sends one packet, but only when Step is
        // asked to stream. RealTimeTick sends its own batches instead.
        send = true;
    } else if (FStreamIntervalMs == 0) {
        // The chip's ready line paces the tool; in event mode it only rises for events.
        send = conversions > 0 && (!FChip.EventMode() || FChip.LastConversionHadEvents());
    } else if (--FMsToPacket <= 0) {
        FMsToPacket = FStreamIntervalMs;
        send = !FChip.EventMode() || FEventSincePacket;
    }
    if (!send)
        return;
    FEventSincePacket = false;
    FStream.SendPacket(FChip, FToolID, [this](const uint8_t *report, int) { Emit(report); });
}

void SimTool::SetMaxRate(bool on)
{
    FMaxRate = on;
    // Interval 0 makes the timer fire as often as the event loop allows.
    if (FTimer)
        FTimer->setInterval(on ? 0 : 2);
}

void SimTool::StartRealTime()
{
    // A second call while running is ignored, so only one timer drives the tool.
    if (FTimer)
        return;
    FTimer = std::make_unique<QTimer>();
    FTimer->setTimerType(Qt::PreciseTimer);
    FTimer->setInterval(FMaxRate ? 0 : 2);
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] { RealTimeTick(); });
    // Taking the baseline here keeps the first tick from seeing the whole time since start-up.
    FLastTick = Platform::TickCount();
    FTimer->start();
}

void SimTool::StopRealTime()
{
    FTimer.reset();
}

void SimTool::RealTimeTick()
{
    const uint32_t now = Platform::TickCount();
    // Unsigned subtraction stays correct across a wrap of the tick count.
    const uint32_t delta = std::min(now - FLastTick, CatchUpLimitMs);
    FLastTick = now;
    // Example: a 1000 ms gap passes 750 ms without streaming, then 250 ms with streaming. A 100 ms
    // gap streams all 100 ms.
    const uint32_t quiet = delta > CatchUpStreamMs ? delta - CatchUpStreamMs : 0;
    Step(int(quiet), false);
    Step(int(delta - quiet), !FMaxRate);
    // At max rate a tick adds MaxRateBatch packets on top of the time steps, which do not stream
    // in that mode.
    if (FMaxRate && !FExternalStream && FPlugged && FStream.Active() && FChip.Answers(FI2CAddress))
        for (int i = 0; i < MaxRateBatch; ++i)
            FStream.SendPacket(FChip, FToolID, [this](const uint8_t *report, int) { Emit(report); });
}

// ---- attach and detach --------------------------------------------------------------

void SimTool::Detach(int reattachAfterMs)
{
    // FPlugged goes false first, so Step holds delayed replies and StreamTick sends nothing.
    // Queued replies are discarded rather than delivered after reattach.
    FPlugged = false;
    ResetToolState();
    FDelayed.clear();
    // A negative delay leaves the tool detached until Replug is called.
    if (reattachAfterMs >= 0)
        FReattachAt = FNowMs + uint64_t(reattachAfterMs);
    else
        FReattachAt.reset();
    if (OnDetach)
        OnDetach();
}

void SimTool::Unplug()
{
    // Unplugging an unplugged tool does nothing, so OnDetach is not called twice.
    if (FPlugged)
        Detach(-1);
}

void SimTool::Replug()
{
    // Clearing the schedule first means a manual Replug cancels any pending automatic reattach,
    // even when the tool is already plugged.
    FReattachAt.reset();
    if (FPlugged)
        return;
    ResetToolState();
    FPlugged = true;
    if (OnAttach)
        OnAttach();
}

// ---- replies ------------------------------------------------------------------------

void SimTool::StallNextReply(int delayMs)
{
    // A delay of 0 or more holds the next reply that many milliseconds. A negative delay swallows
    // it, because Reply only queues delays of 0 or more.
    FStallNext = delayMs;
}

void SimTool::Emit(const uint8_t *report)
{
    if (OnInputReport)
        OnInputReport(report, ReportLength);
}

bool SimTool::EmitStreamed(const uint8_t *report, int length)
{
    // A streamed report from outside is accepted only while an internal stream is active. Shorter
    // reports are zero-padded to 65 bytes.
    if (!FPlugged || !FStream.Active() || !report || length < 2 || length > ReportLength)
        return false;
    std::array<uint8_t, ReportLength> out{};
    std::memcpy(out.data(), report, size_t(length));
    // The caller's low nibble of byte 1 is kept, and the tool ID replaces the high nibble as in
    // every other report.
    out[1] = uint8_t((FToolID << 4) | (out[1] & 0x0F));
    Emit(out.data());
    return true;
}

void SimTool::Reply(uint8_t msgId, uint8_t type, const uint8_t *data, int length)
{
    FOut.fill(0);
    // Header layout: byte 1 holds the tool ID in the high nibble and the type in the low nibble,
    // byte 2 echoes the message ID, and byte 3 holds the data length. The copied data is clipped
    // to 61 bytes.
    FOut[1] = uint8_t((FToolID << 4) | type);
    FOut[2] = msgId;
    FOut[3] = uint8_t(length);
    if (length > 0)
        std::memcpy(&FOut[4], data, size_t(std::min(length, MaxReadBytes)));
    // The stall is consumed by this reply only.
    if (FStallNext) {
        const int delay = *FStallNext;
        FStallNext.reset();
        if (delay >= 0)
            FDelayed.push_back({FNowMs + uint64_t(delay), FOut});
        return;
    }
    Emit(FOut.data());
}

void SimTool::ReplyError(uint8_t msgId, uint16_t code)
{
    // The code goes out high byte first, e.g. 0x0C05 becomes {0x0C, 0x05}.
    const uint8_t data[2] = {uint8_t(code >> 8), uint8_t(code & 0xFF)};
    Reply(msgId, TypeError, data, 2);
}

void SimTool::HandleOutputReport(const uint8_t *report, int length)
{
    // Bytes 1 to 3 hold the message ID, the command code and the count. Byte 0 is not read.
    if (!FPlugged || report == nullptr || length < 4)
        return;
    // Catching up first lets the command act on the chip state of the present moment.
    if (FTimer)
        RealTimeTick();
    // The catch-up can run OnInputReport and OnAttach callbacks, which may change the plug state.
    if (!FPlugged)
        return;
    const uint8_t msgId = report[1];
    const uint8_t code = report[2];
    const uint8_t count = report[3];
    // An injected failure answers with its code without executing the command at all.
    if (FFailNext) {
        const uint16_t injected = *FFailNext;
        FFailNext.reset();
        ReplyError(msgId, injected);
        return;
    }
    // Parameters beyond the report read as 0, as in the zero-filled tail of a report.
    uint8_t params[ReportLength] = {};
    // For example, a 6-byte report yields 2 parameters, and all the rest read as 0.
    std::memcpy(params, report + 4, size_t(std::min(length - 4, ReportLength - 4)));
    std::vector<uint8_t> data;
    const uint16_t result = Execute(code, count, params, data);
    if (result)
        ReplyError(msgId, result);
    else
        Reply(msgId, TypeReply, data.data(), int(data.size()));
    // Soft reset and firmware update are answered first, then the tool detaches and reattaches
    // after the configured delay.
    if (result == 0 && code == 0xFE)
        Detach(SoftResetDelayMs);
    else if (result == 0 && code == 0xFF)
        Detach(DfuDelayMs);
}

// ---- commands -----------------------------------------------------------------------

uint16_t SimTool::I2CTransferCheck(uint8_t code) const
{
    // Errors carry the calling command's code in the high byte, so a failing 0x12 read reports
    // 0x1201 or 0x1203.
    if (!IsI2C(FCommsType))
        return Code(code, 1); // "Comms type not selected"
    if (!FChip.Answers(FI2CAddress))
        return Code(code, 3); // nobody acknowledges: "Device not ready (Timeout)"
    return 0;
}

uint16_t SimTool::StreamStartCheck() const
{
    // The order of checks fixes which error wins: power first, then comms type, then address.
    if (!FDutOn)
        return 0x0C05;
    if (!IsI2C(FCommsType))
        return 0x0C01;
    if (!FChip.Answers(FI2CAddress))
        return 0x0C03;
    return 0;
}

uint16_t SimTool::CommsRead(uint8_t code, int size, std::vector<uint8_t> &data)
{
    if (const uint16_t e = I2CTransferCheck(code))
        return e;
    if (size < 1 || size > MaxReadBytes)
        return Code(code, 2);
    // A read closes a write left open by suppressed stop, so the next write sets the pointer
    // again.
    FWriteOpen = false;
    for (int i = 0; i < size; ++i)
        data.push_back(FChip.ReadNext());
    return 0;
}

// An I2C write: the first byte sets the chip's register pointer, unless the previous
// chunk left the transfer open (stop suppressed), in which case every byte is data.
uint16_t SimTool::CommsWrite(uint8_t code, const uint8_t *bytes, int size)
{
    if (const uint16_t e = I2CTransferCheck(code))
        return e;
    if (size < 1 || size > SimStream::ChunkBytes)
        return Code(code, 2);
    std::optional<uint16_t> failure;
    std::optional<uint8_t> garbled;
    // The armed failure matches on a prefix of the written bytes. Without a garbled byte nothing
    // reaches the chip. With one, the write goes through with its last byte replaced and still
    // returns the failure code.
    if (FFailWrite && size_t(size) >= FFailWrite->startsWith.size()
        && std::equal(FFailWrite->startsWith.begin(), FFailWrite->startsWith.end(), bytes)) {
        failure = FFailWrite->code;
        garbled = FFailWrite->garbled;
        FFailWrite.reset();
        if (!garbled)
            return *failure;
    }
    int i = 0;
    if (!FWriteOpen)
        FChip.SetPointer(bytes[i++]);
    for (; i < size; ++i)
        FChip.WriteNext(garbled && i == size - 1 ? *garbled : bytes[i]);
    // The transfer stays open only while stop is suppressed through command 0x13 with 0.
    FWriteOpen = FStopSuppressed;
    return failure.value_or(0);
}

void SimTool::FailNextWrite(std::vector<uint8_t> startsWith, uint16_t code, std::optional<uint8_t> garbled)
{
    FFailWrite = FailedWrite{std::move(startsWith), code, garbled};
}

uint16_t SimTool::StartStream(uint8_t count, const uint8_t *p)
{
    // Byte 3 is the number of list bytes still to send, this report's included.
    if (count == 0)
        return Invalid(0x0C);
    if (const uint16_t e = StreamStartCheck()) {
        FPendingNormal = 0;
        return e;
    }
    // Example: a 40-byte list is sent as count 40 with 32 bytes, leaving 8 pending, then count 8
    // with 8 bytes, which completes it and starts the stream.
    const int chunk = std::min<int>(count, SimStream::ChunkBytes);
    // A count that does not match the expected remainder begins a new list, so a lost report
    // restarts the upload.
    if (FPendingNormal == 0 || count != FPendingNormal)
        FPendingList.clear();
    FPendingList.insert(FPendingList.end(), p, p + chunk);
    FPendingNormal = count - chunk;
    if (FPendingNormal == 0) {
        FStream.StartNormal(FPendingList);
        // Reloading the countdown and the event flag makes pacing start fresh from this moment.
        FMsToPacket = FStreamIntervalMs;
        FEventSincePacket = false;
    }
    return 0;
}

uint16_t SimTool::StartLongStream(uint8_t chunkNumber, const uint8_t *p)
{
    // Byte 3 numbers the chunk; the lengths come from the last 0x14 command.
    if (FLongLength == 0)
        return Invalid(0x15);
    if (const uint16_t e = StreamStartCheck()) {
        FPendingChunk = -1;
        return e;
    }
    // A non-zero setup length sets how many list bytes are uploaded, while the packet length stays
    // FLongLength.
    const int total = FLongSetupLength ? FLongSetupLength : FLongLength;
    if (chunkNumber == 0) {
        FPendingList.clear();
        FPendingNormal = 0;
    } else if (chunkNumber != FPendingChunk) {
        FPendingChunk = -1;
        return Invalid(0x15);
    }
    const int start = chunkNumber * SimStream::ChunkBytes;
    // Example: with 100 list bytes, chunks 0 to 3 carry 32, 32, 32 and 4 bytes, and chunk 4 is
    // rejected.
    const int chunk = std::min(total - start, SimStream::ChunkBytes);
    if (chunk <= 0)
        return Invalid(0x15);
    FPendingList.insert(FPendingList.end(), p, p + chunk);
    if (start + chunk >= total) {
        FStream.StartLong(FPendingList, FLongLength);
        FPendingChunk = -1;
        FMsToPacket = FStreamIntervalMs;
        FEventSincePacket = false;
    } else {
        FPendingChunk = chunkNumber + 1;
    }
    return 0;
}

uint16_t SimTool::SetVoltage(uint8_t count, const uint8_t *p)
{
    if (count == 1) {
        double volts = 0.0;
        if (p[0] == 1)
            volts = 3.3;
        else if (p[0] == 2)
            volts = 5.0;
        else
            volts = p[0] * 3.0 / 128.0; // steps of 3/128 V
        if (volts < 1.7 || volts > 5.5)
            return 0x0701;
        FDutVolts = volts;
        return 0;
    }
    if (count == 2) {
        // A 12-bit DAC value: p[0] holds the top 8 bits and the high nibble of p[1] the low 4,
        // while the low nibble picks the output. For example, {0x80, 0x00} is DAC 2048, which is
        // 3.3 V on output 0.
        const int dac = (p[0] << 4) | (p[1] >> 4);
        const int output = p[1] & 0x0F;
        const double volts = dac * 6.6 / 4096.0;
        if (output > 1 || volts > 5.5 || (output == 0 && volts < 1.7))
            return 0x0701;
        // Output 1 is range-checked but its voltage is not stored.
        if (output == 0)
            FDutVolts = volts;
        return 0;
    }
    return Invalid(0x07);
}

uint16_t SimTool::Execute(uint8_t code, uint8_t count, const uint8_t *p, std::vector<uint8_t> &data)
{
    switch (code) {
    case 0x01: // IC type (the tester's logic type shares the code)
        if (count == 1)
            return p[0] <= 1 ? 0 : Invalid(code);
        if (count != 2)
            return Invalid(code);
        {
            const int type = (p[0] << 8) | p[1];
            // Changing the type with the chip powered is allowed: the address write
            // sets the tool up again while the chip sits in test mode.
            if (type < 1 || type > 5)
                return 0x0101;
            FICType = uint8_t(type);
        }
        return 0;
    case 0x02: // power on: the chip, or the second supply
        if (count == 0) {
            // The checks run in order: already on, supply voltage, then level-shift follow.
            if (FDutOn)
                return 0x0203;
            if (FDutVolts < 1.7 || FDutVolts > 5.5)
                return 0x0201;
            if (FLSFollow < 1 || FLSFollow > 2)
                return 0x0202;
            FDutOn = true;
            // Plain power-on passes false, so the chip starts without the test-mode pulse.
            FChip.PowerOn(false);
            return 0;
        }
        if (count == 1 && p[0] == 1) {
            if (FPsuOn)
                return 0x0203;
            FPsuOn = true;
            return 0;
        }
        return Invalid(code);
    case 0x03: // power off (the tester's bins share the code)
        if (count == 0) {
            if (!FDutOn)
                return 0x0301;
            FDutOn = false;
            FWriteOpen = false;
            FStream.Stop();
            FChip.PowerOff();
            return 0;
        }
        if (count == 1 && p[0] == 1) {
            if (!FPsuOn)
                return 0x0301;
            FPsuOn = false;
            return 0;
        }
        // The four-byte form is accepted without effect.
        return count == 4 ? 0 : Invalid(code);
    case 0x04: // test mode: power the chip with the start-up pulse
        if (count == 2)
            return 0x0404; // the address/data form belongs to other chip families
        if (count != 8)
            return Invalid(code);
        if (FDutOn)
            return 0x0403;
        if (FICType == 0)
            return 0x0404;
        FDutOn = true;
        // The pulse is applied when the first 16-bit parameter is non-zero. If the chip did not
        // end up in test mode, the power stays on but 0x0405 is returned.
        FChip.PowerOn(((p[0] << 8) | p[1]) > 0);
        return FChip.InTestMode() ? 0 : 0x0405;
    case 0x05: // communication type and speed
        if (FICType == 0)
            return 0x0503;
        if (count == 5 && p[0] == 4 && p[1] == 4) {
            // A 24-bit speed, high byte first, e.g. {0x06, 0x1A, 0x80} is 400000 Hz.
            const int hz = (p[2] << 16) | (p[3] << 8) | p[4];
            if (hz < 10000 || hz > 1000000)
                return 0x0502;
            FCommsType = 4;
            return 0;
        }
        if (count != 2)
            return Invalid(code);
        if (p[0] != 3 && p[0] != 4 && p[0] != 9)
            return 0x0501;
        if (p[1] < 1 || p[1] > 3)
            return 0x0502;
        FCommsType = p[0];
        FWriteOpen = false;
        return 0;
    case 0x06:
        if (count != 1 || p[0] < 1 || p[0] > 2)
            return 0x0601;
        FLSFollow = p[0];
        return 0;
    case 0x07:
        return SetVoltage(count, p);
    case 0x08:
        if (count != 1 || p[0] > 15)
            return 0x0801;
        // The ID goes into the high nibble of byte 1 of every later report, so only 0 to 15 fit.
        FToolID = p[0];
        return 0;
    case 0x09: // firmware version; the tester's fields follow as zeros
        // The reply has 11 bytes: two zeros, version, build, release, product ID, two zeros, and
        // the tester-initialised flag.
        data = {0, 0, uint8_t(FFirmware >> 8), uint8_t(FFirmware & 0xFF), FBuild, FRelease,
                uint8_t(FProductID >> 8), uint8_t(FProductID & 0xFF), 0, 0, uint8_t(FTesterInit ? 1 : 0)};
        return 0;
    case 0x0A:
        return CommsRead(code, p[0], data);
    case 0x0B: {
        const uint16_t e = CommsWrite(code, p, count);
        if (e == 0)
            data.assign(p, p + count); // an I2C write sends its own bytes back
        return e;
    }
    case 0x0C:
        return StartStream(count, p);
    case 0x0D:
        if (!FStream.Active())
            return 0x0D01;
        FStream.Stop();
        return 0;
    case 0x0E: // fuse-burn pulse: voltage, time, pin, VDD state
        if (count != 4)
            return Invalid(code);
        if (!FDutOn)
            return 0x0E05;
        if (p[0] < 10 || p[0] > 15)
            return 0x0E01;
        // A pulse time of 0 is refused, and any other byte value is accepted.
        if (p[1] == 0)
            return 0x0E02;
        if (p[2] < 1 || p[2] > 4)
            return 0x0E03;
        if (p[3] > 2)
            return 0x0E04;
        FChip.FuseBurnPulse();
        return 0;
    case 0x0F: // I2C setup
        if (count != 6 && count != 7)
            return Invalid(code);
        if (!IsI2C(FCommsType))
            return 0x0F01;
        if (p[0] < 1 || p[0] > 4)
            return 0x0F02;
        if (p[1] < 1 || p[1] > 2)
            return 0x0F03;
        // Only 7-bit addresses are accepted.
        if (p[2] > 0x7F)
            return 0x0F04;
        if (p[3] < 1 || p[3] > 3 || p[4] < 1 || p[4] > 2 || p[5] < 1 || p[5] > 2 || (count == 7 && p[6] > 1))
            return Invalid(code);
        // A new address also closes any open write, so the next write sets the pointer.
        FI2CAddress = p[2];
        FWriteOpen = false;
        return 0;
    case 0x10:
        if (p[0] < 1 || p[0] > 4)
            return 0x1001;
        // Pins are numbered 1 to 4 and indexed directly.
        data = {FIO[p[0]]};
        return 0;
    case 0x11:
        if (p[0] < 1 || p[0] > 4)
            return 0x1101;
        if (p[1] < 1 || p[1] > 2)
            return 0x1103;
        FIO[p[0]] = p[1];
        return 0;
    case 0x12: { // I2C read: count address bytes, then the size
        if (count < 1 || count > 4)
            return Invalid(code);
        if (const uint16_t e = I2CTransferCheck(code))
            return e;
        // The size byte follows the address bytes, e.g. count 2 with p = {0x00, 0x10, 8} sets the
        // pointer to 0x10 and reads 8 bytes.
        const int size = p[count];
        if (size < 1 || size > MaxReadBytes)
            return 0x1202;
        FChip.SetPointer(p[count - 1]); // a one-byte register address: the low byte
        return CommsRead(code, size, data);
    }
    case 0x13:
        if (count != 1 || p[0] > 1)
            return Invalid(code);
        // 0 suppresses the stop, so the next write chunk continues this one.
        FStopSuppressed = p[0] == 0;
        return 0;
    case 0x14: {
        if (count != 2 && count != 4)
            return Invalid(code);
        const int length = (p[0] << 8) | p[1];
        // Both lengths are big-endian. A setup of 0 means the list is as long as the packet.
        const int setup = count == 4 ? (p[2] << 8) | p[3] : 0;
        if (length < 1 || length > MaxLongLength || setup > MaxLongLength)
            return Invalid(code);
        FLongLength = length;
        FLongSetupLength = setup;
        // New lengths abandon any half-uploaded long list.
        FPendingChunk = -1;
        return 0;
    }
    case 0x15:
        return StartLongStream(count, p);
    case 0x1A: // event mode: 1, 3, 7 or 8 bytes, the first switching it
        if ((count != 1 && count != 3 && count != 7 && count != 8) || p[0] > 1)
            return Invalid(code);
        // Only the first byte is used. The other bytes of the 3, 7 and 8-byte forms are ignored.
        FEventMode = p[0] == 1;
        return 0;
    case 0x30: // wait for the ready line (the tester's pass reply shares the code)
        return count == 1 && p[0] <= 1 ? 0 : Invalid(code);
    case 0xC1:
        if (count != 1 || p[0] > 3)
            return 0xC101;
        FLed = p[0];
        return 0;
    case 0xFE: // soft reset and firmware-update mode: answered, then the tool re-enumerates
    case 0xFF:
        return 0;
    default:
        return ExecuteService(code, count, p, data);
    }
}

// Service, tester and programming commands of the tool family. The LK410 keeps their
// settings but has no SWIM target, RF module or add-on board.
uint16_t SimTool::ExecuteService(uint8_t code, uint8_t count, const uint8_t *p, std::vector<uint8_t> &data)
{
    switch (code) {
    case 0x16:
        data = {0}; // no RF module
        return 0;
    // This write sets the pointer from p[2] whatever FWriteOpen holds, and reports transfer errors
    // under code 0x0B.
    case 0x1B: { // write into the chip while streaming: channel number, index, address, data
        if (count < 4 || count > 32)
            return Invalid(code);
        if (const uint16_t e = I2CTransferCheck(0x0B))
            return e;
        FChip.SetPointer(p[2]);
        for (int i = 3; i < count; ++i)
            FChip.WriteNext(p[i]);
        return 0;
    }
    case 0x1C: { // long buffer chunk n
        // The long buffer is allocated on first use as 64 KiB of zeros and kept afterwards.
        if (FLongBuffer.empty())
            FLongBuffer.assign(65536, 0);
        // The count byte serves as the chunk number, so chunk 2 lands at offset 64. Each chunk
        // copies 32 bytes.
        const size_t start = size_t(count) * SimStream::ChunkBytes;
        std::memcpy(&FLongBuffer[start], p, SimStream::ChunkBytes);
        return 0;
    }
    case 0x1D: { // write the long buffer to the chip
        if (count != 5)
            return Invalid(code);
        if (!IsI2C(FCommsType) || !FChip.Answers(FI2CAddress))
            return 0x1D03;
        const int size = (p[3] << 8) | p[4];
        // When p[0] is 2 the register comes from p[2], otherwise from p[1]. The size, big-endian
        // in p[3] and p[4], is clipped to the buffer.
        FChip.SetPointer(p[0] == 2 ? p[2] : p[1]);
        for (int i = 0; i < size && i < int(FLongBuffer.size()); ++i)
            FChip.WriteNext(FLongBuffer[size_t(i)]);
        return 0;
    }
    case 0x1E: { // read the chip into the long buffer
        if (count != 6)
            return Invalid(code);
        if (!IsI2C(FCommsType) || !FChip.Answers(FI2CAddress))
            return 0x1D03;
        if (FLongBuffer.empty())
            FLongBuffer.assign(65536, 0);
        // The size is big-endian in p[4] and p[5]. Reading starts at the register in p[3] and
        // fills the buffer from offset 0.
        const int size = (p[4] << 8) | p[5];
        FChip.SetPointer(p[3]);
        for (int i = 0; i < size && i < int(FLongBuffer.size()); ++i)
            FLongBuffer[size_t(i)] = FChip.ReadNext();
        return 0;
    }
    case 0x1F:
        // This succeeds only when the comms type is 8.
        return FCommsType == 8 ? 0 : 0x1F01;
    case 0x2E: // time stamp
    case 0xCF: // date and time
    case 0xD1: // halt charge
    case 0x82: // relay selection
    case 0xC2: // I/O self-test passes
        return 0;
    case 0x2F:
        // The eight-byte form marks the tester as initialised, which command 0x09 reports in its
        // last byte. Any other form clears the mark.
        FTesterInit = count == 8;
        return 0;
    case 0x40: { // checksums of the program buffer
        // The reply is the low 16 bits of the byte sum, high byte first, followed by two zero
        // bytes.
        unsigned sum = 0;
        for (uint8_t b : FProgramBuffer)
            sum += b;
        data = {uint8_t(sum >> 8), uint8_t(sum & 0xFF), 0, 0};
        return 0;
    }
    case 0x41: { // load buffer: address, then data
        if (count < 2 || count > MaxReadBytes)
            return Invalid(code);
        // The address is big-endian. The buffer grows to fit the data, and any bytes it skips over
        // are zero-filled.
        const size_t address = size_t((p[0] << 8) | p[1]);
        if (FProgramBuffer.size() < address + count - 2)
            FProgramBuffer.resize(address + count - 2, 0);
        std::memcpy(&FProgramBuffer[address], p + 2, size_t(count - 2));
        return 0;
    }
    case 0x50: return 0x5001; // no SWIM target on this board
    case 0x51: return 0x5102;
    case 0x53: return 0x5301;
    case 0x81:
        return p[0] <= 4 ? 0 : 0x8101;
    case 0x83:
        if (p[0] > 3)
            return 0x8301;
        // Each of relay groups 0 to 3 owns two entries, e.g. group 2 uses entries 4 and 5.
        FRelays[p[0] * 2] = p[1];
        FRelays[p[0] * 2 + 1] = p[2];
        return 0;
    case 0x84:
        if (p[0] > 3)
            return 0x8401;
        data = {FRelays[p[0] * 2], FRelays[p[0] * 2 + 1]};
        return 0;
    case 0xC3:
        data = {0}; // no add-on board
        return 0;
    default:
        return InvalidCommand;
    }
}
