#pragma once
// Single chip registers by hand: one register of the I2C memory map, or one internal
// location through the indirect pair 0xF0 (address) and 0xF1 (data). Reads check the
// power and run with the stream stopped; writes go into the running stream. Results go
// through the streaming controller (ComRes, HandleRes) and its message list; no widgets.

#include "link/LinkTypes.h"

#include <cstdint>
#include <functional>
#include <optional>

class TChipSession;
class TTolvexHidTool;

class TDirectAccess {
public:
    TDirectAccess(TChipSession &Controller, TTolvexHidTool &Tool);

    // Each takes the page's fields as numbers, nothing for an empty field; a read gives
    // the byte for "Data:", or nothing when it read none.
    std::optional<uint8_t> ReadMMButtonClick(std::optional<uint8_t> Address);
    void WriteMMButtonClick(std::optional<uint8_t> Address, std::optional<uint8_t> Data);
    std::optional<uint8_t> InDirReadButtonClick(std::optional<uint8_t> Address);
    void InDirWriteButtonClick(std::optional<uint8_t> Address, std::optional<uint8_t> Data);

    // FEasyShowSend: the register log window was opened from its menu item; only then
    // are the writes logged, just before they are sent.
    std::function<bool()> IsEasyShowSend;
    // The register log window's AddCommand.
    std::function<void(uint8_t AddrLeng, uint16_t Addr, uint8_t Length, const TTvxByteArray &Data)>
        OnLogRegisterWrite;

private:
    bool Guard(uint16_t Res);
    void Error(const QString &Text);
    // Logs (when the log window asks for it) and sends [Register, Value].
    uint16_t WriteRegister(uint8_t Register, uint8_t Value);
    uint16_t ReadByte(uint8_t &Value);

    TChipSession &FController;
    TTolvexHidTool &FTool;
    // Transfer buffer; kept so no exchange allocates one.
    TTvxByteArray FData{};
};
