/*
 * Checks TKVR562Device end to end: each operation passes through the real TTolvexHidTool and
 * TTolvexDevList to a fake tool whose replier mimics the chip. The test compares the exact command
 * bytes each operation writes. DeviceRig builds that stack on a fake clock, and ExpectCommands
 * matches every command's leading bytes and requires the rest of the report to be zero. The cases
 * pin the command layouts, the setup sequence chosen from the properties, where multi-step
 * operations stop on an error reply, what reads leave behind on failure, property clamping, and
 * which device class hears streaming events.
 */
#include "link/TolvexKVR562.h"

#include "link/FakeHid.h"
#include "link/TolvexDevList.h"
#include "link/TolvexHIDTool.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

using FakeHid::Report;
using Bytes = std::vector<uint8_t>;

namespace {

// One tool behind the real device list and command component, answered by a small chip
// model: byte writes come back as written, register reads give Regs, the test-mode read
// gives TestModeByte. FailWhen picks the command that gets an error reply.
class DeviceRig {
public:
    // The fake clock is installed first, and the tool is added before the list is built so the
    // list's first scan finds it. The device class talks only through HidTool.
    DeviceRig()
    {
        Platform::SetClock(&Clock);
        auto controller = std::make_unique<FakeHid::FakeController>();
        Hid = controller.get();
        Tool = Hid->Add(0x2150, 0x0105, QStringLiteral("LK410"), QStringLiteral("S1"));
        List = std::make_unique<TTolvexDevList>(std::move(controller));
        List->Activate();
        HidTool = std::make_unique<TTolvexHidTool>();
        HidTool->SetTolvexDevList(List.get());
        Device.SetHIDTool(HidTool.get());
        Tool->Replier = [this](const Report &w) { return std::vector<Report>{Answer(w)}; };
    }
    ~DeviceRig() { Platform::SetClock(nullptr); }

    // Every written report from offset 2 on (code, count, parameters), with the message ID
    // checked separately.
    std::vector<Bytes> Sent() const
    {
        std::vector<Bytes> out;
        for (const Report &w : Tool->Written)
            out.emplace_back(w.begin() + 2, w.end());
        return out;
    }

    Platform::FakeClock Clock;
    FakeHid::FakeController *Hid = nullptr;
    FakeHid::FakeDevice *Tool = nullptr;
    std::unique_ptr<TTolvexDevList> List;
    std::unique_ptr<TTolvexHidTool> HidTool;
    TKVR562Device Device;

    // Values the chip model returns for 0x30 register reads. Registers 0xB6 and 0xB7 make version
    // 0x0731, 0xCC and 0xCD make the program-RAM word 0xBEEF, and 0xED is what both fuse banks
    // read back. Any other address reads 0, since operator[] inserts a zero entry.
    std::map<uint8_t, uint8_t> Regs{{0xB6, 0x07}, {0xB7, 0x31}, {0xCC, 0xEF}, {0xCD, 0xBE}, {0xED, 0x5C}};
    uint8_t TestModeByte = 0xA5;
    std::function<std::optional<uint16_t>(const Bytes &sent)> FailWhen;

private:
    Report Answer(const Report &w)
    {
        const Bytes sent(w.begin() + 2, w.end());
        if (FailWhen)
            if (const auto code = FailWhen(sent))
                return Tool->MakeReply(w[1], 0xE, 0, {static_cast<uint8_t>(*code >> 8), static_cast<uint8_t>(*code)});
        // A normal reply carries status 0 and tool ID 1, the ID that StartStreaming later
        // registers.
        Report r = Tool->MakeReply(w[1], 0x0, 1);
        const uint8_t code = sent[0];
        const uint8_t count = sent[1];
        if (code == 0x0B) {
            // A byte write echoes its parameters from reply offset 4, bounded by the reply length.
            // Some writes then overwrite one echoed byte with a read result: register reads (0x30,
            // address) get Regs, three-byte 0x8x writes get 0x5A, and the four-byte 0x01 write
            // gets 0x07, 0x31.
            for (int i = 0; i < count && 4 + i < static_cast<int>(r.size()); ++i)
                r[static_cast<size_t>(4 + i)] = sent[static_cast<size_t>(2 + i)];
            if (count == 3 && sent[2] == 0x30)
                r[6] = Regs[sent[3]];
            if (count == 3 && (sent[2] & 0xF0) == 0x80)
                r[6] = 0x5A;
            if (count == 4 && sent[2] == 0x01)
                r[6] = 0x07, r[7] = 0x31;
        } else if (code == 0x0A) {
            // EnterTestMode succeeds with the default 0xA5 here and returns 4 when this byte is 0.
            r[4] = TestModeByte;
        } else if (code == 0x09) {
            r[6] = 0x01, r[7] = 0x06;
        }
        return r;
    }
};

void ExpectCommands(const std::vector<Bytes> &sent, const std::vector<Bytes> &expected)
{
    // The command count must match exactly, so an extra or missing command fails before any bytes
    // are compared.
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const Bytes &e = expected[i];
        ASSERT_GE(sent[i].size(), e.size());
        EXPECT_EQ(Bytes(sent[i].begin(), sent[i].begin() + static_cast<long>(e.size())), e);
        // The rest of the report stays zero.
        EXPECT_EQ(std::count(sent[i].begin() + static_cast<long>(e.size()), sent[i].end(), 0),
                  static_cast<long>(sent[i].size() - e.size()));
    }
}

Bytes W(std::initializer_list<uint8_t> bytes) // a byte write: code 0x0B, count, bytes
{
    // For example, W({0x40, 0x12, 0x34}) is {0x0B, 3, 0x40, 0x12, 0x34}, with the count filled in
    // from the list.
    Bytes b{0x0B, static_cast<uint8_t>(bytes.size())};
    b.insert(b.end(), bytes);
    return b;
}

// Power-on is three commands: 0x11 with 2, 1; then 0x02; then 0x11 with 2, 2. EnterTestMode begins
// with the same three.
const Bytes PowerOnSequence[] = {{0x11, 2, 2, 1}, {0x02, 0}, {0x11, 2, 2, 2}};

TEST(DeviceClasses, OperationsSendExactReports)
{
    TWordArray words{};
    for (int i = 0; i < WordArraySize; ++i)
        words[static_cast<size_t>(i)] = static_cast<uint16_t>(0x1100 + i);
    // A program-RAM data block is a byte write of 2 × count bytes, each word low byte first. For
    // example, block(0, 1) is {0x0B, 2, 0x00, 0x11}.
    auto block = [&words](int first, int count) {
        Bytes b{0x0B, static_cast<uint8_t>(2 * count)};
        for (int i = 0; i < count; ++i) {
            b.push_back(static_cast<uint8_t>(words[static_cast<size_t>(first + i)]));
            b.push_back(static_cast<uint8_t>(words[static_cast<size_t>(first + i)] >> 8));
        }
        return b;
    };
    std::vector<Bytes> writeFuses;
    // Expected output of WriteFuses(0xA1, 0xB2, 0x11, 0x22, 0x33, 0x44) for each bank b. First
    // 0x60 selects the bank value (0xA1 for bank 0, 0xB2 for bank 1). Then come byte writes of
    // 0x28, 0xA8 and 0xE8 plus b, each followed by the same burn command, and a closing 0x00
    // write. The burn carries the last four arguments in the order third, sixth, fourth, fifth.
    for (uint8_t b : {0, 1}) {
        const Bytes burn{0x0E, 4, 0x11, 0x44, 0x22, 0x33};
        for (const Bytes &c : {W({0x60, static_cast<uint8_t>(b ? 0xB2 : 0xA1)}), W({static_cast<uint8_t>(0x28 + b)}), burn,
                               W({static_cast<uint8_t>(0xA8 + b)}), burn, W({static_cast<uint8_t>(0xE8 + b)}), burn, W({0x00})})
            writeFuses.push_back(c);
    }
    Bytes stream{0x0C, 32, 0x01};
    stream.insert(stream.end(), 28, 0xFE);
    stream.insert(stream.end(), {0xFF, 0x00, 0xFE});

    struct Case {
        const char *name;
        std::function<uint16_t(TKVR562Device &)> op;
        std::vector<Bytes> expected;
    };
    const std::vector<Case> cases = {
        {"PowerOn", [](TKVR562Device &d) { return d.PowerOn(); },
         {PowerOnSequence[0], PowerOnSequence[1], PowerOnSequence[2]}},
        {"PowerOff", [](TKVR562Device &d) { return d.PowerOff(); }, {{0x03, 0}}},
        {"WriteReg", [](TKVR562Device &d) { return d.WriteReg(0x12, 0x34); }, {W({0x40, 0x12, 0x34})}},
        {"ReadReg", [](TKVR562Device &d) { uint8_t v; return d.ReadReg(0xB6, v); }, {W({0x30, 0xB6, 0x00})}},
        {"I2CRead", [](TKVR562Device &d) { uint8_t v; return d.I2CRead(0x1234, v); }, {W({0x92, 0x34, 0x00})}},
        {"I2CWrite", [](TKVR562Device &d) { return d.I2CWrite(0x0155, 0x66); }, {W({0x91, 0x55, 0x66})}},
        {"GetVersionMM", [](TKVR562Device &d) { uint16_t v; return d.GetVersionMM(v); }, {W({0x01, 0x00, 0x01, 0xFE})}},
        {"GetVersion", [](TKVR562Device &d) { uint16_t v; return d.GetVersion(v); },
         {W({0x30, 0xB6, 0}), W({0x30, 0xB7, 0})}},
        {"EnterTestMode", [](TKVR562Device &d) { return d.EnterTestMode(); },
         {PowerOnSequence[0], PowerOnSequence[1], PowerOnSequence[2], W({0x00, 0xC4, 0x01, 0xFE}), {0x0A, 1, 1}}},
        {"ExitTestMode", [](TKVR562Device &d) { return d.ExitTestMode(0x0634); }, {W({0x73}), W({0x34})}},
        {"ReadFuses", [](TKVR562Device &d) { uint8_t a, b; return d.ReadFuses(a, b); },
         {W({0x40, 0xEC, 0x00}), W({0x40, 0xEC, 0x10}), W({0x40, 0xEC, 0x00}), W({0x30, 0xED, 0}),
          W({0x40, 0xEC, 0x01}), W({0x40, 0xEC, 0x11}), W({0x40, 0xEC, 0x01}), W({0x30, 0xED, 0})}},
        {"VerifyFuses", [](TKVR562Device &d) { uint8_t a, b; return d.VerifyFuses(a, b); },
         {W({0x40, 0xEC, 0x00}), W({0x40, 0xEC, 0x80}), W({0x40, 0xEC, 0x90}), W({0x40, 0xEC, 0x00}), W({0x30, 0xED, 0}),
          W({0x40, 0xEC, 0x01}), W({0x40, 0xEC, 0x81}), W({0x40, 0xEC, 0x91}), W({0x40, 0xEC, 0x01}), W({0x30, 0xED, 0})}},
        {"WriteFuses", [](TKVR562Device &d) { return d.WriteFuses(0xA1, 0xB2, 0x11, 0x22, 0x33, 0x44); }, writeFuses},
        {"ReadPRAM", [](TKVR562Device &d) { int32_t v; return d.ReadPRAM(0x0845, v); },
         {W({0x40, 0xCF, 1}), W({0x40, 0xCE, 0x45}), W({0x40, 0xCF, 0x11}), W({0x30, 0xCC, 0}), W({0x30, 0xCD, 0})}},
        {"WritePRAM", [](TKVR562Device &d) { return d.WritePRAM(0x0845, 0xBEEF); },
         {W({0x40, 0xCF, 1}), W({0x40, 0xCE, 0x45}), W({0x40, 0xCF, 0x11}), W({0x40, 0xCC, 0xEF}),
          W({0x40, 0xCD, 0xBE}), W({0x40, 0xCF, 0x15}), W({0x40, 0xCF, 0x11})}},
        {"WritePRAM, high address with bit 2 set", [](TKVR562Device &d) { return d.WritePRAM(0x0A45, 0x0102); },
         {W({0x40, 0xCF, 1}), W({0x40, 0xCE, 0x45}), W({0x40, 0xCF, 0x15}), W({0x40, 0xCC, 0x02}),
          W({0x40, 0xCD, 0x01}), W({0x40, 0xCF, 0x15}), W({0x40, 0xCF, 0x15})}},
        {"FastWritePRAM 20 words", [&words](TKVR562Device &d) { return d.FastWritePRAM(0x0210, 20, words); },
         {W({0xB0, 0x05, 0x10, 20, 0}), block(0, 16), block(16, 4)}},
        {"FastWritePRAM 16 words", [&words](TKVR562Device &d) { return d.FastWritePRAM(0x0000, 16, words); },
         {W({0xB0, 0x01, 0x00, 16, 0}), block(0, 16)}},
        {"FastWritePRAM 300 words", [&words](TKVR562Device &d) { return d.FastWritePRAM(0x1FFF, 300, words); },
         [&] {
             // For 300 words at 0x1FFF, the header's address byte is twice the high byte plus one
             // (0x1F becomes 0x3F, as 0x02 becomes 0x05 above). It is followed by the low byte and
             // then the count, low byte first: 300 = 0x012C. The data follow as 18 full 16-word
             // blocks and a 12-word remainder.
             std::vector<Bytes> e{W({0xB0, 0x3F, 0xFF, 0x2C, 0x01})};
             for (int i = 0; i < 18; ++i)
                 e.push_back(block(i * 16, 16));
             e.push_back(block(288, 12));
             return e;
         }()},
        {"FastWritePRAM no words", [&words](TKVR562Device &d) { return d.FastWritePRAM(0x0100, 0, words); },
         {W({0xB0, 0x03, 0x00, 0, 0})}},
        {"StartStreaming", [](TKVR562Device &d) { return d.StartStreaming(); }, {{0x09, 0}, stream}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig per case keeps each case's written reports separate. Every report written is
        // the full 65 bytes: the report ID plus 64.
        DeviceRig rig;
        EXPECT_EQ(c.op(rig.Device), 0);
        ExpectCommands(rig.Sent(), c.expected);
        for (const Report &w : rig.Tool->Written)
            EXPECT_EQ(w.size(), 65u);
    }
}

TEST(DeviceClasses, SetupSequenceFollowsTheProperties)
{
    struct Case {
        const char *name;
        std::function<void(TKVR562Device &)> configure;
        std::vector<Bytes> expected;
        double selected;
    };
    // Every setup sends the IC type (0x01), voltage (0x07), level-shift voltage (0x06), and comms
    // type plus speed (0x05). Only I2C adds the 0x0F block: I2C type, pull-ups, address, ready
    // pin, stop command and polling. The bytes match the WireByte values; for example, the default
    // SPI gives 3 with csFast 1.
    const std::vector<Case> cases = {
        {"defaults, SPI: no I2C setup", [](TKVR562Device &) {},
         {{0x01, 2, 0, 3}, {0x07, 1, 2}, {0x06, 1, 2}, {0x05, 2, 3, 1}}, 0.0},
        {"main window's stored setup, I2C",
         [](TKVR562Device &d) {
             d.SetDUTVoltage(TKVRDUTVoltage::v3_3V);
             d.SetCommsSpeed(TCommsSpeed::csMedium);
             d.SetCommsType(TKVR562CommsType::c562_I2C);
             d.SetI2CType(TI2CType::RDY_ActiveLow);
             d.SetI2CPullUpResistors(TPullUpResistors::prNotConnected);
             d.SetI2CAddress(QStringLiteral("44"));
         },
         {{0x01, 2, 0, 3}, {0x07, 1, 1}, {0x06, 1, 2}, {0x05, 2, 4, 2}, {0x0F, 6, 3, 1, 0x44, 3, 2, 1}}, 0.0},
        {"every I2C option changed",
         [](TKVR562Device &d) {
             d.SetLSVoltage(TVoltageFollow::vfVDD);
             d.SetCommsSpeed(TCommsSpeed::csSlow);
             d.SetCommsType(TKVR562CommsType::c562_I2C);
             d.SetI2CType(TI2CType::SDA_Sync);
             d.SetI2CReadyPin(TReadyPin::rpPin6);
             d.SetI2CStopCommand(TI2CStopCommand::scNoStop);
             d.SetI2CPolling(TI2CPolling::ipPollingByAddress);
         },
         {{0x01, 2, 0, 3}, {0x07, 1, 2}, {0x06, 1, 1}, {0x05, 2, 4, 3}, {0x0F, 6, 4, 2, 0x20, 1, 1, 2}}, 0.0},
        {"adjustable 2.0 V",
         [](TKVR562Device &d) {
             // The two setters work in either order. A value of 2.0 sends 85 and reports 1.99,
             // while 6.0 is clamped to 5.5 and sends 235.
             d.SetAdjustableDUTVoltage(2.0);
             d.SetDUTVoltage(TKVRDUTVoltage::vAdjustable);
         },
         {{0x01, 2, 0, 3}, {0x07, 1, 85}, {0x06, 1, 2}, {0x05, 2, 3, 1}}, 1.99},
        {"adjustable above the limit",
         [](TKVR562Device &d) {
             d.SetDUTVoltage(TKVRDUTVoltage::vAdjustable);
             d.SetAdjustableDUTVoltage(6.0);
         },
         {{0x01, 2, 0, 3}, {0x07, 1, 235}, {0x06, 1, 2}, {0x05, 2, 3, 1}}, 5.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRig rig;
        c.configure(rig.Device);
        double selected = -1;
        EXPECT_EQ(rig.Device.SetupCT(selected), 0);
        EXPECT_NEAR(selected, c.selected, 1e-9);
        ExpectCommands(rig.Sent(), c.expected);
        EXPECT_EQ(rig.Device.Res(), 0);
    }
}

TEST(DeviceClasses, SetupStopsAtTheFirstFailure)
{
    struct Case {
        uint8_t failingCode;
        size_t commandsSent;
        bool adjustable;
        double selectedAfter;
    };
    // The failing command is always the last one sent. selected stays -1 when the IC-type command
    // fails, reads 0 when the voltage command fails, and holds the adjustable 1.99 only after the
    // voltage command has succeeded.
    const Case cases[] = {
        {0x01, 1, true, -1.0}, // the IC type: the selected voltage is left alone
        {0x07, 2, true, 0.0},  // the voltage: nothing selected
        {0x06, 3, false, 0.0},
        {0x05, 4, true, 1.99},
        {0x0F, 5, false, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failingCode);
        DeviceRig rig;
        rig.Device.SetCommsType(TKVR562CommsType::c562_I2C);
        if (c.adjustable) {
            rig.Device.SetAdjustableDUTVoltage(2.0);
            rig.Device.SetDUTVoltage(TKVRDUTVoltage::vAdjustable);
        }
        // The failing command code goes in the high byte, for example 0x0701 for the voltage, so
        // the returned code shows which step failed.
        const uint16_t code = static_cast<uint16_t>(c.failingCode << 8 | 1);
        rig.FailWhen = [&](const Bytes &s) -> std::optional<uint16_t> {
            if (s[0] == c.failingCode)
                return code;
            return std::nullopt;
        };
        double selected = -1;
        EXPECT_EQ(rig.Device.SetupCT(selected), code);
        EXPECT_EQ(rig.Device.Res(), code);
        EXPECT_EQ(rig.Sent().size(), c.commandsSent);
        EXPECT_NEAR(selected, c.selectedAfter, 1e-9);
    }
}

TEST(DeviceClasses, ValuesReadBackAndFailuresLeaveThemZero)
{
    DeviceRig rig;
    uint8_t byte = 0;
    uint16_t word = 0;
    int32_t pram = 0;
    // ReadReg returns the byte the model puts in place of the written 0, here Regs[0xED] = 0x5C.
    EXPECT_EQ(rig.Device.ReadReg(0xED, byte), 0);
    EXPECT_EQ(byte, 0x5C);
    EXPECT_EQ(rig.Device.I2CRead(0x0010, byte), 0);
    EXPECT_EQ(byte, 0x5A);
    // Both version reads give 0x0731: one from the 0x01 command's two bytes, the other from
    // registers 0xB6 (high) and 0xB7 (low).
    EXPECT_EQ(rig.Device.GetVersionMM(word), 0);
    EXPECT_EQ(word, 0x0731);
    word = 0;
    EXPECT_EQ(rig.Device.GetVersion(word), 0);
    EXPECT_EQ(word, 0x0731);
    EXPECT_EQ(rig.Device.ReadPRAM(0x0100, pram), 0);
    EXPECT_EQ(pram, 0xBEEF);
    uint8_t bank0 = 0, bank1 = 0;
    EXPECT_EQ(rig.Device.ReadFuses(bank0, bank1), 0);
    EXPECT_EQ(bank0, 0x5C);
    EXPECT_EQ(bank1, 0x5C);

    // From here every command fails with 0x0B03. ReadReg, I2CRead, ReadPRAM and GetVersion clear
    // their output, but GetVersionMM leaves its output as it was.
    rig.FailWhen = [](const Bytes &) { return std::optional<uint16_t>(0x0B03); };
    EXPECT_EQ(rig.Device.ReadReg(0xED, byte), 0x0B03);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(rig.Device.I2CRead(0x0010, byte), 0x0B03);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(rig.Device.ReadPRAM(0x0100, pram), 0x0B03);
    EXPECT_EQ(pram, 0);
    word = 0x1234;
    EXPECT_EQ(rig.Device.GetVersionMM(word), 0x0B03);
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(rig.Device.GetVersion(word), 0x0B03);
    EXPECT_EQ(word, 0);
}

TEST(DeviceClasses, MultiStepOperationsStopAtTheFirstFailure)
{
    // Fail the n-th report that matches; everything after it stays unsent.
    auto failNth = [](DeviceRig &rig, std::function<bool(const Bytes &)> match, int n) {
        // The counter lives in a shared_ptr because std::function copies the lambda, and every
        // copy must count the same matches.
        auto seen = std::make_shared<int>(0);
        rig.FailWhen = [match, n, seen](const Bytes &s) -> std::optional<uint16_t> {
            if (match(s) && ++*seen == n)
                return uint16_t{0x0B02};
            return std::nullopt;
        };
    };
    {
        SCOPED_TRACE("fuse bank 1 read fails: bank 0 set, bank 1 untouched");
        DeviceRig rig;
        // The second 0x30 read, bank 1's, is the last of VerifyFuses' ten commands, and bank 0 has
        // already been set to 0x5C.
        failNth(rig, [](const Bytes &s) { return s[0] == 0x0B && s[2] == 0x30; }, 2);
        uint8_t bank0 = 0, bank1 = 0x77;
        EXPECT_EQ(rig.Device.VerifyFuses(bank0, bank1), 0x0B02);
        EXPECT_EQ(bank0, 0x5C);
        EXPECT_EQ(bank1, 0x77);
        EXPECT_EQ(rig.Sent().size(), 10u);
    }
    {
        SCOPED_TRACE("second burn pulse fails");
        DeviceRig rig;
        // The second burn is the fifth command (bank select, 0x28, burn, 0xA8, burn), so five are
        // sent.
        failNth(rig, [](const Bytes &s) { return s[0] == 0x0E; }, 2);
        EXPECT_EQ(rig.Device.WriteFuses(1, 2, 3, 4, 5, 6), 0x0B02);
        EXPECT_EQ(rig.Sent().size(), 5u);
    }
    {
        SCOPED_TRACE("second program-RAM block fails");
        DeviceRig rig;
        TWordArray words{};
        // Full 16-word blocks have count 32. The second one fails after the header and first
        // block, so the final 8-word block is never sent.
        failNth(rig, [](const Bytes &s) { return s[0] == 0x0B && s[1] == 32; }, 2);
        EXPECT_EQ(rig.Device.FastWritePRAM(0, 40, words), 0x0B02);
        EXPECT_EQ(rig.Sent().size(), 3u);
    }
    {
        SCOPED_TRACE("power-on stops before the second IO write");
        DeviceRig rig;
        // Failing 0x02, the second of three commands, leaves the closing 0x11 unsent.
        failNth(rig, [](const Bytes &s) { return s[0] == 0x02; }, 1);
        EXPECT_EQ(rig.Device.PowerOn(), 0x0B02);
        EXPECT_EQ(rig.Sent().size(), 2u);
    }
    {
        SCOPED_TRACE("program-RAM write stops at the failing register");
        DeviceRig rig;
        // In a register write s[2] is 0x40 and s[3] the register, so the 0xCC write is the fourth
        // command.
        failNth(rig, [](const Bytes &s) { return s[0] == 0x0B && s[3] == 0xCC; }, 1);
        EXPECT_EQ(rig.Device.WritePRAM(0x0100, 0x1234), 0x0B02);
        EXPECT_EQ(rig.Sent().size(), 4u);
    }
}

TEST(DeviceClasses, TestModeEntry)
{
    {
        SCOPED_TRACE("power already on counts as success; the chip gets time to settle");
        DeviceRig rig;
        // The code 0x0203 on 0x02 is taken as power already on. Power-on stops there with its last
        // 0x11 unsent, yet EnterTestMode goes on and waits at least 500 ms of fake time.
        rig.FailWhen = [](const Bytes &s) -> std::optional<uint16_t> {
            if (s[0] == 0x02)
                return uint16_t{0x0203};
            return std::nullopt;
        };
        EXPECT_EQ(rig.Device.EnterTestMode(), 0);
        EXPECT_GE(rig.Clock.SleptMs(), 500u);
        ExpectCommands(rig.Sent(), {PowerOnSequence[0], PowerOnSequence[1], W({0x00, 0xC4, 0x01, 0xFE}), {0x0A, 1, 1}});
    }
    {
        SCOPED_TRACE("wrong answer");
        DeviceRig rig;
        rig.TestModeByte = 0x00;
        EXPECT_EQ(rig.Device.EnterTestMode(), 4);
    }
    {
        SCOPED_TRACE("other power failures end it");
        DeviceRig rig;
        rig.FailWhen = [](const Bytes &s) -> std::optional<uint16_t> {
            if (s[0] == 0x11)
                return uint16_t{0x1101};
            return std::nullopt;
        };
        // A failure on the first 0x11 is returned unchanged, and nothing more is sent.
        EXPECT_EQ(rig.Device.EnterTestMode(), 0x1101);
        EXPECT_EQ(rig.Sent().size(), 1u);
    }
}

TEST(DeviceClasses, ProgramRAMCountOutsideTheImageIsRefused)
{
    DeviceRig rig;
    TWordArray words{};
    EXPECT_EQ(rig.Device.FastWritePRAM(0, -1, words), 0x00FE);
    EXPECT_EQ(rig.Device.FastWritePRAM(0, WordArraySize + 1, words), 0x00FE);
    EXPECT_TRUE(rig.Sent().empty());
}

TEST(DeviceClasses, KVR562Properties)
{
    TKVR562Device d;
    EXPECT_EQ(d.Version(), "2.1.2.265");
    EXPECT_EQ(d.DUTVoltage(), TKVRDUTVoltage::v5V);
    EXPECT_EQ(d.AdjustableDUTVoltage(), 5.0);
    EXPECT_EQ(d.CommsType(), TKVR562CommsType::c562_SPI);
    EXPECT_EQ(d.I2CAddress(), "20");
    d.SetAdjustableDUTVoltage(6.0);
    // The adjustable voltage is clamped at 5.5, and values inside the range are kept.
    EXPECT_EQ(d.AdjustableDUTVoltage(), 5.5);
    d.SetAdjustableDUTVoltage(3.3);
    EXPECT_EQ(d.AdjustableDUTVoltage(), 3.3);

    struct Case { const char *text; const char *stored; };
    // The address is parsed as bare hex and stored as two uppercase digits capped at 7F. Text that
    // does not parse, including a 0x prefix and the empty string, stores 00.
    const Case cases[] = {
        {"44", "44"}, {"7f", "7F"}, {"a", "0A"}, {"80", "7F"}, {"FF", "7F"},
        {"FFFFFFFF", "7F"}, {"zz", "00"}, {"", "00"}, {"0x20", "00"},
    };
    for (const Case &c : cases) {
        d.SetI2CAddress(QString::fromLatin1(c.text));
        EXPECT_EQ(d.I2CAddress(), QString::fromLatin1(c.stored)) << c.text;
    }
}

TEST(DeviceClasses, WithoutAToolNothingIsSent)
{
    TKVR562Device d;
    uint8_t v = 9;
    // With no HID tool set, every operation returns 2 without sending, and ReadReg still zeroes
    // its output.
    EXPECT_EQ(d.SetupCT(), 2);
    EXPECT_EQ(d.ReadReg(0x10, v), 2);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(d.PowerOn(), 2);
    EXPECT_EQ(d.StartStreaming(), 2);
}

TEST(DeviceClasses, StreamingEventsReachTheDeviceClass)
{
    DeviceRig rig;
    std::vector<uint16_t> sizes;
    std::vector<uint8_t> missed;
    rig.Device.OnStreaming = [&](uint16_t size, uint8_t, const uint8_t *) { sizes.push_back(size); };
    rig.Device.OnStreamingDataMissed = [&](uint8_t id) { missed.push_back(id); };
    ASSERT_EQ(rig.Device.StartStreaming(), 0);
    // The version reply gave tool ID 1.
    ASSERT_EQ(rig.List->StreamingCounter().DevID, QStringList{"1"});
    // A 65-byte stream report for tool 1 with a length of 32 is one whole packet with counter 0,
    // and it reaches the device class as a 64-byte event.
    Report r(65, 0);
    r[1] = 0x1F;
    r[3] = 32;
    rig.Hid->Deliver(rig.Tool, r);
    // Counter 5, where 1 was expected, is reported missed for tool 1 but still delivered, leaving
    // 6 expected.
    r[2] = 5;
    rig.Hid->Deliver(rig.Tool, r);
    EXPECT_EQ(sizes, (std::vector<uint16_t>{64, 64}));
    EXPECT_EQ(missed, std::vector<uint8_t>{1});

    // A second device class takes the events over; the first hears nothing more.
    TKVR562Device other;
    int heard = 0;
    other.OnStreaming = [&](uint16_t, uint8_t, const uint8_t *) { ++heard; };
    other.SetHIDTool(rig.HidTool.get());
    // Counter 6 is the expected one, so exactly one event reaches the new class.
    r[2] = 6;
    rig.Hid->Deliver(rig.Tool, r);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(sizes.size(), 2u);
}

} // namespace
