#include "settings/FuseProgramming.h"

#include "settings/ChipSession.h"
#include "core/Tolvex.h"
#include "link/TolvexHIDTool.h"
#include "link/TolvexKVR562.h"
#include "platform/Clock.h"

#include <QStringList>

#include <algorithm>

namespace {

// Test-mode registers.
constexpr uint8_t kFuseControl = 0x0A;
constexpr uint8_t kFuseDataOut = 0x0B;
constexpr uint8_t kMarginSetup = 0x0E;  // with 0x0F after it
constexpr uint8_t kTestModeMarkerRegister = 0x0F;
constexpr uint8_t kFuseDataIn = 0x2B;
constexpr uint8_t kMarginPointer = 0xE1;
// Fuse control offsets added to the bank number.
constexpr uint8_t kNormalArm = 0x10;
constexpr uint8_t kProgramArm = 0x48;
constexpr uint8_t kProgramFire = 0x68;
constexpr uint8_t kMarginArm = 0xD0;

// Indirect access: the fuse bank 0 the chip latched at power-on.
constexpr uint8_t kIndirectAddress = 0xF0;
constexpr uint8_t kIndirectData = 0xF1;
constexpr uint8_t kLatchedBank0 = 0x10;

constexpr uint8_t kBaseAddress = 0x44;
constexpr uint8_t kAddressBits = 0x0B;
constexpr double kMarginSupplyVolts = 2.35;
constexpr double kBurnSupplyVolts = 3.3;
constexpr uint16_t kPowerAlreadyOff = 0x0301;
constexpr size_t kReadClear = 80;

} // namespace

TFuseProgramming::TFuseProgramming(TChipSession &Controller, TTolvexHidTool &Tool, TKVR562Device &Device)
    : FController(Controller), FTool(Tool), FDevice(Device)
{
}

bool TFuseProgramming::IsProgrammableAddress(uint8_t Address)
{
    return Address >= kBaseAddress && ((Address - kBaseAddress) & ~kAddressBits) == 0;
}

std::optional<uint8_t> TFuseProgramming::CurrentAddress() const
{
    bool ok = false;
    const uint32_t address = FDevice.I2CAddress().toUInt(&ok, 16);
    if (!ok || address > 0xFF || !IsProgrammableAddress(uint8_t(address)))
        return std::nullopt;
    return uint8_t(address);
}

std::optional<QString> TFuseProgramming::AddressProblem(std::optional<uint8_t> Address) const
{
    if (!Address)
        return QStringLiteral("Please select a new I2C address.");
    if (!IsProgrammableAddress(*Address))
        return Tolvex::IntToHex(*Address, 2) + QStringLiteral("H is not an I2C address the chip can be given.");
    // Burning only adds bits: an address whose bits miss one that is already burnt
    // would come out as a third address, for good.
    if (const std::optional<uint8_t> current = CurrentAddress()) {
        const int burnt = *current - kBaseAddress;
        const int wanted = *Address - kBaseAddress;
        if (burnt & ~wanted)
            return QStringLiteral("I2C address %1H cannot be written: the chip's fuses already hold %2H and burnt "
                                  "bits cannot be cleared.")
                .arg(Tolvex::IntToHex(*Address, 2), Tolvex::IntToHex(*current, 2));
    }
    return std::nullopt;
}

bool TFuseProgramming::CanWriteAddress(std::optional<uint8_t> Address)
{
    if (FController.ChipWriteRefused())
        return false;
    const std::optional<QString> problem = AddressProblem(Address);
    if (problem)
        Error(*problem);
    return !problem;
}

// ---- Transfers ---------------------------------------------------------------------------

bool TFuseProgramming::Guard(uint16_t Res)
{
    FController.ComRes = Res;
    return FController.HandleRes();
}

void TFuseProgramming::Error(const QString &Text) { Fire(FController.OnMessage, Text, TMessageKind::aError); }

uint16_t TFuseProgramming::SendWrite(std::initializer_list<uint8_t> Bytes)
{
    std::copy(Bytes.begin(), Bytes.end(), FData.begin());
    return FTool.CommsWrite(uint8_t(Bytes.size()), FData);
}

uint16_t TFuseProgramming::ReadByte(uint8_t &Value)
{
    std::fill_n(FData.begin(), kReadClear, uint8_t{0});
    const uint16_t res = FTool.CommsRead(1, FData);
    Value = res == 0 ? FData[0] : 0;
    return res;
}

bool TFuseProgramming::BankWrite(int Bank, std::initializer_list<uint8_t> Bytes)
{
    if (Guard(SendWrite(Bytes)))
        return true;
    Error(QStringLiteral("Write Error in Bank") + QString::number(Bank));
    return false;
}

// ---- Test mode and the fuse banks ------------------------------------------------------

bool TFuseProgramming::EnterTestMode()
{
    // The start-up pulse needs the chip switched off; one that is off already is fine.
    const uint16_t off = FDevice.PowerOff();
    Guard(off == kPowerAlreadyOff ? 0 : off);
    if (!Guard(FTool.EnterTM(0, 43, 0, 0, 0, 0, 0, 0)))
        Error(QStringLiteral("TM could not be entered"));
    std::fill_n(FData.begin(), kReadClear, uint8_t{0});
    if (!Guard(FTool.I2CRead(kTestModeMarkerRegister, uint8_t{1}, FData))) {
        Error(QStringLiteral("TM could not be entered"));
        return false;
    }
    return FData[0] == TestModeMarker;
}

bool TFuseProgramming::ReadFuseBanks(TFuseBanks &Result)
{
    bool ok = true;
    for (uint8_t i = 0; i < FuseBankCount; ++i) {
        bool bank = BankWrite(i, {kFuseControl, i});
        bank &= BankWrite(i, {kFuseControl, uint8_t(i + kNormalArm)});
        bank &= BankWrite(i, {kFuseDataOut});
        // Not reported: the comparison with the margin read judges the bank.
        bank &= ReadByte(Result[i]) == 0;
        bank &= BankWrite(i, {kFuseControl, 0x00});
        FBankRead[i] = bank;
        ok &= bank;
        Platform::Sleep(1);
    }
    return ok;
}

bool TFuseProgramming::WriteFuseBanks(uint8_t StartAddr, std::span<const uint8_t> Data)
{
    bool ok = true;
    for (size_t k = 0; k < Data.size() && StartAddr + k < FuseBankCount; ++k) {
        const uint8_t b = uint8_t(StartAddr + k);
        bool armed = BankWrite(b, {kFuseDataIn, Data[k]});
        armed &= BankWrite(b, {kFuseControl, uint8_t(b + kProgramArm)});
        armed &= BankWrite(b, {kFuseControl, uint8_t(b + kProgramFire)});
        // After a failed write the data-in register may hold any byte, and the pulse
        // would burn that for good: this attempt goes without it.
        if (armed)
            FTool.FuseBurnConnect(13, 55, 3, 2); // the read-back tells whether it took
        ok &= armed;
        ok &= BankWrite(b, {kFuseControl, 0x00});
    }
    return ok;
}

bool TFuseProgramming::WriteVerifyFuseBanks(uint8_t StartAddr, int LengthToRead, TFuseBanks &Result)
{
    bool ok = true;
    for (int b = StartAddr; b < StartAddr + LengthToRead && b < FuseBankCount; ++b) {
        ok &= BankWrite(b, {kMarginSetup, 0x06, 0x07});
        ok &= BankWrite(b, {kMarginPointer});
        ok &= BankWrite(b, {kFuseControl, uint8_t(b)});
        ok &= Guard(FTool.SetPSUVoltage(kMarginSupplyVolts));
        ok &= BankWrite(b, {kFuseControl, uint8_t((b + kMarginArm) & 0xFF)});
        ok &= BankWrite(b, {kFuseDataOut});
        ok &= Guard(ReadByte(Result[size_t(b)]));
        ok &= Guard(FTool.SetPSUVoltage(0));
        ok &= BankWrite(b, {kFuseControl, 0x00});
    }
    return ok;
}

// ---- The two buttons ---------------------------------------------------------------------

QString TFuseProgramming::WrongBitsText(uint8_t Bank0, uint8_t Wanted)
{
    QStringList bits;
    for (int bit = 0; bit < 8; ++bit)
        if ((Bank0 & ~Wanted) & (1 << bit))
            bits << QString::number(bit);
    const QString which = bits.size() == 1 ? QStringLiteral("bit ") + bits.front()
                                           : QStringLiteral("bits ") + bits.join(QStringLiteral(", "));
    return QStringLiteral("Fuse bank 0 reads %1H, wanted %2H: %3 burnt that should not be; no further attempts made.")
        .arg(Tolvex::IntToHex(Bank0, 2), Tolvex::IntToHex(Wanted, 2), which);
}

bool TFuseProgramming::SetUpToolForBurning()
{
    const uint8_t address = uint8_t(FDevice.I2CAddress().toUInt(nullptr, 16));
    return Guard(FTool.SetICType(TICType::it525)) && Guard(FTool.SetupComms(TCommsType::ctI2C, TCommsSpeed::csFast))
           && Guard(FTool.SetDUTVoltage(kBurnSupplyVolts))
           && Guard(FTool.ConfigI2C(TI2CType::noRDY, TPullUpResistors::prConnected, address, TReadyPin::rpPin10,
                                    TI2CStopCommand::scNoStop, TI2CPolling::ipPollingByAddress));
}

TFuseProgramming::TWriteResult TFuseProgramming::WriteAddress(uint8_t Address)
{
    FAttempts = 0;
    if (!CanWriteAddress(Address))
        return TWriteResult::wrRefused;

    FDevice.SetDUTVoltage(TKVRDUTVoltage::v3_3V);
    // Only makes sure nothing streams; a tool that streams nothing may say so.
    FTool.StopStreaming();
    if (FController.StartCaption() == QStringLiteral("Stop"))
        FController.StartButtonClick();

    TWriteResult result = TWriteResult::wrNotVerified;
    const uint8_t d = uint8_t(Address - kBaseAddress);
    if (!SetUpToolForBurning()) {
        // Burning on a tool that did not take its set-up (supply, chip type) is a gamble
        // with fuses that cannot be unburnt; the failing step is reported already.
        result = TWriteResult::wrRefused;
    } else if (!EnterTestMode()) {
        Error(QStringLiteral("TM could not be entered"));
        result = TWriteResult::wrNoTestMode;
    } else {
        std::optional<uint8_t> wrongBits;
        for (FAttempts = 1; FAttempts <= MaxWriteAttempts; ++FAttempts) {
            WriteFuseBanks(0, std::span<const uint8_t>(&d, 1));
            TFuseBanks normal{}, margin{};
            const bool read = ReadFuseBanks(normal);
            const bool verifyRead = WriteVerifyFuseBanks(0, FuseBankCount, margin);
            if (read && verifyRead && normal == margin && normal[0] == d) {
                result = TWriteResult::wrWritten;
                break;
            }
            // A bit burnt outside d never goes again, and every further pulse could
            // only add more: the chip keeps what it has.
            if (FBankRead[0] && (normal[0] & ~d) != 0) {
                wrongBits = normal[0];
                break;
            }
        }
        if (result == TWriteResult::wrWritten) {
            Fire(FController.OnMessage, QStringLiteral("OTP Write Successful"), TMessageKind::aInfo);
            Guard(FDevice.SetupCT());
        } else {
            FAttempts = std::min(FAttempts, MaxWriteAttempts);
            Error(QStringLiteral("OTP Write Error"));
            if (wrongBits)
                Error(WrongBitsText(*wrongBits, d));
        }
    }
    // The session was stopped with the chip off; leave it off rather than in test mode,
    // so "Power On" and Start find it as the program shows it. The new address comes
    // with the next power-on.
    const uint16_t off = FDevice.PowerOff();
    if (off != kPowerAlreadyOff)
        Guard(off);
    return result;
}

std::optional<uint8_t> TFuseProgramming::ReadAddress()
{
    const bool streaming = FController.StartCaption() == QStringLiteral("Stop");
    if (streaming && !FController.StopStreaming())
        return std::nullopt;
    uint8_t value = 0;
    const bool read = Guard(SendWrite({kIndirectAddress, kLatchedBank0})) && Guard(SendWrite({kIndirectData}))
                      && Guard(ReadByte(value));
    // Also after a failed read: the program still counts as streaming.
    if (streaming)
        FController.RestartStreaming();
    if (!read)
        return std::nullopt;
    const uint8_t address = uint8_t((value & kAddressBits) | kBaseAddress);
    FDevice.SetI2CAddress(Tolvex::IntToHex(address, 2));
    return address;
}
