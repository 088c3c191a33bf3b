#include "settings/DirectAccess.h"

#include "settings/ChipSession.h"
#include "link/HIDToolsErrorCodes.h"
#include "link/TolvexHIDTool.h"

#include <algorithm>

namespace {

constexpr uint8_t kIndirectAddress = 0xF0;
constexpr uint8_t kIndirectData = 0xF1;
constexpr size_t kReadClear = 80;

} // namespace

TDirectAccess::TDirectAccess(TChipSession &Controller, TTolvexHidTool &Tool)
    : FController(Controller), FTool(Tool)
{
}

bool TDirectAccess::Guard(uint16_t Res)
{
    FController.ComRes = Res;
    return FController.HandleRes();
}

void TDirectAccess::Error(const QString &Text) { Fire(FController.OnMessage, Text, TMessageKind::aError); }

uint16_t TDirectAccess::WriteRegister(uint8_t Register, uint8_t Value)
{
    FData.fill(0);
    FData[0] = Register;
    FData[1] = Value;
    if (IsEasyShowSend && IsEasyShowSend())
        Fire(OnLogRegisterWrite, uint8_t{1}, uint16_t{Register}, uint8_t{1}, FData);
    return FTool.CommsWrite(uint8_t{2}, FData);
}

uint16_t TDirectAccess::ReadByte(uint8_t &Value)
{
    std::fill_n(FData.begin(), kReadClear, uint8_t{0});
    const uint16_t res = FTool.CommsRead(1, FData);
    Value = FData[0];
    return res;
}

std::optional<uint8_t> TDirectAccess::ReadMMButtonClick(std::optional<uint8_t> Address)
{
    if (!FController.CheckDevicePower() || !FController.StopStreaming())
        return std::nullopt;
    std::optional<uint8_t> value;
    if (!Address) {
        Error(QStringLiteral("No address specified!"));
    } else {
        std::fill_n(FData.begin(), kReadClear, uint8_t{0});
        if (Guard(FTool.I2CRead(*Address, uint8_t{1}, FData)))
            value = FData[0];
    }
    // Also after a failed read: the program still counts as streaming, and a stopped
    // stream would freeze the live view until the user stopped it. The packets that follow
    // this restart are shown at once.
    FController.RestartStreamingDirect();
    return value;
}

void TDirectAccess::WriteMMButtonClick(std::optional<uint8_t> Address, std::optional<uint8_t> Data)
{
    if (FController.ChipWriteRefused() || !FController.CheckDevicePower())
        return;
    if (!Address || !Data) {
        Error(QStringLiteral("No address or data specified!"));
        return;
    }
    // Into the running stream, as the channel boxes write; ComRes keeps the last
    // guarded result, but a failure is still worth a line.
    const uint16_t res = WriteRegister(*Address, *Data);
    if (res != 0)
        Error(ToolErrorText(res));
}

std::optional<uint8_t> TDirectAccess::InDirReadButtonClick(std::optional<uint8_t> Address)
{
    if (!FController.CheckDevicePower() || !Address)
        return std::nullopt;
    if (!FController.StopStreaming())
        return std::nullopt;
    FData.fill(0);
    FData[0] = kIndirectAddress;
    FData[1] = *Address;
    bool read = Guard(FTool.CommsWrite(uint8_t{2}, FData));
    if (read) {
        FData[0] = kIndirectData;
        read = Guard(FTool.CommsWrite(uint8_t{1}, FData));
    }
    uint8_t value = 0;
    if (read)
        read = Guard(ReadByte(value));
    if (!FController.FGuiUpdate)
        FController.RestartStreaming();  // after a failure too, as the memory-map read
    return read ? std::optional<uint8_t>(value) : std::nullopt;
}

void TDirectAccess::InDirWriteButtonClick(std::optional<uint8_t> Address, std::optional<uint8_t> Data)
{
    if (FController.ChipWriteRefused())
        return;
    // Half an indirect write would leave 0xF0 pointing somewhere with nothing written.
    if (!Address || !Data) {
        Error(QStringLiteral("No address or data specified!"));
        return;
    }
    if (!Guard(WriteRegister(kIndirectAddress, *Address)))
        return;
    Guard(WriteRegister(kIndirectData, *Data));
}
