// The OTP page's "Read Address" and "Write Address" through the Settings window on the
// main window's host, the real link and streaming controller, and a simulated chip whose
// burnt fuse bits stay burnt.

#include "SettingsSimRig.h"

#include "settings/OtpAddressBinding.h"
#include "settings/OtpPage.h"

#include <QComboBox>
#include <QPushButton>

using namespace SettingsSim;

namespace {

const QString kWarning =
    QStringLiteral("Changing the I2C address in OTP Setup is permanent. Are you sure you want to proceed?");

// Streaming, with the OTP page's buttons switched by the controller as the main window
// switches them.
struct OtpRig : SettingsSimRig {
    explicit OtpRig(uint8_t factoryBank0 = 0x00)
    {
        Chip().SetFactoryFuse(0, factoryBank0);
        TOtpPage *page = Form->OtpPage;
        Controller->OnControl = [page](TStreamControl control, bool on) {
            if (control == TStreamControl::scWriteAddress)
                page->WriteAddressButton->setEnabled(on);
            if (control == TStreamControl::scReadAddress)
                page->ReadAddressButton->setEnabled(on);
        };
        // Lets a test fail every command with one code.
        auto forward = Sim->Device().OnOutputReport;
        Sim->Device().OnOutputReport = [this, forward](const uint8_t *report, int length) {
            if (FailCommand && report[2] == *FailCommand)
                Tool().FailNextCommand(FailCode);
            // What the buttons show while the tool works.
            if (report[2] == 0x04)
                WriteCaptionAtWork = Page().WriteAddressButton->text();
            if (report[2] == 0x0B && report[4] == 0xF0) {
                ReadCaptionAtWork = Page().ReadAddressButton->text();
                ReadEnabledAtWork = Page().ReadAddressButton->isEnabled();
            }
            forward(report, length);
        };
        StartStreaming();
    }

    TOtpPage &Page() { return *Form->OtpPage; }
    void Choose(const QString &item) { Page().NewAddressCombo->setCurrentIndex(Page().NewAddressCombo->findText(item)); }
    void Write(TPromptAnswer answer = TPromptAnswer::Ok)
    {
        Prompts.QueueAnswer(answer);
        Page().WriteAddressButton->click();
        Pump();
    }
    void Read()
    {
        Page().ReadAddressButton->click();
        Pump();
    }
    std::array<uint8_t, 4> Banks()
    {
        return {Chip().FuseBank(0), Chip().FuseBank(1), Chip().FuseBank(2), Chip().FuseBank(3)};
    }
    int CountWrites(const Bytes &bytes) const { return int(std::count(Writes.begin(), Writes.end(), bytes)); }
    int CountCommands(uint8_t code) const
    {
        return int(std::count_if(Commands.begin(), Commands.end(), [code](const Bytes &c) { return c[0] == code; }));
    }
    std::vector<Line> Errors() const
    {
        std::vector<Line> out;
        std::copy_if(Messages.begin(), Messages.end(), std::back_inserter(out), [](const Line &l) { return l.Error; });
        return out;
    }

    std::optional<uint8_t> FailCommand;
    QString WriteCaptionAtWork;
    QString ReadCaptionAtWork;
    bool ReadEnabledAtWork = true;
};

constexpr std::array<uint8_t, 4> kFactoryBanks = {0, 0, 0, SimChip::DefaultTrim};

} // namespace

TEST(OtpWriteAddress, FourCBurnsBankZeroAndTheChipAnswersThereAfterTheNextStart)
{
    OtpRig r;
    r.Choose("4C");
    r.Write();

    ASSERT_EQ(r.Prompts.Records().size(), 1u);
    EXPECT_EQ(r.Prompts.Records()[0].Kind, TPromptKind::Warning);
    EXPECT_EQ(r.Prompts.Records()[0].Buttons, TPromptButtons::OkCancel);
    EXPECT_EQ(r.Prompts.Records()[0].Text, kWarning);
    EXPECT_EQ(r.Prompts.Records()[0].Default, TPromptDefault::Refuse) << "Return must not burn fuses";
    EXPECT_EQ(r.Banks(), (std::array<uint8_t, 4>{0x08, 0, 0, SimChip::DefaultTrim}));
    EXPECT_TRUE(r.HasMessage({"OTP Write Successful", false}));
    EXPECT_TRUE(r.Errors().empty()) << r.Errors().front().Text.toStdString();
    EXPECT_EQ(r.WriteCaptionAtWork, "Writing...");
    EXPECT_EQ(r.Page().WriteAddressButton->text(), "Write Address");
    // The session was stopped for it and stays stopped, the chip switched off.
    EXPECT_FALSE(r.Controller->FIsStreaming);
    EXPECT_EQ(r.Controller->StartCaption(), "Start");
    EXPECT_FALSE(r.Tool().IsPowerOn());
    EXPECT_FALSE(r.Page().WriteAddressButton->isEnabled());

    r.Clear();
    r.Controller->StartButtonClick();  // Start
    r.Pump();
    EXPECT_TRUE(r.Controller->FIsStreaming);
    EXPECT_TRUE(r.HasMessage({"Device Address : 4CH", false}));
    r.Read();
    EXPECT_EQ(r.Page().CurrentAddressLabel->text(), "4C");
}

// One address write on a fresh chip, command by command from the tool set-up for
// burning to the last margin read: code, parameter count, parameters.
TEST(OtpWriteAddress, CommandBytesOfOneWrite)
{
    OtpRig r;
    r.Choose("4C");
    r.Write();

    std::vector<Bytes> expected = {
        {0x01, 2, 0x00, 0x04},                          // IC type it525
        {0x05, 2, 0x04, 0x01},                          // I2C, fast
        {0x07, 2, 0x80, 0x00},                          // chip supply 3.3 V
        {0x0F, 6, 0x01, 0x02, 0x44, 0x03, 0x01, 0x02},  // no RDY, pull-ups, 44, pin 10, no stop, polling
        {0x03, 0},                                      // power off
        {0x04, 8, 0, 43, 0, 0, 0, 0, 0, 0},             // start-up pulse into test mode
        {0x12, 1, 0x0F},                                // test-mode marker
        {0x0B, 2, 0x2B, 0x08},                          // bank 0 := 08
        {0x0B, 2, 0x0A, 0x48},
        {0x0B, 2, 0x0A, 0x68},
        {0x0E, 4, 13, 55, 3, 2},                        // burn pulse
        {0x0B, 2, 0x0A, 0x00},
    };
    for (uint8_t i = 0; i < 4; ++i) {  // normal read of each bank
        const std::vector<Bytes> read = {{0x0B, 2, 0x0A, i}, {0x0B, 2, 0x0A, uint8_t(i + 0x10)}, {0x0B, 1, 0x0B},
                                         {0x0A, 1, 0x01},    {0x0B, 2, 0x0A, 0x00}};
        expected.insert(expected.end(), read.begin(), read.end());
    }
    for (uint8_t b = 0; b < 4; ++b) {  // margin read at 2.35 V
        const std::vector<Bytes> margin = {
            {0x0B, 3, 0x0E, 0x06, 0x07}, {0x0B, 1, 0xE1}, {0x0B, 2, 0x0A, b},   {0x07, 2, 0x5B, 0x21},
            {0x0B, 2, 0x0A, uint8_t(b + 0xD0)}, {0x0B, 1, 0x0B}, {0x0A, 1, 0x01}, {0x07, 2, 0x00, 0x01},
            {0x0B, 2, 0x0A, 0x00}};
        expected.insert(expected.end(), margin.begin(), margin.end());
    }

    const auto first = std::find_if(r.Commands.begin(), r.Commands.end(), [](const Bytes &c) { return c[0] == 0x01; });
    ASSERT_NE(first, r.Commands.end());
    const auto from = size_t(first - r.Commands.begin());
    ASSERT_GE(r.Commands.size(), from + expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(r.Commands[from + i], expected[i]) << "command " << i;
    // Then the tool is set up for the chip again and the chip switched off.
    const std::vector<Bytes> tail(r.Commands.begin() + long(from + expected.size()), r.Commands.end());
    ASSERT_FALSE(tail.empty());
    EXPECT_EQ(tail.front(), (Bytes{0x01, 2, 0x00, 0x03}));
    EXPECT_EQ(tail.back(), (Bytes{0x03, 0}));
}

TEST(OtpWriteAddress, MarginMismatchFailsAllFourAttemptsAndBurnsOnlyBankZero)
{
    OtpRig r;
    r.Chip().SetMarginReadFault(2, 0x10);
    r.Choose("4C");
    r.Write();

    EXPECT_EQ(r.Errors(), (std::vector<Line>{{"OTP Write Error", true}}));
    EXPECT_FALSE(r.HasMessage({"OTP Write Successful", false}));
    EXPECT_EQ(r.Banks(), (std::array<uint8_t, 4>{0x08, 0, 0, SimChip::DefaultTrim}));
    EXPECT_EQ(r.CountCommands(0x0E), 4) << "four burn pulses, no fifth";
    EXPECT_EQ(r.Chip().FuseBurnPulses(), 4);
    EXPECT_EQ(r.CountWrites({0x0A, 0x48}), 4) << "each armed bank 0";
    for (uint8_t other = 0x49; other <= 0x4B; ++other)
        EXPECT_EQ(r.CountWrites({0x0A, other}), 0);
    EXPECT_EQ(r.Page().WriteAddressButton->text(), "Write Address");
    EXPECT_FALSE(r.Tool().IsPowerOn());
}

TEST(OtpWriteAddress, WeakBitsVerifyAtTheSecondAttempt)
{
    OtpRig r;
    r.Chip().SetWeakFuseBits(0, 0x08);
    r.Choose("4C");
    r.Write();
    EXPECT_TRUE(r.HasMessage({"OTP Write Successful", false}));
    EXPECT_EQ(r.CountCommands(0x0E), 2);
}

// A write that fails before the pulse leaves the data-in register (or the arming) in
// doubt: that attempt fires no pulse, still ends with [0A, 00], and the next attempt burns.
TEST(OtpWriteAddress, NoPulseAfterAFailedWriteOfItsAttempt)
{
    struct Case {
        const char *name;
        Bytes failing;
        std::optional<uint8_t> garbled;  // what the chip takes instead, if anything
    };
    const Case cases[] = {
        {"data in, garbled on the bus to FF", {0x2B, 0x08}, uint8_t{0xFF}},
        {"data in, lost", {0x2B, 0x08}, std::nullopt},
        {"arm", {0x0A, 0x48}, std::nullopt},
        {"fire", {0x0A, 0x68}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OtpRig r;
        r.Tool().FailNextWrite(c.failing, r.FailCode, c.garbled);
        r.Choose("4C");
        r.Write();

        EXPECT_EQ(r.Chip().FuseBurnPulses(), 1) << "only the second attempt's pulse";
        EXPECT_EQ(r.Banks(), (std::array<uint8_t, 4>{0x08, 0, 0, SimChip::DefaultTrim}));
        EXPECT_TRUE(r.HasMessage({"OTP Write Successful", false}));
        EXPECT_EQ(r.Errors(), (std::vector<Line>{{"Device not ready (Timeout)", true}, {"Write Error in Bank0", true}}));
        // The failed attempt: its remaining writes, no pulse, and the end of the operation.
        const Bytes failed = {0x0B, uint8_t(c.failing.size())};
        auto at = std::find_if(r.Commands.begin(), r.Commands.end(), [&](const Bytes &cmd) {
            return Bytes(cmd.begin(), cmd.begin() + std::min<long>(2, long(cmd.size()))) == failed
                   && Bytes(cmd.begin() + 2, cmd.end()) == c.failing;
        });
        ASSERT_NE(at, r.Commands.end());
        const auto end = std::find(at, r.Commands.end(), Bytes{0x0B, 2, 0x0A, 0x00});
        ASSERT_NE(end, r.Commands.end());
        EXPECT_EQ(std::count_if(at, end, [](const Bytes &cmd) { return cmd[0] == 0x0E; }), 0);
    }
}

// Bits burnt outside the new address cannot be cleared, and more pulses could only add
// to them: the first normal read that shows them ends the write.
TEST(OtpWriteAddress, BitsOutsideTheAddressStopTheAttempts)
{
    struct Case {
        uint8_t factoryBank0;  // bits the address ignores, burnt before
        const char *line;
    };
    const Case cases[] = {
        {0x04, "Fuse bank 0 reads 0CH, wanted 08H: bit 2 burnt that should not be; no further attempts made."},
        {0x30, "Fuse bank 0 reads 38H, wanted 08H: bits 4, 5 burnt that should not be; no further attempts made."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        OtpRig r(c.factoryBank0);
        r.Choose("4C");
        r.Write();
        EXPECT_EQ(r.Chip().FuseBurnPulses(), 1);
        EXPECT_EQ(r.Errors(), (std::vector<Line>{{"OTP Write Error", true}, {c.line, true}}));
        EXPECT_FALSE(r.HasMessage({"OTP Write Successful", false}));
        EXPECT_EQ(r.Page().WriteAddressButton->text(), "Write Address");
        EXPECT_FALSE(r.Tool().IsPowerOn());
    }
}

// Cases where nothing may be burnt and the chip keeps streaming.
TEST(OtpWriteAddress, NothingIsBurntWithoutAnAddressToWriteOrWhenCancelled)
{
    struct Case {
        const char *name;
        uint8_t factoryBank0;
        const char *choice;  // nullptr: none chosen
        TPromptAnswer answer;
        bool asked;
        std::vector<Line> errors;
    };
    const Case cases[] = {
        {"cancel at the warning", 0x00, "4C", TPromptAnswer::Cancel, true, {}},
        {"no address chosen", 0x00, nullptr, TPromptAnswer::Ok, false, {{"Please select a new I2C address.", true}}},
        {"address that needs a burnt bit cleared", 0x02, "45", TPromptAnswer::Ok, false,
         {{"I2C address 45H cannot be written: the chip's fuses already hold 46H and burnt bits cannot be cleared.",
           true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OtpRig r(c.factoryBank0);
        const auto banks = r.Banks();
        if (c.choice)
            r.Choose(c.choice);
        r.Write(c.answer);
        EXPECT_EQ(r.Prompts.Records().size(), c.asked ? 1u : 0u);
        EXPECT_TRUE(r.Commands.empty()) << "nothing sent";
        EXPECT_EQ(r.Errors(), c.errors);
        EXPECT_EQ(r.Banks(), banks);
        EXPECT_EQ(r.Page().WriteAddressButton->text(), "Write Address");
        EXPECT_TRUE(r.Controller->FIsStreaming);
        EXPECT_TRUE(r.Tool().IsLongStreaming());
    }
}

TEST(OtpWriteAddress, NoBurnUnlessTheChipReportsTestMode)
{
    struct Case {
        const char *name;
        std::optional<uint8_t> failCommand;  // answered with an error
        std::optional<uint8_t> failRead;     // I2C read from this register fails
    };
    const Case cases[] = {
        {"start-up pulse refused", uint8_t{0x04}, std::nullopt},
        {"marker not read", std::nullopt, uint8_t{0x0F}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OtpRig r;
        r.FailCommand = c.failCommand;
        r.FailReadFrom = c.failRead;
        r.Choose("4C");
        r.Write();
        EXPECT_EQ(r.Banks(), kFactoryBanks);
        EXPECT_EQ(r.CountCommands(0x0E), 0);
        EXPECT_EQ(r.CountWrites({0x2B, 0x08}), 0);
        EXPECT_TRUE(r.HasMessage({"TM could not be entered", true}));
        EXPECT_FALSE(r.HasMessage({"OTP Write Successful", false}));
        EXPECT_EQ(r.Page().WriteAddressButton->text(), "Write Address");
    }
}

TEST(OtpWriteAddress, FailedToolSetUpBurnsNothing)
{
    OtpRig r;
    r.FailCommand = 0x0F;  // the I2C set-up for burning
    r.Choose("4C");
    r.Write();
    EXPECT_EQ(r.Banks(), kFactoryBanks);
    EXPECT_EQ(r.CountCommands(0x04), 0) << "no test mode either";
    EXPECT_FALSE(r.Errors().empty());
}

// The address comes from bank 0's bits 0, 1 and 3; the others are ignored.
TEST(OtpReadAddress, AddressFromTheLatchedBankZero)
{
    struct Case {
        uint8_t bank0;
        const char *shown;
    };
    for (const Case c : {Case{0xF4, "44"}, Case{0x02, "46"}, Case{0xFB, "4F"}}) {
        SCOPED_TRACE(c.shown);
        OtpRig r(c.bank0);
        r.Read();
        EXPECT_EQ(r.ReadCaptionAtWork, "Reading...");
        EXPECT_FALSE(r.ReadEnabledAtWork);
        EXPECT_EQ(r.Page().CurrentAddressLabel->text(), c.shown);
        EXPECT_EQ(r.Kvr.I2CAddress(), c.shown);
        EXPECT_EQ(r.Page().ReadAddressButton->text(), "Read Address");
        EXPECT_TRUE(r.Page().ReadAddressButton->isEnabled());
    }
}

TEST(OtpReadAddress, StreamingStopsAndRestartsWhilePausedStaysStopped)
{
    OtpRig r;
    r.Read();
    EXPECT_EQ(r.CountCommands(0x0D), 1);
    EXPECT_EQ(r.CountCommands(0x15), 1);
    EXPECT_TRUE(r.Tool().IsLongStreaming());
    EXPECT_TRUE(r.Controller->Requests.FStreamingRestart);

    r.Controller->PauseButtonClick();
    r.Pump();
    r.Clear();
    r.Read();
    EXPECT_EQ(r.Page().CurrentAddressLabel->text(), "44");
    EXPECT_EQ(r.CountCommands(0x0D), 0);
    EXPECT_EQ(r.CountCommands(0x15), 0);
    EXPECT_FALSE(r.Tool().IsStreaming());
}

TEST(OtpReadAddress, FailedReadIsReportedAndTheStreamRunsOn)
{
    OtpRig r;
    r.FailWriteTo = 0xF0;
    r.Read();
    EXPECT_EQ(r.Errors(), (std::vector<Line>{{"Device not ready (Timeout)", true}}));
    EXPECT_EQ(r.Page().CurrentAddressLabel->text(), "-");
    EXPECT_EQ(r.Page().ReadAddressButton->text(), "Read Address");
    EXPECT_TRUE(r.Page().ReadAddressButton->isEnabled());
    EXPECT_TRUE(r.Tool().IsLongStreaming());
}
