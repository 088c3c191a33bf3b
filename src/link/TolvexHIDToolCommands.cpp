// The tool commands that set up, power and talk to the chip, and start and stop streaming.

#include "link/TolvexHIDTool.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

namespace {

// Result codes made locally or compared with the tool's answer; everywhere in these methods a
// result of 0 means the command succeeded.
constexpr uint16_t ResHardwareNotFound = 2;
constexpr uint16_t ResAlreadyStreaming = 8;
constexpr uint16_t ResInvalidParameter = 0x00FE;
constexpr uint16_t ResPowerAlreadyOn = 0x0203;
constexpr uint16_t ResPowerAlreadyOff = 0x0301;
// Largest payload one report carries; in every command here the payload starts at index 4 of Send
// and Receive.
constexpr int ChunkBytes = 32;

// Hi takes bits 15 to 8 and Lo bits 7 to 0, so 16-bit values go out high byte first: 0x1234 gives
// 0x12 then 0x34, and bits above 15 are dropped.
uint8_t Hi(uint32_t v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }
uint8_t Lo(uint32_t v) { return static_cast<uint8_t>(v & 0xFF); }
uint8_t Flag(bool v) { return v ? 1 : 0; }

// Nearest integer, halves to even, kept inside [0, max] so an out-of-range voltage can
// never wrap round into a different (possibly higher) setting.
int VoltageCode(double value, int max)
{
    // Catches zero, negatives and NaN alike, since any comparison with NaN is false, so NaN gives
    // code 0.
    if (!(value > 0.0))
        return 0;
    // Clamping before the cast keeps huge or infinite values from overflowing the int conversion.
    if (value >= max)
        return max;
    return std::min(max, static_cast<int>(std::nearbyint(value)));
}

} // namespace

// ---- Chip family, power, supply ---------------------------------------------------------

uint16_t TTolvexHidTool::SetICType(TICType ICType) { return SimpleCommand(0x01, 2, {0, WireByte(ICType)}); }

// The 16-bit chip type goes out high byte first; the enum overload sends 0 and then the enum's
// wire byte in the same two-byte layout.
uint16_t TTolvexHidTool::SetICType(uint16_t ICType) { return SimpleCommand(0x01, 2, {Hi(ICType), Lo(ICType)}); }

// "Already on/off" means the supply is in the state asked for, so IsPowerOn follows it.
uint16_t TTolvexHidTool::PowerOnDUT()
{
    const uint16_t res = SimpleCommand(0x02, 0, {});
    if (res == 0 || res == ResPowerAlreadyOn)
        FIsPowerOn = true;
    return res;
}

// Same command code as PowerOnDUT with a single parameter byte of 1; FIsPowerOn is left as it was.
uint16_t TTolvexHidTool::PowerOnPSU() { return SimpleCommand(0x02, 1, {1}); }

uint16_t TTolvexHidTool::PowerOffDUT()
{
    const uint16_t res = SimpleCommand(0x03, 0, {});
    if (res == 0 || res == ResPowerAlreadyOff)
        FIsPowerOn = false;
    return res;
}

// Unlike PowerOffDUT, this leaves FIsPowerOn untouched.
uint16_t TTolvexHidTool::PowerOffPSU() { return SimpleCommand(0x03, 1, {1}); }

uint16_t TTolvexHidTool::EnterTM(uint8_t StartupPulseTimeMSB, uint8_t StartupPulseTimeLSB, uint8_t PulseWidthMSB,
                                 uint8_t PulseWidthLSB, uint8_t StartState, uint8_t PulseCount, uint8_t MCLR_LowTime,
                                 uint8_t RDY_WaitTime)
{
    // Eight raw bytes in argument order; the caller has already split the 16-bit times into MSB
    // and LSB.
    return SimpleCommand(0x04, 8,
                         {StartupPulseTimeMSB, StartupPulseTimeLSB, PulseWidthMSB, PulseWidthLSB, StartState,
                          PulseCount, MCLR_LowTime, RDY_WaitTime});
}

// Same command code with two bytes; the parameter count is what separates the two forms.
uint16_t TTolvexHidTool::EnterTM(uint8_t Address, uint8_t Data) { return SimpleCommand(0x04, 2, {Address, Data}); }

uint16_t TTolvexHidTool::SetupComms(TCommsType CommsType, TCommsSpeed CommsSpeed)
{
    return SimpleCommand(0x05, 2, {WireByte(CommsType), WireByte(CommsSpeed)});
}

// The comms-setup command with I2C (4) and "custom speed" (4), then the speed in Hz.
uint16_t TTolvexHidTool::Comms_I2C_Custom_Speed(uint16_t Speed)
{
    // Speed is taken in kHz: 400 gives 400000 Hz = 0x061A80, sent as 0x06, 0x1A, 0x80. Even 65535
    // kHz fits in 32 bits.
    const uint32_t hz = static_cast<uint32_t>(Speed) * 1000u;
    return SimpleCommand(0x05, 5, {4, 4, static_cast<uint8_t>((hz >> 16) & 0xFF), Hi(hz), Lo(hz)});
}

uint16_t TTolvexHidTool::SetLSVoltage(TVoltageFollow VoltageFollow)
{
    return SimpleCommand(0x06, 1, {WireByte(VoltageFollow)});
}

// The enumerated voltage goes as one byte; the double overloads of the same command send two DAC
// bytes or one step byte instead.
uint16_t TTolvexHidTool::SetDUTVoltage(TDUTVoltage DUTVoltage) { return SimpleCommand(0x07, 1, {WireByte(DUTVoltage)}); }

// 12-bit DAC with a 6.6 V full scale; the low nibble of the second byte picks the output.
static void PutDacCode(TTvxByteArray &Send, double volts, uint8_t output)
{
    // Scales volts to 12-bit counts: 3.3 V gives 3.3 / 6.6 * 4096 = 2048, and 6.6 V or more clamps
    // to 4095.
    const int code = VoltageCode(volts / 6.6 * 4096.0, 4095);
    // Upper eight bits of the 12-bit code, e.g. 2048 >> 4 = 0x80.
    Send[4] = static_cast<uint8_t>(code >> 4);
    // The low four code bits fill the high nibble and the output the low nibble, so 2048 on output
    // 1 gives 0x01.
    Send[5] = static_cast<uint8_t>(((code & 0x0F) << 4) + output);
}

uint16_t TTolvexHidTool::SetDUTVoltage(double DUTVoltage)
{
    // Two payload bytes, which PutDacCode writes at Send[4] and Send[5] between BeginCommand and
    // Exchange.
    BeginCommand(0x07, 2);
    PutDacCode(Send, DUTVoltage, 0);
    return Exchange();
}

uint16_t TTolvexHidTool::SetPSUVoltage(double DUTVoltage)
{
    BeginCommand(0x07, 2);
    // The same DAC command as SetDUTVoltage(double) but with output nibble 1.
    PutDacCode(Send, DUTVoltage, 1);
    return Exchange();
}

// Steps of 3/128 V in one byte; the voltage reported is the one of the byte sent.
uint16_t TTolvexHidTool::SetDUTVoltage(double DUTVoltage, double &SelectedVoltage)
{
    // 2.0 V gives 2.0 * 128 / 3 = 85.33, which rounds to 85; 6 V or more clamps to 255.
    const int code = VoltageCode(DUTVoltage * 128.0 / 3.0, 255);
    const uint16_t res = SimpleCommand(0x07, 1, {static_cast<uint8_t>(code)});
    // Truncated to hundredths in integers, so 85 steps read 1.99 and not 1.9921875.
    SelectedVoltage = res == 0 ? (code * 300 / 128) / 100.0 : 0.0;
    return res;
}

uint16_t TTolvexHidTool::SetCTID(uint8_t CTID) { return SimpleCommand(0x08, 1, {CTID}); }

// ---- Firmware version -------------------------------------------------------------------

uint16_t TTolvexHidTool::GetCTFWVersion(uint32_t &CTFWVersion)
{
    // Cleared first so a failed query leaves 0 and no stale value.
    CTFWVersion = 0;
    const uint16_t res = SimpleCommand(0x09, 0, {});
    if (res == 0) {
        // The high nibble of reply byte 1 is kept as the device ID; the streaming bookkeeping is
        // keyed by it, so streaming start and stop run this query first.
        FLastDevID = Receive[1] >> 4;
        // Big-endian 32-bit version from reply bytes 4 to 7.
        CTFWVersion = (static_cast<uint32_t>(Receive[4]) << 24) | (static_cast<uint32_t>(Receive[5]) << 16) |
                      (static_cast<uint32_t>(Receive[6]) << 8) | Receive[7];
    }
    return res;
}

uint16_t TTolvexHidTool::GetCTFWVersion(uint32_t &CTFWVersion, uint8_t &Build)
{
    // Reads the extra byte from the same Receive buffer as the basic query, so no exchange may
    // come between; on failure Build is left untouched.
    const uint16_t res = GetCTFWVersion(CTFWVersion);
    if (res == 0)
        Build = Receive[8];
    return res;
}

uint16_t TTolvexHidTool::GetCTFWVersion(uint32_t &CTFWVersion, uint8_t &Build, uint8_t &Release)
{
    // Release is reply byte 9 of that same reply and is also left untouched on failure.
    const uint16_t res = GetCTFWVersion(CTFWVersion, Build);
    if (res == 0)
        Release = Receive[9];
    return res;
}

// ---- Chip access ------------------------------------------------------------------------

uint16_t TTolvexHidTool::CommsRead(uint8_t Size, TTvxByteArray &ReturnData)
{
    // The first 80 bytes of ReturnData are zeroed before sending, so a failed read leaves them
    // zero.
    std::fill_n(ReturnData.begin(), 80, uint8_t{0});
    const uint16_t res = SimpleCommand(0x0A, 1, {Size});
    // On success exactly Size bytes are copied from reply offset 4.
    if (res == 0)
        std::copy_n(Receive.begin() + 4, Size, ReturnData.begin());
    return res;
}

// Both size widths lead to the same chunked writer.
uint16_t TTolvexHidTool::CommsWrite(uint8_t Size, TTvxByteArray &Data) { return CommsWriteChunked(Size, Data); }

uint16_t TTolvexHidTool::CommsWrite(uint16_t Size, TTvxByteArray &Data) { return CommsWriteChunked(Size, Data); }

// Chunks of 32 bytes; the bus stop is suppressed while more chunks follow and restored
// before the last one. The stop-bit results are deliberately not checked.
uint16_t TTolvexHidTool::CommsWriteChunked(uint16_t Size, TTvxByteArray &Data)
{
    // The data and the read-back live in fixed arrays; more than they hold is refused.
    if (Size > TvxByteArraySize)
        return ResInvalidParameter;
    // FCommsOutput gathers the reply to each chunk at the same offset as the data sent.
    std::fill_n(FCommsOutput.begin(), Size, uint8_t{0});
    int remaining = Size;
    int start = 0;
    // Records whether the stop is currently off, so it is switched once per transfer and not once
    // per chunk.
    bool stopOff = false;
    bool last = false;
    // For Size 70, remaining goes 70, 38, 6: two 32-byte chunks with the stop off, then 6 bytes
    // after it is restored. Size 0 still sends one empty report.
    while (!last) {
        int chunk;
        if (remaining > ChunkBytes) {
            if (!stopOff) {
                StopBitControl(TStopBitControl::sbOff);
                stopOff = true;
            }
            chunk = ChunkBytes;
        } else {
            if (stopOff) {
                StopBitControl(TStopBitControl::sbRestore);
                stopOff = false;
            }
            chunk = remaining;
        }
        // The count is the chunk length, at most 32, so the cast never truncates.
        BeginCommand(0x0B, static_cast<uint8_t>(chunk));
        std::copy_n(Data.begin() + start, chunk, Send.begin() + 4);
        const uint16_t res = Exchange();
        if (remaining > ChunkBytes)
            remaining -= ChunkBytes;
        else
            last = true;
        if (res != 0) {
            // Never leave the tool with its bus stop switched off after a failed chunk.
            if (stopOff)
                StopBitControl(TStopBitControl::sbRestore);
            return res;
        }
        // Reply bytes from offset 4 of each chunk go into FCommsOutput at that chunk's offset.
        std::copy_n(Receive.begin() + 4, chunk, FCommsOutput.begin() + start);
        start += chunk;
    }
    // Data is overwritten with the gathered replies only after every chunk has succeeded; a
    // failure leaves Data as it was passed in.
    std::copy_n(FCommsOutput.begin(), Size, Data.begin());
    return 0;
}

uint16_t TTolvexHidTool::FuseBurnConnect(uint8_t P1, uint8_t P2, uint8_t P3, uint8_t P4)
{
    return SimpleCommand(0x0E, 4, {P1, P2, P3, P4});
}

uint16_t TTolvexHidTool::IORead(uint8_t IONumber, uint8_t &State)
{
    const uint16_t res = SimpleCommand(0x10, 1, {IONumber});
    // State is written only when the reply byte is 1 or 2; any other byte or a failure leaves the
    // caller's value unchanged.
    if (res == 0 && (Receive[4] == 1 || Receive[4] == 2))
        State = Receive[4];
    return res;
}

uint16_t TTolvexHidTool::IOWrite(uint8_t IONumber, uint8_t State) { return SimpleCommand(0x11, 2, {IONumber, State}); }

uint16_t TTolvexHidTool::ConfigI2C(TI2CType I2CType, TPullUpResistors PullUpResistors, uint8_t I2CDeviceAddress,
                                   TReadyPin ReadyPin, TI2CStopCommand I2CStopCommand, TI2CPolling I2CPolling)
{
    // Six bytes in this order; the seven-byte overload adds the address size, and the count tells
    // the two forms apart.
    return SimpleCommand(0x0F, 6,
                         {WireByte(I2CType), WireByte(PullUpResistors), I2CDeviceAddress, WireByte(ReadyPin),
                          WireByte(I2CStopCommand), WireByte(I2CPolling)});
}

uint16_t TTolvexHidTool::ConfigI2C(TI2CType I2CType, TPullUpResistors PullUpResistors, uint8_t I2CDeviceAddress,
                                   TReadyPin ReadyPin, TI2CStopCommand I2CStopCommand, TI2CPolling I2CPolling,
                                   TI2CAddressSize I2CAddressSize)
{
    return SimpleCommand(0x0F, 7,
                         {WireByte(I2CType), WireByte(PullUpResistors), I2CDeviceAddress, WireByte(ReadyPin),
                          WireByte(I2CStopCommand), WireByte(I2CPolling), WireByte(I2CAddressSize)});
}

// The three reads differ only in how the address goes out; the count byte is the
// address length, not the parameter count.
static uint16_t FinishI2CRead(uint16_t res, const TTvxByteArray &Receive, uint8_t SizeToRead, TTvxByteArray &ReturnData)
{
    // ReturnData is zeroed and filled only on success, unlike CommsRead, which clears it before
    // sending.
    if (res == 0) {
        std::fill_n(ReturnData.begin(), 80, uint8_t{0});
        std::copy_n(Receive.begin() + 4, SizeToRead, ReturnData.begin());
    }
    return res;
}

uint16_t TTolvexHidTool::I2CRead(uint16_t Address, uint8_t SizeToRead, TTvxByteArray &ReturnData)
{
    // Address 0x0102 goes out as 0x01, 0x02, with SizeToRead as a third payload byte.
    return FinishI2CRead(SimpleCommand(0x12, 2, {Hi(Address), Lo(Address), SizeToRead}), Receive, SizeToRead,
                         ReturnData);
}

uint16_t TTolvexHidTool::I2CRead(uint8_t Address, uint8_t SizeToRead, TTvxByteArray &ReturnData)
{
    return FinishI2CRead(SimpleCommand(0x12, 1, {Address, SizeToRead}), Receive, SizeToRead, ReturnData);
}

uint16_t TTolvexHidTool::I2CRead(uint8_t AddressSize, const TTvxByteArray &Address, uint8_t SizeToRead,
                                 TTvxByteArray &ReturnData)
{
    // Address bytes fill Send from index 4 and the read length follows directly, so AddressSize 3
    // puts it at Send[7].
    BeginCommand(0x12, AddressSize);
    std::copy_n(Address.begin(), AddressSize, Send.begin() + 4);
    Send[4 + static_cast<size_t>(AddressSize)] = SizeToRead;
    return FinishI2CRead(Exchange(), Receive, SizeToRead, ReturnData);
}

uint16_t TTolvexHidTool::StopBitControl(TStopBitControl Control) { return SimpleCommand(0x13, 1, {WireByte(Control)}); }

// ---- Streaming --------------------------------------------------------------------------

bool TTolvexHidTool::IsDeviceStreaming(Hid::IHidDevice *Device) const
{
    // With no device or no device list the answer is false, so such callers pass the
    // already-streaming check.
    if (!Device || !FDevList)
        return false;
    // Looks through all MaxStreamingDevices slots, comparing pointers.
    for (int i = 0; i < MaxStreamingDevices; ++i)
        if (FDevList->GetStreamingDevice(i) == Device)
            return true;
    return false;
}

// Called only after the tool has accepted the stream, so the list records only streams the tool
// confirmed.
void TTolvexHidTool::RecordStreamingStart(Hid::IHidDevice *Device)
{
    TTolvexDevList &list = *FDevList;
    list.SetIsStreaming(true);
    list.SetStreamingNumberOfDevices(list.StreamingNumberOfDevices() + 1);
    // The device goes into the first empty slot, together with the ID from the latest version
    // query.
    for (int i = 0; i < MaxStreamingDevices; ++i) {
        if (!list.GetStreamingDevice(i)) {
            list.SetStreamingDevice(i, Device);
            list.SetStreamingDeviceID(i, FLastDevID);
            break;
        }
    }
    // The two counter lists grow in step, the decimal device ID and a counter starting at "0";
    // StopStreaming removes both at the same index.
    list.StreamingCounter().DevID.append(QString::number(FLastDevID));
    list.StreamingCounter().Counter.append(QStringLiteral("0"));
}

// Each report carries the number of list bytes still to send (which may exceed 32) and
// up to 32 of them.
uint16_t TTolvexHidTool::StartStreaming(uint8_t NoBytesToStream, const TTvxByteArray &BytesToStream)
{
    Hid::IHidDevice *device = ResolveCurrentDevice();
    if (IsDeviceStreaming(device))
        return ResAlreadyStreaming;
    uint32_t version = 0;
    // The query refreshes FLastDevID for RecordStreamingStart; if it fails, no streaming command
    // is sent.
    if (const uint16_t res = GetCTFWVersion(version))
        return res;
    // For 70 list bytes the reports carry count 70 with bytes 0 to 31, count 38 with 32 to 63,
    // then count 6 with 64 to 69.
    int remaining = NoBytesToStream;
    int start = 0;
    for (;;) {
        const int chunk = std::min(remaining, ChunkBytes);
        BeginCommand(0x0C, static_cast<uint8_t>(remaining));
        std::copy_n(BytesToStream.begin() + start, chunk, Send.begin() + 4);
        start += chunk;
        // A failure returns at once and nothing is recorded.
        if (const uint16_t res = Exchange())
            return res;
        if (remaining <= ChunkBytes)
            break;
        remaining -= ChunkBytes;
    }
    RecordStreamingStart(device);
    return 0;
}

uint16_t TTolvexHidTool::StopStreaming()
{
    Hid::IHidDevice *device = ResolveCurrentDevice();
    // The slot is given up even when the tool does not confirm the stop.
    if (device && FDevList) {
        for (int i = 0; i < MaxStreamingDevices; ++i) {
            if (FDevList->GetStreamingDevice(i) == device) {
                // Only the first slot holding this device is freed.
                FDevList->SetStreamingNumberOfDevices(FDevList->StreamingNumberOfDevices() - 1);
                FDevList->SetStreamingDevice(i, nullptr);
                break;
            }
        }
    }
    // Refreshes FLastDevID, which picks the counter entry removed below.
    uint32_t version = 0;
    if (const uint16_t res = GetCTFWVersion(version))
        return res;
    // If this fails, the slot stays freed but IsStreaming, DoLongStream and the counter lists keep
    // their values.
    if (const uint16_t res = SimpleCommand(0x0D, 0, {}))
        return res;
    // IsStreaming is cleared only once no streaming device is left.
    if (FDevList->StreamingNumberOfDevices() < 1)
        FDevList->SetIsStreaming(false);
    FDevList->SetDoLongStream(false);
    TStreamingCounter &counter = FDevList->StreamingCounter();
    // Looks up the decimal device ID; only the first match is removed, and JustStopped is set only
    // when a match exists.
    const int f = counter.DevID.indexOf(QString::number(FLastDevID));
    if (f >= 0) {
        counter.DevID.removeAt(f);
        counter.Counter.removeAt(f);
        FDevList->SetJustStopped(true);
    }
    return 0;
}

// A packet is reassembled behind a 3-byte header in a fixed array; longer ones cannot be
// taken in and are refused before the tool is told.
static bool LongLengthFits(int size) { return size <= TvxByteArraySize - 3; }

uint16_t TTolvexHidTool::SetLongStreamingLength(uint16_t Size)
{
    if (!LongLengthFits(Size))
        return ResInvalidParameter;
    // Size 1000 goes out as 0x03, 0xE8.
    const uint16_t res = SimpleCommand(0x14, 2, {Hi(Size), Lo(Size)});
    // Clearing the setup fields makes StartLongStreaming send the whole length, with no separate
    // setup part.
    if (res == 0 && FDevList) {
        FDevList->SetLongStreamingLength(Size);
        FDevList->SetLongStreamingSetupPackets(0);
        FDevList->SetLongStreamingSetupLength(0);
    }
    return res;
}

uint16_t TTolvexHidTool::SetLongStreamingLength(uint16_t Size, uint16_t SetupSize)
{
    // A setup shorter than 4 bytes is refused as well.
    if (SetupSize < 4 || !LongLengthFits(Size) || !LongLengthFits(SetupSize))
        return ResInvalidParameter;
    const uint16_t res = SimpleCommand(0x14, 4, {Hi(Size), Lo(Size), Hi(SetupSize), Lo(SetupSize)});
    if (res == 0 && FDevList) {
        FDevList->SetLongStreamingLength(Size);
        FDevList->SetLongStreamingSetupLength(SetupSize);
        // Rounds up to whole reports: SetupSize 40 gives (40 + 31) / 32 = 2, and 32 gives 1.
        FDevList->SetLongStreamingSetupPackets((SetupSize + ChunkBytes - 1) / ChunkBytes);
    }
    return res;
}

// Chunks numbered from 0; callers query the version beforehand so LastDevID is current.
uint16_t TTolvexHidTool::StartLongStreaming(const TTvxByteArray &BytesToStream)
{
    Hid::IHidDevice *device = ResolveCurrentDevice();
    if (IsDeviceStreaming(device))
        return ResAlreadyStreaming;
    // Comes after the streaming check, which already copes with a missing list.
    if (!FDevList)
        return ResHardwareNotFound;
    const int length = FDevList->LongStreamingLength();
    // A nonzero setup packet count, which only the two-argument SetLongStreamingLength sets, means
    // only the setup bytes are sent here.
    const bool separateSetup = FDevList->LongStreamingSetupPackets() != 0;
    int remaining = separateSetup ? FDevList->LongStreamingSetupLength() : length;
    int n = 0;
    int start = 0;
    for (;;) {
        // Clamped at 0, so a length of 0 still sends one empty chunk.
        const int chunk = std::clamp(remaining, 0, ChunkBytes);
        // The count byte carries the chunk number, not a length.
        BeginCommand(0x15, static_cast<uint8_t>(n));
        std::copy_n(BytesToStream.begin() + start, chunk, Send.begin() + 4);
        start += chunk;
        if (const uint16_t res = Exchange())
            return res;
        if (remaining <= ChunkBytes)
            break;
        remaining -= ChunkBytes;
        ++n;
    }
    // Without setup, n ends as the last chunk's index: length 70 sends chunks 0, 1, 2 and stores
    // 2.
    if (!separateSetup)
        FDevList->SetLongStreamingPackets(n);
    else
        FDevList->SetLongStreamingPackets(length % ChunkBytes != 0 ? length / ChunkBytes : length / ChunkBytes - 1);
    FDevList->SetDoLongStream(true);
    RecordStreamingStart(device);
    return 0;
}

// ---- Event mode, LED, reset -------------------------------------------------------------

uint16_t TTolvexHidTool::EventMode(bool Enabled)
{
    // FEventMode follows the request even when the tool rejects it.
    const uint16_t res = SimpleCommand(0x1A, 1, {Flag(Enabled)});
    FEventMode = Enabled;
    return res;
}

uint16_t TTolvexHidTool::EventMode(bool Enabled, uint16_t WaitTime)
{
    // WaitTime follows the flag high byte first, e.g. 500 as 0x01, 0xF4.
    const uint16_t res = SimpleCommand(0x1A, 3, {Flag(Enabled), Hi(WaitTime), Lo(WaitTime)});
    FEventMode = Enabled;
    return res;
}

uint16_t TTolvexHidTool::EventMode(uint8_t First, uint16_t Value1, uint16_t Value2, uint16_t Value3, uint8_t Last)
{
    // These two forms leave FEventMode unchanged.
    return SimpleCommand(0x1A, 8,
                         {First, Hi(Value1), Lo(Value1), Hi(Value2), Lo(Value2), Hi(Value3), Lo(Value3), Last});
}

uint16_t TTolvexHidTool::EventMode(uint8_t First, uint16_t Value1, uint16_t Value2, uint16_t Value3)
{
    return SimpleCommand(0x1A, 7, {First, Hi(Value1), Lo(Value1), Hi(Value2), Lo(Value2), Hi(Value3), Lo(Value3)});
}

uint16_t TTolvexHidTool::WaitForRdy(bool Enabled) { return SimpleCommand(0x30, 1, {Flag(Enabled)}); }

uint16_t TTolvexHidTool::SetLED(TLedColor LedColor) { return SimpleCommand(0xC1, 1, {WireByte(LedColor)}); }

uint16_t TTolvexHidTool::ShowSelectedDevice()
{
    // Six changes alternating red and green; with 100 ms pauses between them the sequence lasts
    // about half a second.
    static constexpr TLedColor flashes[] = {TLedColor::lcRed, TLedColor::lcGreen, TLedColor::lcRed,
                                            TLedColor::lcGreen, TLedColor::lcRed, TLedColor::lcGreen};
    for (size_t i = 0; i < std::size(flashes); ++i) {
        // No pause before the first change, so the loop sleeps five times.
        if (i > 0)
            Platform::Sleep(100);
        // Stops at the first failing LED command, leaving whatever colour was set last.
        if (const uint16_t res = SetLED(flashes[i]))
            return res;
    }
    return 0;
}

uint16_t TTolvexHidTool::SoftReset() { return SimpleCommand(0xFE, 0, {}); }

uint16_t TTolvexHidTool::EnterDFU() { return SimpleCommand(0xFF, 0, {}); }
