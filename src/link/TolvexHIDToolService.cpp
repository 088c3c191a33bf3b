// Tester, relay, programming and service commands of other tool models that share the
// report protocol. Some codes repeat those of the chip commands; the tool model decides.

#include "link/TolvexHIDTool.h"

#include <algorithm>

namespace {

constexpr int ChunkBytes = 32;
constexpr uint16_t ResInvalidParameter = 0x00FE;

uint8_t Hi(uint32_t v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }
uint8_t Lo(uint32_t v) { return static_cast<uint8_t>(v & 0xFF); }
// Supplies the third byte of 24- and 32-bit values: 0x123456 gives 0x12.
uint8_t Bits23to16(uint32_t v) { return static_cast<uint8_t>((v >> 16) & 0xFF); }
uint8_t Flag(bool v) { return v ? 1 : 0; }

} // namespace

// ---- Tester -----------------------------------------------------------------------------

uint16_t TTolvexHidTool::LogicType(TLogicType NewType)
{
    // Sends the raw enum value through static_cast, not WireByte.
    return SimpleCommand(0x01, 1, {static_cast<uint8_t>(NewType)});
}

uint16_t TTolvexHidTool::GetStart(bool &Start)
{
    // Same code as PowerOnDUT; Start is true only on success with reply byte 4 equal to 1.
    const uint16_t res = SimpleCommand(0x02, 0, {});
    Start = res == 0 && Receive[4] == 1;
    return res;
}

uint16_t TTolvexHidTool::SendBins(uint8_t Bin1, uint8_t Bin2, uint8_t Bin3, uint8_t Bin4)
{
    return SimpleCommand(0x03, 4, {Bin1, Bin2, Bin3, Bin4});
}

uint16_t TTolvexHidTool::GetTesterFWVersion(uint32_t &CTFWVersion, uint8_t &Build, uint8_t &AlphaBeta,
                                            uint16_t &ProductNumber, uint16_t &TesterNumber)
{
    // Goes through the firmware query, so FLastDevID is refreshed too; the two words come from
    // offsets 10 and 12 of the same reply.
    const uint16_t res = GetCTFWVersion(CTFWVersion, Build, AlphaBeta);
    if (res == 0) {
        ProductNumber = ReadWord(Receive, 10);
        TesterNumber = ReadWord(Receive, 12);
    }
    return res;
}

uint16_t TTolvexHidTool::IsTesterInit(bool &Init)
{
    // Same code as the firmware query, but only reply byte 14 is read and FLastDevID is left as it
    // was; a failure gives false.
    const uint16_t res = SimpleCommand(0x09, 0, {});
    Init = res == 0 && Receive[14] != 0;
    return res;
}

// A tool without the RF module answers with the general "RF Comms Timeout".
uint16_t TTolvexHidTool::DetectRFModule(bool &Detected)
{
    const uint16_t res = SimpleCommand(0x16, 0, {});
    // On failure only the low result byte decides Detected; on success reply byte 4 does.
    Detected = res != 0 ? (res & 0xFF) == 0xFD : Receive[4] == 1;
    return res;
}

uint16_t TTolvexHidTool::InStreamingWrite(uint8_t DataLeng, uint8_t ChanNum, uint8_t ChanIndex, uint8_t Address,
                                          const TTvxByteArray &Data)
{
    // The count covers channel number, channel index and address plus the data, so 5 data bytes
    // give 8; the data starts at Send[7].
    BeginCommand(0x1B, static_cast<uint8_t>(DataLeng + 3));
    Send[4] = ChanNum;
    Send[5] = ChanIndex;
    Send[6] = Address;
    std::copy_n(Data.begin(), DataLeng, Send.begin() + 7);
    return Exchange();
}

uint16_t TTolvexHidTool::TesterStamp(uint16_t Year, uint8_t Month, uint8_t Day, uint8_t Hour, uint8_t Minute,
                                     uint8_t Second)
{
    return SimpleCommand(0x2E, 7, {Hi(Year), Lo(Year), Month, Day, Hour, Minute, Second});
}

uint16_t TTolvexHidTool::InitTester(uint32_t Version, uint8_t Build, uint8_t AlphaBeta, uint16_t ProductNumber)
{
    // Version goes out big-endian in four bytes, the same layout GetCTFWVersion reads from reply
    // bytes 4 to 7.
    return SimpleCommand(0x2F, 8,
                         {static_cast<uint8_t>(Version >> 24), Bits23to16(Version), Hi(Version), Lo(Version), Build,
                          AlphaBeta, Hi(ProductNumber), Lo(ProductNumber)});
}

// Same code as InitTester with no parameters; the count alone separates the two.
uint16_t TTolvexHidTool::DeInitTester() { return SimpleCommand(0x2F, 0, {}); }

uint16_t TTolvexHidTool::PassReply(bool Retest) { return SimpleCommand(0x30, 1, {Flag(Retest)}); }

// ---- Long buffers and the 1-Wire bus ----------------------------------------------------

// The data goes out in numbered chunks of up to 32 bytes, then one command says where
// to write it.
uint16_t TTolvexHidTool::WriteLongBuffer(uint8_t AddrSize, uint16_t Address, uint16_t WriteSize,
                                         const TTvxByteArray &BytesToWrite)
{
    if (WriteSize > TvxByteArraySize)
        return ResInvalidParameter;
    // For WriteSize 70, chunks 0, 1, 2 carry bytes 0 to 31, 32 to 63 and 64 to 69. For 0, lastByte
    // is -1, so one empty chunk 0 is sent and the loop ends.
    const int lastByte = WriteSize - 1;
    int first = 0;
    int last = std::min(ChunkBytes - 1, lastByte);
    uint8_t n = 0;
    for (;;) {
        // The count byte is the chunk number.
        BeginCommand(0x1C, n);
        if (last >= first)
            std::copy(BytesToWrite.begin() + first, BytesToWrite.begin() + last + 1, Send.begin() + 4);
        if (const uint16_t res = Exchange())
            return res;
        ++n;
        if (last == lastByte)
            break;
        first = last + 1;
        last = std::min(first + ChunkBytes - 1, lastByte);
    }
    // Once every chunk is in, this command sends the address size, the address and the total size,
    // each 16-bit value high byte first.
    return SimpleCommand(0x1D, 5, {AddrSize, Hi(Address), Lo(Address), Hi(WriteSize), Lo(WriteSize)});
}

uint16_t TTolvexHidTool::ReadLongBuffer(uint8_t Address, uint16_t ReadLength)
{
    // The second byte gives the address width, 1 here or 2 in the other form; the one-byte address
    // is padded with a leading 0.
    return SimpleCommand(0x1E, 6, {2, 1, 0, Address, Hi(ReadLength), Lo(ReadLength)});
}

uint16_t TTolvexHidTool::ReadLongBuffer(uint16_t Address, uint16_t ReadLength)
{
    return SimpleCommand(0x1E, 6, {2, 2, Hi(Address), Lo(Address), Hi(ReadLength), Lo(ReadLength)});
}

// The tool expects the count 12 although 13 parameter bytes follow.
uint16_t TTolvexHidTool::Config1WireBus(uint8_t Arg1, bool Arg2, uint8_t Arg3, uint8_t Arg4, uint8_t Arg5, uint8_t Arg6,
                                        uint8_t Arg7, uint16_t Arg8, uint8_t Arg9, uint8_t Arg10, uint8_t Arg11,
                                        uint8_t Arg12)
{
    // Arg2 goes out as 2 for true and 1 for false.
    return SimpleCommand(0x1F, 12,
                         {Arg1, static_cast<uint8_t>(Arg2 ? 2 : 1), Arg3, Arg4, Arg5, Arg6, Arg7, Hi(Arg8), Lo(Arg8),
                          Arg9, Arg10, Arg11, Arg12});
}

// ---- Programming ------------------------------------------------------------------------

uint16_t TTolvexHidTool::GetChecksums(uint16_t &ProgramChecksum, uint16_t &EepromChecksum)
{
    const uint16_t res = SimpleCommand(0x40, 0, {});
    if (res == 0) {
        ProgramChecksum = ReadWord(Receive, 4);
        EepromChecksum = ReadWord(Receive, 6);
    }
    return res;
}

uint16_t TTolvexHidTool::LoadBuffer(uint16_t Address, uint8_t DataLength, const TTvxByteArray &Data)
{
    // The count is the data plus the two address bytes; the data starts at Send[6].
    BeginCommand(0x41, static_cast<uint8_t>(DataLength + 2));
    Send[4] = Hi(Address);
    Send[5] = Lo(Address);
    std::copy_n(Data.begin(), DataLength, Send.begin() + 6);
    return Exchange();
}

uint16_t TTolvexHidTool::SwimProgram(uint16_t Address) { return SimpleCommand(0x42, 2, {Hi(Address), Lo(Address)}); }

uint16_t TTolvexHidTool::SwimEnterTM() { return SimpleCommand(0x43, 0, {}); }

// Write and read on the fly: the tool expects the count 0 although parameters follow.
uint16_t TTolvexHidTool::WOTF(uint8_t DataLength, uint32_t Address, const TTvxByteArray &Data)
{
    BeginCommand(0x44, 0);
    Send[4] = DataLength;
    // A 24-bit address goes out high byte first after the length, so the data starts at Send[8].
    Send[5] = Bits23to16(Address);
    Send[6] = Hi(Address);
    Send[7] = Lo(Address);
    std::copy_n(Data.begin(), DataLength, Send.begin() + 8);
    return Exchange();
}

uint16_t TTolvexHidTool::ROTF(uint8_t DataLength, uint32_t Address, TTvxByteArray &Data)
{
    // Also count 0 with four parameter bytes; Data is filled from reply offset 4 only on success.
    const uint16_t res = SimpleCommand(0x45, 0, {DataLength, Bits23to16(Address), Hi(Address), Lo(Address)});
    if (res == 0)
        std::copy_n(Receive.begin() + 4, DataLength, Data.begin());
    return res;
}

uint16_t TTolvexHidTool::SwimEntry() { return SimpleCommand(0x50, 0, {}); }

uint16_t TTolvexHidTool::SwimExit(uint16_t &ProgramChecksum, uint16_t &EepromChecksum)
{
    const uint16_t res = SimpleCommand(0x51, 0, {});
    if (res == 0) {
        ProgramChecksum = ReadWord(Receive, 4);
        EepromChecksum = ReadWord(Receive, 6);
    }
    return res;
}

uint16_t TTolvexHidTool::ConnectDevice(uint8_t &Device)
{
    const uint16_t res = SimpleCommand(0x53, 0, {});
    // Device is 0 on failure.
    Device = res == 0 ? Receive[4] : 0;
    return res;
}

uint16_t TTolvexHidTool::Swim_GetCRC(uint16_t &CRC)
{
    const uint16_t res = SimpleCommand(0x54, 0, {});
    if (res == 0)
        CRC = ReadWord(Receive, 4);
    return res;
}

// ---- Relays -----------------------------------------------------------------------------

uint16_t TTolvexHidTool::SelectDUT(uint8_t DUTNumber) { return SimpleCommand(0x81, 1, {DUTNumber}); }

uint16_t TTolvexHidTool::SetRelaySelection(uint8_t RelayMSB, uint8_t RelayLSB)
{
    return SimpleCommand(0x82, 2, {RelayMSB, RelayLSB});
}

uint16_t TTolvexHidTool::SetSelectedRelays(uint8_t RelayBank, uint8_t RelayMSB, uint8_t RelayLSB)
{
    return SimpleCommand(0x83, 3, {RelayBank, RelayMSB, RelayLSB});
}

uint16_t TTolvexHidTool::GetSelectedRelays(uint8_t RelayBank, uint8_t &RelayMSB, uint8_t &RelayLSB)
{
    // Cleared first so that a failure returns 0 in both bytes.
    RelayMSB = 0;
    RelayLSB = 0;
    const uint16_t res = SimpleCommand(0x84, 1, {RelayBank});
    if (res == 0) {
        RelayMSB = Receive[4];
        RelayLSB = Receive[5];
    }
    return res;
}

// ---- Tool self-tests and clock ----------------------------------------------------------

uint16_t TTolvexHidTool::LK400HwCheck() { return SimpleCommand(0xC2, 0, {}); }

uint16_t TTolvexHidTool::AddOnCheck(uint8_t &AddOnBoard)
{
    AddOnBoard = 0;
    const uint16_t res = SimpleCommand(0xC3, 0, {});
    if (res == 0)
        AddOnBoard = Receive[4];
    return res;
}

// The seven bytes after the time are fixed values the tool expects.
uint16_t TTolvexHidTool::SetDataTime(uint16_t Year, uint8_t Month, uint8_t Day, uint8_t Hour, uint8_t Min, uint8_t Sec)
{
    return SimpleCommand(0xCF, 13, {Hi(Year), Lo(Year), Month, Day, Hour, Min, Sec, 1, 8, 1, 10, 0, 4, 0});
}

uint16_t TTolvexHidTool::SetHaltCharge(bool Enabled) { return SimpleCommand(0xD1, 1, {Flag(Enabled)}); }
