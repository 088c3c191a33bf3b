/*
 * Drives a chip through a HID tool. Write encodes each chip operation as bytes in FBuffer and
 * sends them with the tool's CommsWrite, and replies are read back out of FBuffer. Register, PRAM
 * and fuse access are built from WriteReg and ReadReg on fixed register addresses, while setup,
 * power and streaming calls go straight to the tool. Methods return 0 on success or the first
 * nonzero code met, and stop there.
 */
#include "link/TolvexTVX517.h"

#include "link/TolvexHIDTool.h"
#include "platform/Clock.h"

namespace {
// "USB Hardware not found": without a tool component nothing can be sent.
constexpr uint16_t NoTool = 0x0002;
constexpr uint16_t PowerAlreadyOn = 0x0203;
constexpr uint16_t DebugModeNotEntered = 0x0004;
constexpr uint16_t InvalidParameter = 0x00FE;
constexpr uint8_t TestModeAnswer = 0xA5;
// FastWritePRAM sends this many words per CommsWrite, as 32 bytes with the low byte first.
constexpr int WordsPerBlock = 16;
} // namespace

TTVX517Class::TTVX517Class(QObject *owner) : QObject(owner) {}

TTVX517Class::~TTVX517Class()
{
    UnbindTool();
}

// Clears the callbacks SetHIDTool installed, so the tool no longer calls into this object. A tool
// already destroyed reads as null through the QPointer and is skipped.
void TTVX517Class::UnbindTool()
{
    if (!FTVX517HidTool)
        return;
    FTVX517HidTool->OnStreaming = nullptr;
    FTVX517HidTool->OnStreamingError = nullptr;
    FTVX517HidTool->OnStreamingDataMissed = nullptr;
}

TTolvexHidTool *TTVX517Class::HIDTool() const
{
    return FTVX517HidTool;
}

// Passing the bound tool again skips the unbind and just reinstalls the callbacks. The lambdas
// capture this, which is why the destructor unbinds. A null tool leaves nothing bound.
void TTVX517Class::SetHIDTool(TTolvexHidTool *Tool)
{
    if (Tool != FTVX517HidTool)
        UnbindTool();
    FTVX517HidTool = Tool;
    if (!Tool)
        return;
    Tool->OnStreaming = [this](uint16_t Size, uint8_t HIDToolID, const uint8_t *Data) {
        RelayStreaming(Size, HIDToolID, Data);
    };
    Tool->OnStreamingError = [this](uint16_t Code) { RelayStreamingError(Code); };
    Tool->OnStreamingDataMissed = [this](uint8_t HidToolID) { RelayDataMissed(HidToolID); };
}

void TTVX517Class::RelayStreaming(uint16_t Size, uint8_t HIDToolID, const uint8_t *Data)
{
    Fire(OnStreaming, Size, HIDToolID, Data);
}

void TTVX517Class::RelayStreamingError(uint16_t StreamingErrorCode)
{
    Fire(OnStreamingError, StreamingErrorCode);
}

void TTVX517Class::RelayDataMissed(uint8_t HidToolID)
{
    Fire(OnStreamingDataMissed, HidToolID);
}

uint16_t TTVX517Class::SetupCT()
{
    double selected = 0;
    return SetupCT(selected);
}

// FRes keeps each step's result, so Res() afterwards names the step that failed.
// SelectedAdjustableVoltage is 0 unless the adjustable supply was used and succeeded, and it is
// left untouched when no tool is bound.
uint16_t TTVX517Class::SetupCT(double &SelectedAdjustableVoltage)
{
    FRes = 0;
    if (!FTVX517HidTool)
        return FRes = NoTool;
    TTolvexHidTool &tool = *FTVX517HidTool;
    if ((FRes = tool.SetICType(TICType::it506)) != 0)
        return FRes;
    if (FUseAdjust) {
        double selected = 0;
        FRes = tool.SetDUTVoltage(FAdjustableVoltage, selected);
        SelectedAdjustableVoltage = FRes == 0 ? selected : 0;
    } else {
        FRes = tool.SetDUTVoltage(FDUTVoltage);
        SelectedAdjustableVoltage = 0;
    }
    if (FRes != 0)
        return FRes;
    if ((FRes = tool.SetLSVoltage(FLSVoltage)) != 0)
        return FRes;
    if ((FRes = tool.SetupComms(FCommsType, FCommsSpeed)) != 0)
        return FRes;
    if (FCommsType == TCommsType::ctI2C)
        FRes = tool.ConfigI2C(FI2CType, FPullUpResistors, FI2CAddress, FReadyPin, FStopCommand, FPolling);
    return FRes;
}

// Each step runs only if the one before returned 0, so a failing PowerOnDUT also skips the second
// IOWrite.
uint16_t TTVX517Class::PowerOn()
{
    if (!FTVX517HidTool)
        return NoTool;
    uint16_t res = FTVX517HidTool->IOWrite(2, 1);
    if (res == 0)
        res = FTVX517HidTool->PowerOnDUT();
    if (res == 0)
        res = FTVX517HidTool->IOWrite(2, 2);
    return res;
}

uint16_t TTVX517Class::PowerOff()
{
    return FTVX517HidTool ? FTVX517HidTool->PowerOffDUT() : NoTool;
}

uint16_t TTVX517Class::StartStreaming(uint8_t NoBytesToStream, const TTvxByteArray &BytesToStream)
{
    return FTVX517HidTool ? FTVX517HidTool->StartStreaming(NoBytesToStream, BytesToStream) : NoTool;
}

uint16_t TTVX517Class::StopStreaming()
{
    return FTVX517HidTool ? FTVX517HidTool->StopStreaming() : NoTool;
}

// Only Bytes.size() bytes at the start of FBuffer are sent. The rest of FBuffer keeps whatever an
// earlier call left there.
uint16_t TTVX517Class::Write(std::initializer_list<uint8_t> Bytes)
{
    if (!FTVX517HidTool)
        return NoTool;
    std::copy(Bytes.begin(), Bytes.end(), FBuffer.begin());
    return FTVX517HidTool->CommsWrite(static_cast<uint8_t>(Bytes.size()), FBuffer);
}

uint16_t TTVX517Class::WriteReg(uint8_t Address, uint8_t Data)
{
    return Write({0x40, Address, Data});
}

// The register value is the third byte of the reply. Data is 0 on failure.
uint16_t TTVX517Class::ReadReg(uint8_t Address, uint8_t &Data)
{
    const uint16_t res = Write({0x30, Address, 0});
    Data = res == 0 ? FBuffer[2] : 0;
    return res;
}

// The high byte of Address is added to the command byte. For example, Address 0x0123 sends 0x81,
// 0x23, 0.
uint16_t TTVX517Class::I2CRead(int32_t Address, uint8_t &Data)
{
    const uint16_t res = Write({static_cast<uint8_t>(0x80 + Address / 256), static_cast<uint8_t>(Address), 0});
    Data = res == 0 ? FBuffer[2] : 0;
    return res;
}

uint16_t TTVX517Class::I2CWrite(int32_t Address, uint8_t Data)
{
    return Write({static_cast<uint8_t>(0x90 + Address / 256), static_cast<uint8_t>(Address), Data});
}

// ICVersion is the reply's third and fourth bytes, high byte first, and is unchanged on failure.
uint16_t TTVX517Class::GetVersionMM(uint16_t &ICVersion)
{
    const uint16_t res = Write({0x01, 0x00, 0x01, 0xFE});
    if (res == 0)
        ICVersion = static_cast<uint16_t>(FBuffer[2] * 256 + FBuffer[3]);
    return res;
}

// PowerAlreadyOn counts as success here. A failed read returns its own code, and any byte read
// back other than TestModeAnswer gives DebugModeNotEntered.
uint16_t TTVX517Class::EnterTestMode()
{
    uint16_t res = PowerOn();
    if (res != 0 && res != PowerAlreadyOn)
        return res;
    // The chip needs its supply settled before it takes the test-mode key.
    Platform::Sleep(500);
    if ((res = Write({0x00, 0xC4, 0x01, 0xFE})) != 0)
        return res;
    res = FTVX517HidTool->CommsRead(1, FBuffer);
    if (res == 0 && FBuffer[0] != TestModeAnswer)
        return DebugModeNotEntered;
    return res;
}

// For example, Offset 0x0405 sends 0x72 and then 0x05. The second write is skipped if the first
// fails.
uint16_t TTVX517Class::ExitTestMode(uint16_t Offset)
{
    const uint16_t res = Write({static_cast<uint8_t>(0x70 + Offset / 512)});
    return res != 0 ? res : Write({static_cast<uint8_t>(Offset)});
}

// Bank is set only when the read of 0xED succeeds. A failed latch write stops the sequence before
// the read.
uint16_t TTVX517Class::LatchAndReadBank(std::initializer_list<uint8_t> Latches, uint8_t &Bank)
{
    for (uint8_t latch : Latches)
        if (const uint16_t res = WriteReg(0xEC, latch))
            return res;
    uint8_t value = 0;
    const uint16_t res = ReadReg(0xED, value);
    if (res == 0)
        Bank = value;
    return res;
}

// Bank 1 is read only after bank 0 succeeded, and a bank not read keeps its value.
uint16_t TTVX517Class::ReadFuses(uint8_t &FuseBank0, uint8_t &FuseBank1)
{
    const uint16_t res = LatchAndReadBank({0x00, 0x10, 0x00}, FuseBank0);
    return res != 0 ? res : LatchAndReadBank({0x01, 0x11, 0x01}, FuseBank1);
}

uint16_t TTVX517Class::VerifyFuses(uint8_t &FuseBank0, uint8_t &FuseBank1)
{
    const uint16_t res = LatchAndReadBank({0x00, 0x80, 0x90, 0x00}, FuseBank0);
    return res != 0 ? res : LatchAndReadBank({0x01, 0x81, 0x91, 0x01}, FuseBank1);
}

// Bank 0 is burned before bank 1. For bank 1 the step bytes become 0x29, 0xA9 and 0xE9. The pins
// go to FuseBurnConnect in the order P1, P4, P2, P3. A failure skips the rest of its bank, so bank
// 1 is untouched after a bank 0 failure.
uint16_t TTVX517Class::WriteFuses(uint8_t FuseBank0, uint8_t FuseBank1, uint8_t P1, uint8_t P2, uint8_t P3, uint8_t P4)
{
    if (!FTVX517HidTool)
        return NoTool;
    for (uint8_t b = 0; b < 2; ++b) {
        const uint8_t value = b == 0 ? FuseBank0 : FuseBank1;
        uint16_t res = Write({0x60, value});
        // Each of the three burn steps is armed on the chip, then the tool pulses the pin.
        for (uint8_t step : {uint8_t(0x28), uint8_t(0xA8), uint8_t(0xE8)}) {
            if (res == 0)
                res = Write({static_cast<uint8_t>(step + b)});
            if (res == 0)
                res = FTVX517HidTool->FuseBurnConnect(P1, P4, P2, P3);
        }
        if (res == 0)
            res = Write({0x00});
        if (res != 0)
            return res;
    }
    return 0;
}

// For example, Address 0x0305 writes 1 to 0xCF, 0x05 to 0xCE and 3 * 2 + 1 = 7 to 0xCF, then reads
// the low byte from 0xCC and the high byte from 0xCD. Data stays 0 on any failure.
uint16_t TTVX517Class::ReadPRAM(int32_t Address, int32_t &Data)
{
    Data = 0;
    uint16_t res = WriteReg(0xCF, 1);
    if (res == 0)
        res = WriteReg(0xCE, static_cast<uint8_t>(Address));
    if (res == 0)
        res = WriteReg(0xCF, static_cast<uint8_t>(Address / 256 * 2 + 1));
    uint8_t low = 0;
    uint8_t high = 0;
    if (res == 0)
        res = ReadReg(0xCC, low);
    if (res == 0)
        res = ReadReg(0xCD, high);
    if (res == 0)
        Data = high * 256 + low;
    return res;
}

// For example, Address 0x0105 gives a = 2, so 0xCF takes 1, 3, 7 and then 3 again. The first
// failing write ends the sequence with its code.
uint16_t TTVX517Class::WritePRAM(int32_t Address, int32_t Data)
{
    const int32_t a = Address / 256 * 2;
    const std::pair<uint8_t, uint8_t> steps[] = {
        {0xCF, 1},
        {0xCE, static_cast<uint8_t>(Address)},
        {0xCF, static_cast<uint8_t>(a + 1)},
        {0xCC, static_cast<uint8_t>(Data)},
        {0xCD, static_cast<uint8_t>(Data >> 8)},
        {0xCF, static_cast<uint8_t>(a | 5)},
        {0xCF, static_cast<uint8_t>(a + 1)},
    };
    for (const auto &[reg, value] : steps)
        if (const uint16_t res = WriteReg(reg, value))
            return res;
    return 0;
}

// The header carries the address encoded as in ReadPRAM, then Count with its low byte first. For
// example, Count 40 sends two 32-byte blocks and then a 16-byte rest, and Count 0 sends only the
// header.
uint16_t TTVX517Class::FastWritePRAM(uint16_t Address, int32_t Count, const TWordArray &Data)
{
    // The image holds WordArraySize words; a larger or negative count cannot be sent.
    if (Count < 0 || Count > WordArraySize)
        return InvalidParameter;
    uint16_t res = Write({0xB0, static_cast<uint8_t>(Address / 256 * 2 + 1), static_cast<uint8_t>(Address),
                          static_cast<uint8_t>(Count), static_cast<uint8_t>(Count >> 8)});
    if (res != 0)
        return res;
    auto sendWords = [this, &Data](int first, int words) {
        for (int i = 0; i < words; ++i) {
            const uint16_t w = Data[static_cast<size_t>(first + i)];
            FBuffer[static_cast<size_t>(2 * i)] = static_cast<uint8_t>(w);
            FBuffer[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>(w >> 8);
        }
        return FTVX517HidTool->CommsWrite(static_cast<uint16_t>(2 * words), FBuffer);
    };
    const int blocks = Count / WordsPerBlock;
    for (int block = 0; block < blocks; ++block)
        if ((res = sendWords(block * WordsPerBlock, WordsPerBlock)) != 0)
            return res;
    if (const int rest = Count % WordsPerBlock)
        res = sendWords(blocks * WordsPerBlock, rest);
    return res;
}
