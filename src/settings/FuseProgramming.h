#pragma once
// The chip's I2C address in its one-time-programmable fuse banks: reading the address
// the chip latched at power-on, and burning a new one in test mode with a normal and a
// margin read-back after every attempt. Burnt bits never come back, so nothing is
// burnt unless the chip reports test mode, the new address can still be reached from
// the burnt bits, and the tool took its set-up. Results go through the streaming
// controller (ComRes, HandleRes) and its message list; no widgets.

#include "link/LinkTypes.h"

#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

class TKVR562Device;
class TChipSession;
class TTolvexHidTool;

class TFuseProgramming {
public:
    static constexpr int FuseBankCount = 4;
    static constexpr int MaxWriteAttempts = 4;
    static constexpr uint8_t TestModeMarker = 0xA5;
    using TFuseBanks = std::array<uint8_t, FuseBankCount>;

    TFuseProgramming(TChipSession &Controller, TTolvexHidTool &Tool, TKVR562Device &Device);

    // The addresses a chip can be given: bank 0 holds the address minus 0x44 in bits
    // 0, 1 and 3.
    static bool IsProgrammableAddress(uint8_t Address);
    // Why the address cannot be written now ("Please select a new I2C address." without
    // one), or nothing when it can.
    std::optional<QString> AddressProblem(std::optional<uint8_t> Address) const;
    // The same as an error line (and refused while chip writes are); true when the address
    // can be written.
    bool CanWriteAddress(std::optional<uint8_t> Address);

    // Powers the chip up in test mode; true when it reads back the test-mode marker.
    bool EnterTestMode();
    // Each returns true when every transfer of it went through, so that a read-back
    // built from failed transfers never counts as a verification.
    bool ReadFuseBanks(TFuseBanks &Result);
    bool WriteFuseBanks(uint8_t StartAddr, std::span<const uint8_t> Data);
    bool WriteVerifyFuseBanks(uint8_t StartAddr, int LengthToRead, TFuseBanks &Result);

    enum class TWriteResult {
        wrRefused,      // nothing burnt: no or an unreachable address, or the tool set-up failed
        wrNoTestMode,   // nothing burnt: the chip did not report test mode
        wrWritten,      // verified
        wrNotVerified,  // attempts made, none verified
    };
    // "Write Address" after the user confirmed: stops the session (the start button's
    // Stop when it reads "Stop"), sets the tool up for burning, enters test mode and
    // makes up to four verified attempts at bank 0. An attempt whose set-up writes
    // failed fires no pulse; once bank 0 reads bits outside the new address no further
    // attempt is made. The chip is left switched off.
    TWriteResult WriteAddress(uint8_t Address);
    // Attempts the last WriteAddress made (0 when it burnt nothing).
    int Attempts() const { return FAttempts; }

    // "Read Address": the address latched from bank 0, read through the indirect
    // registers with the stream stopped around it. The device takes it as its I2C address.
    std::optional<uint8_t> ReadAddress();

private:
    bool Guard(uint16_t Res);
    void Error(const QString &Text);
    // CommsWrite of the bytes; a failure is reported with "Write Error in Bank" + Bank.
    bool BankWrite(int Bank, std::initializer_list<uint8_t> Bytes);
    uint16_t SendWrite(std::initializer_list<uint8_t> Bytes);
    // CommsRead of one byte into Value (0 after a failure).
    uint16_t ReadByte(uint8_t &Value);
    bool SetUpToolForBurning();
    // The line that names the bits found in bank 0 beyond the wanted ones.
    static QString WrongBitsText(uint8_t Bank0, uint8_t Wanted);
    // The address the tool talks to, as the chip latched it.
    std::optional<uint8_t> CurrentAddress() const;

    TChipSession &FController;
    TTolvexHidTool &FTool;
    TKVR562Device &FDevice;
    int FAttempts = 0;
    // Which banks the last ReadFuseBanks read with every transfer going through.
    std::array<bool, FuseBankCount> FBankRead{};
    // Transfer buffer; kept so no exchange allocates one.
    TTvxByteArray FData{};
};
