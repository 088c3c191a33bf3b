/*
 * Register blocks move between the chip and the settings model through the tool's I2C read and
 * comms write. The session supplies the power check, the stop/restart bracket around each access
 * while streaming, result reporting and the flags read and set here. Every tool result passes
 * through Guard, which stores it in ComRes and lets the session report a non-zero one. Reads land
 * in FData, and TakeRead unpacks a block from there into the model before firing OnUnpack; writes
 * copy one transfer into FData and send it. The full read holds FGuiUpdate and FLoadingSettings
 * while it runs, which keeps block reads from bracketing again and block writes from writing.
 */
#include "settings/ChipTransfers.h"

#include "link/HIDToolsErrorCodes.h"
#include "link/TolvexHIDTool.h"
#include "link/TolvexKVR562.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// A read never returns more than this many bytes, so clearing this much is enough.
constexpr size_t kReadClear = 80;

// The full read, in its order.
constexpr std::array<TSettingsBlock, 6> kFullRead = {
    TSettingsBlock::sbPxsSetup, TSettingsBlock::sbPxsUI, TSettingsBlock::sbSarUI,
    TSettingsBlock::sbHall,     TSettingsBlock::sbDevice, TSettingsBlock::sbTiming,
};

// Device block writes post their own line, so that block and any other unlisted one get empty text
// here.
const char *WriteMessage(TSettingsBlock block)
{
    switch (block) {
    case TSettingsBlock::sbPxsSetup: return "Prox Sensor Settings updated";
    case TSettingsBlock::sbPxsUI: return "Prox UI setup updated";
    case TSettingsBlock::sbSarUI: return "SAR setup updated";
    case TSettingsBlock::sbHall: return "Hall setup updated";
    case TSettingsBlock::sbTiming: return "Report Rate setup updated";
    default: return "";
    }
}

// A calibrated phase value as the register takes it: truncated towards zero, low byte.
uint8_t PhaseByte(float value)
{
    // NaN and infinities give 0, since converting them to an integer is undefined.
    if (!std::isfinite(value))
        return 0;
    // Clamped to the int32 range first because an out-of-range conversion is undefined; -3.7
    // truncates to -3, whose low byte is 0xFD.
    const double clamped = std::clamp<double>(value, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
    return uint8_t(int32_t(clamped) & 0xFF);
}

int HexValue(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 16);
    // Text that is not hex gives 0.
    return ok ? value : 0;
}

} // namespace

TChipTransfers::TChipTransfers(TChipSession &Controller, TTolvexHidTool &Tool, TKVR562Device &Device,
                               TSettingsModel &Model)
    : FController(Controller), FTool(Tool), FDevice(Device), FModel(Model)
{
}

// ---- Results and messages ----------------------------------------------------------------

bool TChipTransfers::Guard(uint16_t Res)
{
    FController.ComRes = Res;
    return FController.HandleRes();
}

void TChipTransfers::Info(const QString &Text)
{
    Fire(FController.OnMessage, Text, TMessageKind::aInfo);
}

TTransferOptions TChipTransfers::Options() const
{
    return OnGetOptions ? OnGetOptions() : TTransferOptions{};
}

// ---- Reads -------------------------------------------------------------------------------

bool TChipTransfers::Read(uint8_t Address, int Length)
{
    // Only the first kReadClear bytes are cleared, so a shorter read leaves zeros after its data
    // rather than the previous read's bytes.
    std::fill_n(FData.begin(), kReadClear, uint8_t{0});
    return Guard(FTool.I2CRead(Address, uint8_t(Length), FData));
}

void TChipTransfers::TakeRead(TSettingsBlock Block, int Offset)
{
    const TBlockInfo &info = RegisterMap::Block(Block);
    // Offset lets a block be unpacked from further into FData; the unpack always takes the block's
    // ReadLength bytes.
    const std::span<const uint8_t> bytes(FData.data() + Offset, size_t(info.ReadLength));
    FModel.SetPrevious(Block, RegisterMap::FromRead(Block, bytes));
    Fire(OnUnpack, Block);
}

bool TChipTransfers::ReadBlock(TSettingsBlock Block)
{
    const TBlockInfo &info = RegisterMap::Block(Block);
    if (info.ReadLength == 0)
        return false;  // a block without registers has nothing to read
    // Inside a full read the power check and the stop are already done, so a block read does not
    // bracket itself again.
    const bool bracket = !FController.FGuiUpdate;
    if (bracket && (!FController.CheckDevicePower() || !FController.StopStreaming()))
        return false;
    const bool read = Read(info.ReadStart, info.ReadLength);
    if (read)
        TakeRead(Block);
    // Also after a failed read: the program still counts as streaming, so a stopped
    // stream would freeze the live view until the user stopped it.
    if (bracket)
        FController.RestartStreaming();
    return read;
}

bool TChipTransfers::ReadFromDevice()
{
    // Both flags are set before the first check, so every return path clears them, either through
    // fail or at the end.
    FController.FGuiUpdate = true;
    FController.FLoadingSettings = true;
    auto fail = [this] {
        FController.FGuiUpdate = false;
        FController.FLoadingSettings = false;
        return false;
    };
    if (!FController.CheckDevicePower() || !FController.StopStreaming())
        return fail();
    auto failRead = [this, &fail] {
        FController.RestartStreaming();  // as after a failed block read
        return fail();
    };

    // Every block is read before any is shown, so a failed read leaves the window as it was.
    std::array<std::array<uint8_t, 16>, kFullRead.size()> reads{};
    // Each block is kept in a 16-byte slot, so no full-read block's ReadLength may exceed 16.
    for (size_t i = 0; i < kFullRead.size(); ++i) {
        const TBlockInfo &info = RegisterMap::Block(kFullRead[i]);
        if (!Read(info.ReadStart, info.ReadLength))
            return failRead();
        std::copy_n(FData.begin(), reads[i].size(), reads[i].begin());
    }
    // Streaming restarts as soon as the chip is no longer read, before the model is touched.
    FController.RestartStreaming();

    for (size_t i = 0; i < kFullRead.size(); ++i) {
        // Each slot goes back to the start of FData, where TakeRead unpacks it.
        std::copy(reads[i].begin(), reads[i].end(), FData.begin());
        if (kFullRead[i] == TSettingsBlock::sbTiming)
            continue;  // after the comms settings and the channel boxes
        TakeRead(kFullRead[i]);
    }
    // Comms settings apply while FLoadingSettings holds, so CommsChange posts no "Comms Type
    // changed" line.
    CommsChange();
    FController.FEventMode = OnEventModeChosen && OnEventModeChosen();
    constexpr size_t kDevice = 4;
    // Index 4 is sbDevice in kFullRead. The offset assumes the device read starts at
    // kSystemSettingsAddress, and the mask keeps the low six bits.
    constexpr int kActiveChannelsOffset = kActiveChannelsAddress - kSystemSettingsAddress;
    Fire(OnActiveChannels, uint8_t(reads[kDevice][kActiveChannelsOffset] & 0x3F));
    // The last slot is sbTiming's, unpacked only now, after the comms settings and the active
    // channels.
    std::copy(reads.back().begin(), reads.back().end(), FData.begin());
    TakeRead(TSettingsBlock::sbTiming);
    Fire(OnLinkEngToCh);

    FController.FGuiUpdate = false;
    FController.FLoadingSettings = false;
    return true;
}

// ---- Writes ------------------------------------------------------------------------------

uint16_t TChipTransfers::SendWrite(const std::vector<uint8_t> &Bytes)
{
    // All of FData is cleared so the bytes past a shorter transfer go out as zeros; the length
    // sent counts the start register.
    FData.fill(0);
    std::copy(Bytes.begin(), Bytes.end(), FData.begin());
    return FTool.CommsWrite(uint8_t(Bytes.size()), FData);
}

bool TChipTransfers::Write(const std::vector<uint8_t> &Bytes)
{
    return Guard(SendWrite(Bytes));
}

bool TChipTransfers::WriteFromModel(TSettingsBlock Block)
{
    return WriteBlock(BlockWrites::For(FModel, Block, FController.FKVR731_V11));
}

bool TChipTransfers::WriteBlock(const TBlockWrite &Write)
{
    // While controls are being loaded by code, a write answers success and touches nothing, so
    // loading does not write back to the chip.
    if (FController.FLoadingSettings)
        return true;
    if (!FController.CheckDevicePower() || !FController.StopStreaming())
        return false;
    const bool written = Write.Block == TSettingsBlock::sbDevice ? WriteDevice(Write) : WriteRegisters(Write);
    // Restarted after a failed write too, as after a failed read.
    FController.RestartStreaming();
    return written;
}

bool TChipTransfers::WriteRegisters(const TBlockWrite &Write)
{
    for (const std::vector<uint8_t> &bytes : Write.Transfers) {
        if (Write.Block == TSettingsBlock::sbTiming) {
            TTvxByteArray logged{};
            std::copy(bytes.begin(), bytes.end(), logged.begin());
            // Timing transfers are logged before sending, with the start register and the count of
            // values after it.
            Fire(OnLogRegisterWrite, uint8_t{1}, uint16_t(bytes[0]), uint8_t(bytes.size() - 1), logged);
        }
        // A failed transfer leaves the block pending: the chip does not hold these values.
        if (!this->Write(bytes))
            return false;
        Info(WriteMessage(Write.Block));
    }
    return true;
}

bool TChipTransfers::WriteDevice(const TBlockWrite &Write)
{
    // Only the three-transfer form that For builds for the device block is written.
    if (Write.Transfers.size() != 3)
        return false;
    // A copy, so the command bits added here never reach the caller's write.
    std::vector<uint8_t> system = Write.Transfers[0];
    uint8_t &b = system[1];
    // The four command bits are cleared from the model value and then set from the request flags.
    b = uint8_t(b & ~((1 << kReseedBit) | (1 << kRedoAtiBit) | (1 << kAckResetBit) | (1 << kSoftResetBit)));
    if (FRedoATI)
        b |= 1 << kRedoAtiBit;
    if (FReseed)
        b |= 1 << kReseedBit;
    if (FAckReset)
        b |= 1 << kAckResetBit;
    if (FSoftReset)
        b |= 1 << kSoftResetBit;
    // One-shot: a failed write is not retried with the next one.
    FRedoATI = false;
    FReseed = false;
    FSoftReset = false;
    // A failed system write stops before the other two transfers.
    if (!this->Write(system))
        return false;
    bool written = true;
    // Both remaining transfers are tried even if one fails, and any failure makes the result
    // false.
    for (size_t i = 1; i < 3; ++i) {
        if (this->Write(Write.Transfers[i]))
            Info(QStringLiteral("Device setup updated"));
        else
            written = false;
    }
    return written;
}

bool TChipTransfers::WriteHallSinCos()
{
    if (FController.FLoadingSettings)
        return true;
    // The refusal guard comes first, so a refused write posts its reason and touches nothing.
    if (FController.ChipWriteRefused() || !FController.CheckDevicePower())
        return false;
    // Like every chip access while streaming, between a stop and a restart.
    if (!FController.StopStreaming())
        return true;
    constexpr uint8_t kPhaseSinAddress = 0x79;
    // Start register 0x79 and the two phase bytes; the result is stored in ComRes and reported
    // through Guard, not returned.
    Write({kPhaseSinAddress, PhaseByte(PhaDelFinalSin), PhaseByte(PhaDelFinalCos)});
    FController.RestartStreaming();
    return true;
}

bool TChipTransfers::RequestDeviceCommand(TDeviceRequest Request)
{
    switch (Request) {
    case TDeviceRequest::drRedoATI: FRedoATI = true; break;
    case TDeviceRequest::drReseed: FReseed = true; break;
    case TDeviceRequest::drAckReset: FAckReset = true; break;
    case TDeviceRequest::drSoftReset: FSoftReset = true; break;
    }
    // The flag is set before the device block write that carries it.
    return WriteDevSettings();
}

void TChipTransfers::ZeroWheel(const std::vector<uint8_t> &Transfer)
{
    // The result lands in ComRes without being reported through HandleRes.
    FController.ComRes = SendWrite(Transfer);
}

// ---- Voltage and comms -------------------------------------------------------------------

void TChipTransfers::SetupToolForChip(const TTransferOptions &Options)
{
    // With the 2 V option, both the tool and the device record get the adjustable 2.0 V after the
    // set-up.
    FDevice.SetupCT();
    if (Options.Voltage2V) {
        double selected = 0;
        FTool.SetDUTVoltage(2.0, selected);
        FDevice.SetDUTVoltage(TKVRDUTVoltage::vAdjustable);
        FDevice.SetAdjustableDUTVoltage(2.0);
    }
}

void TChipTransfers::VoltageComboChange()
{
    const TTransferOptions options = Options();
    // Tool communication is set up first only when the session has not done so since the last
    // power-off.
    if (!FController.FCTSetup)
        FDevice.SetupCT();
    uint16_t res;
    if (options.Voltage2V) {
        // The same step form as the tool set-up at Start, so both give the chip one voltage.
        double selected = 0;
        res = FTool.SetDUTVoltage(2.0, selected);
        FDevice.SetDUTVoltage(TKVRDUTVoltage::vAdjustable);
        FDevice.SetAdjustableDUTVoltage(2.0);
    } else {
        res = FTool.SetDUTVoltage(TDUTVoltage::dv3_3V);
        FDevice.SetDUTVoltage(TKVRDUTVoltage::v3_3V);
    }
    // The success line appears only when the tool's result was 0.
    if (Guard(res))
        Info(QStringLiteral("Voltage changed successfully"));
}

void TChipTransfers::CommsChange()
{
    const TTransferOptions options = Options();
    const TPullUpResistors pullUps =
        options.PullUpsEnabled ? TPullUpResistors::prConnected : TPullUpResistors::prNotConnected;
    // Pull-ups are applied before the tool set-up, which runs only when communication is not yet
    // set up.
    FDevice.SetI2CPullUpResistors(pullUps);
    if (!FController.FCTSetup)
        SetupToolForChip(options);
    FTool.WaitForRdy(true);
    if (options.Comms == TCommsChoice::ccPolling) {
        // For polling, the ready wait is turned off again and event mode keeps streaming;
        // ConfigI2C is not called.
        FTool.WaitForRdy(false);
        if (FController.SetEventMode(true, true) && !FController.FLoadingSettings)
            Info(QStringLiteral("Comms Type changed"));
        return;
    }
    FDevice.SetI2CPolling(TI2CPolling::ipNoPolling);
    FDevice.SetI2CType(options.Comms == TCommsChoice::ccRdyActiveLow ? TI2CType::RDY_ActiveLow
                                                                     : TI2CType::RDY_ActiveHigh);
    const uint16_t configRes =
        FTool.ConfigI2C(FDevice.I2CType(), pullUps, uint8_t(HexValue(FDevice.I2CAddress())), FDevice.I2CReadyPin(),
                        FDevice.I2CStopCommand(), FDevice.I2CPolling());
    // When the event mode switch fails, the ConfigI2C result goes unreported.
    if (!FController.SetEventMode(true, false))
        return;
    // A failed ConfigI2C is reported through Guard and gets no success line.
    if (configRes != 0)
        Guard(configRes);
    else if (!FController.FLoadingSettings)
        Info(QStringLiteral("Comms Type changed"));
}
