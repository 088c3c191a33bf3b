// The Start sequence byte by byte, the address search, failures at each step, event
// mode, the chip version and the result reporting.

#include "ControlRig.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace {

// ASSERT_EQ in this void helper returns only from the helper. On a count mismatch the byte
// comparisons are skipped, but the calling test carries on.
void ExpectCommands(const std::vector<Bytes> &got, const std::vector<Bytes> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(SameCommand(got[i], want[i])) << "command #" << i;
}

// head is taken by value and gets the first n list bytes appended, which builds the expected 0x15
// stream-start command.
Bytes Concat(Bytes head, const TTvxByteArray &list, int n)
{
    head.insert(head.end(), list.begin(), list.begin() + n);
    return head;
}

// Each of these has count 0 and no parameters.
const Bytes StopStream1{0x09, 0}, StopStream2{0x0D, 0}, PowerOffDUT{0x03, 0};
// The address 0x44 sits at body index 4. This is the byte ChipTool stores as ConfiguredAddress and
// the byte ProbedAddresses collects.
const Bytes ConfigAt44{0x0F, 6, 3, 1, 0x44, 3, 2, 1};

} // namespace

TEST(StartSequence, SendsTheCommandsInOrderAndEndsStreaming)
{
    ControlRig r;
    r.SelectTools();
    // Drops what the selection sent, so the record starts at the Start click.
    r.Chip().Commands.clear();
    r.Controller->StartButtonClick();

    // In the 0x1A event-mode command the last byte is the streaming flag, and the two bytes before
    // it are the polling period in big-endian order, 0 and 60 for "60" (see the EventMode table).
    // The two pairs before those change with the comms speed.
    ExpectCommands(r.Chip().Commands,
                   {
                       StopStream1, StopStream2, PowerOffDUT,               // old stream off, chip off
                       {0x13, 1, 0}, {0x13, 1, 1}, {0x1A, 1, 0},            // stop bit off/restore, event mode off
                       {0x01, 2, 0, 3}, {0x07, 1, 1}, {0x06, 1, 2},         // SetupCT: IC type, 3.3 V, level shifter
                       {0x05, 2, 4, 2}, ConfigAt44,                         //   comms I2C medium, I2C setup
                       {0x05, 2, 9, 1}, {0x1A, 8, 1, 0, 60, 0x03, 0xE8, 0, 60, 0}, // event mode, fast, 60 ms
                       {0x11, 2, 2, 1}, {0x02, 0}, {0x11, 2, 2, 2},         // chip on
                       ConfigAt44, {0x12, 1, 0x00, 2},                      // address search: 0x44 answers
                       {0x12, 1, 0x00, 3},                                  // version
                       {0x12, 1, 0xD0, 1}, {0x0B, 2, 0xD0, 0x29},          // comms in ATI: 0x21 | 0x08
                       {0x14, 2, 0, 26}, Concat({0x15, 0}, r.List, 26),    // long streaming
                   });

    TStreamingController &c = *r.Controller;
    EXPECT_TRUE(c.FIsStreaming);
    EXPECT_TRUE(c.FPowerOn);
    EXPECT_TRUE(c.FCTSetup);
    EXPECT_FALSE(c.FIsPaused);
    // With no settings file loaded on start, the controller requests a device read instead
    // (compare OptionsShapeTheSetup).
    EXPECT_TRUE(c.Requests.FReadDevice);
    EXPECT_FALSE(c.Requests.FLoadSettings);
    EXPECT_TRUE(r.Rig.List->IsStreaming());
    EXPECT_EQ(r.Rig.List->LongStreamingLength(), 26);
    // The two settling waits, and nothing else, went through the clock.
    EXPECT_EQ(r.Rig.Clock.SleptMs(), 2000u);
    EXPECT_EQ(r.Rig.Clock.SleepCalls(), 2);

    // The address is printed as two uppercase hex digits followed by H. The version uses the
    // chip's Product, Software and Hardware values 90, 12 and 1 in decimal.
    EXPECT_EQ(r.Messages, (std::vector<Line>{Info("Device Address : 44H"), Info("Device Version:"),
                                             Info("(PROD : SW : HW):  90 : 12 : 1"), Info(""),
                                             Info("Device streaming started")}));
    EXPECT_TRUE(r.Warnings.empty());
    EXPECT_EQ(r.VersionLabel, "90 : 12 : 1");
    EXPECT_EQ(r.Faces[TStreamButton::sbStart].Caption, "Stop");
    EXPECT_EQ(r.Faces[TStreamButton::sbStart].Images, (TButtonImages{6, 7, 7}));
    EXPECT_EQ(r.Faces[TStreamButton::sbPower].Caption, "Power Off");
    EXPECT_EQ(c.PauseCaption(), "Pause");
    // Controls is read with operator[], so a control that was never reported reads as false and
    // fails this check.
    for (TStreamControl on : {TStreamControl::scPauseButton, TStreamControl::scCalibrationButton,
                              TStreamControl::scDemoSettingsButton, TStreamControl::scExportHFile,
                              TStreamControl::scSaveSettings, TStreamControl::scWriteAddress,
                              TStreamControl::scReadAddress, TStreamControl::scCalculateTableValues,
                              TStreamControl::scApplyTargetsAndBase, TStreamControl::scBarTimer})
        EXPECT_TRUE(r.Controls[on]) << static_cast<int>(on);
    // Read the same way, a control that was never reported also passes as off.
    for (TStreamControl off : {TStreamControl::scSaveCalibration, TStreamControl::scDemoLabel,
                               TStreamControl::scCalibrationPanel, TStreamControl::scCalibrationProgress})
        EXPECT_FALSE(r.Controls[off]) << static_cast<int>(off);
    EXPECT_EQ(r.LiveResets, 1);
    EXPECT_EQ(r.ListBuilds, 1);
    EXPECT_EQ(r.TrimReads, 1);
    EXPECT_EQ(r.CaptureStops, 1);
    // Software 12 is not among the versions that switch the version 11 controls on.
    EXPECT_EQ(r.V11Controls, false);
    EXPECT_EQ(r.Background, std::vector<bool>{false});
}

TEST(StartSequence, OptionsShapeTheSetup)
{
    // 2.0 V: the step code 85 follows SetupCT and the device keeps the adjustable supply.
    {
        ControlRig r;
        // With 2.0 V, index 10 is still the I2C set-up, and 0x07 with 85 takes index 11, where the
        // default sequence has 0x05.
        r.Options.Voltage2V = true;
        r.SelectTools();
        r.Chip().Commands.clear();
        r.Controller->StartButtonClick();
        const auto &cmds = r.Chip().Commands;
        ASSERT_GT(cmds.size(), 12u);
        EXPECT_TRUE(SameCommand(cmds[10], ConfigAt44));
        EXPECT_TRUE(SameCommand(cmds[11], {0x07, 1, 85}));
        EXPECT_TRUE(r.Controller->FIsStreaming);
        EXPECT_EQ(r.Device.DUTVoltage(), TKVRDUTVoltage::vAdjustable);
        EXPECT_DOUBLE_EQ(r.Device.AdjustableDUTVoltage(), 2.0);
    }
    // Polling: wait-for-ready off, then event mode with the streaming flag set.
    {
        ControlRig r;
        // Polling at slow speed puts 0x30 with 0 at index 11, then speed byte 3. The event-mode
        // command carries the slow timing pairs, the default period 0 and 60, and a streaming flag
        // of 1.
        r.Options.Comms = TCommsChoice::ccPolling;
        r.Options.CommsSpeed = TCommsSpeed::csSlow;
        r.SelectTools();
        r.Chip().Commands.clear();
        r.Controller->StartButtonClick();
        const auto &cmds = r.Chip().Commands;
        EXPECT_TRUE(SameCommand(cmds[11], {0x30, 1, 0}));
        EXPECT_TRUE(SameCommand(cmds[12], {0x05, 2, 9, 3}));
        EXPECT_TRUE(SameCommand(cmds[13], {0x1A, 8, 1, 0x02, 0x58, 0x0F, 0xA0, 0, 60, 1}));
    }
    // Settings file on start: the display waits for it.
    {
        ControlRig r;
        // Loading a settings file on start sets the load and block-display requests instead of the
        // device read, and the only background call passes true.
        r.Options.LoadSettingsOnStartup = true;
        r.Options.LoadDefaultAfterStartup = false;
        r.SelectTools();
        r.Controller->StartButtonClick();
        EXPECT_TRUE(r.Controller->Requests.FLoadSettings);
        EXPECT_TRUE(r.Controller->Requests.FBlockDisplay);
        EXPECT_FALSE(r.Controller->Requests.FReadDevice);
        EXPECT_EQ(r.Background, std::vector<bool>{true});
    }
}

TEST(StartSequence, VersionDecidesTheVersion11Controls)
{
    struct Case {
        uint8_t Software;
        bool V11;
    };
    // Software 11 and 14 switch the version 11 flag and hook on; 12 and 13 leave them off.
    for (const Case &k : {Case{11, true}, Case{12, false}, Case{14, true}, Case{13, false}}) {
        ControlRig r;
        r.Chip().Software = k.Software;
        r.StartStreaming();
        EXPECT_EQ(r.Controller->FKVR731_V11, k.V11) << int(k.Software);
        EXPECT_EQ(r.V11Controls, k.V11) << int(k.Software);
    }
}

// Probes lists each ConfigI2C address that is followed by a read of register 0 with size 2. The
// configured address comes first, then the candidates 44–47 and 4B–4F in order, stopping at the
// first that answers. For example, configured 47 with the chip at 4B probes 47, 44, 45, 46, 47,
// 4B. Configured 44 is not probed twice, while 4D is. An address outside the candidates, such as
// 20, is still probed when configured, and lowercase "4f" is accepted.
TEST(AddressSearch, ProbesTheCandidatesInOrder)
{
    struct Case {
        const char *Configured;
        std::optional<uint8_t> Chip;
        std::vector<uint8_t> Probes;
        bool Found;
    };
    const Case cases[] = {
        {"44", 0x46, {0x44, 0x45, 0x46}, true},
        {"4D", std::nullopt, {0x4D, 0x44, 0x45, 0x46, 0x47, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F}, false},
        {"44", std::nullopt, {0x44, 0x45, 0x46, 0x47, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F}, false},
        {"47", 0x4B, {0x47, 0x44, 0x45, 0x46, 0x47, 0x4B}, true},
        {"20", 0x20, {0x20}, true},
        {"4f", 0x4F, {0x4F}, true},
    };
    for (const Case &k : cases) {
        ControlRig r;
        r.Options.I2CAddressText = k.Configured;
        // nullopt: every read of register 0 gets error 0x1203, so no address answers.
        r.Chip().ChipAddress = k.Chip;
        r.SelectTools();
        r.Controller->StartButtonClick();
        EXPECT_EQ(r.Chip().ProbedAddresses(), k.Probes) << k.Configured;
        EXPECT_EQ(r.Controller->FIsStreaming, k.Found) << k.Configured;
        if (k.Found) {
            // Width 2, zero-padded, uppercased: 0x4F becomes "4F", the same text the device stores
            // as its I2C address.
            const QString hex = QStringLiteral("%1").arg(*k.Chip, 2, 16, QLatin1Char('0')).toUpper();
            EXPECT_TRUE(r.HasMessage(Info("Device Address : " + hex + "H"))) << k.Configured;
            EXPECT_EQ(r.Controller->FDeviceAddress, *k.Chip);
            EXPECT_EQ(r.Device.I2CAddress(), hex);
        } else {
            // A search that finds nothing ends with the one warning.
            EXPECT_EQ(r.Warnings, std::vector<QString>{"Unable to start device streaming!"});
            // A chip that does not answer is the search's result, not a tool error line.
            EXPECT_TRUE(std::none_of(r.Messages.begin(), r.Messages.end(),
                                     [](const Line &l) { return l.Kind == TMessageKind::aError; }));
        }
    }
}

TEST(AddressSearch, TextThatIsNoAddressSearchesFromTheDefault)
{
    // None of these texts is taken as an address. The search starts from 44H and finds the chip at
    // 0x45 on the second probe.
    for (const char *text : {"4G", "", "80", "-1"}) {
        ControlRig r;
        r.Options.I2CAddressText = text;
        r.Chip().ChipAddress = 0x45;
        r.StartStreaming();
        EXPECT_TRUE(r.Controller->FIsStreaming) << text;
        EXPECT_EQ(r.Controller->FDeviceAddress, 0x45) << text;
    }
    ControlRig r;
    r.Options.I2CAddressText = "4G";
    r.SelectTools();
    r.Controller->StartButtonClick();
    // The rejected text and the fallback start are reported before anything else.
    EXPECT_EQ(r.Messages.front(), Err("Invalid I2C address \"4G\": searching from 44H"));
}

// Nth picks which occurrence of a code fails. The second 0x0F is the address search's ConfigI2C,
// because the first belongs to the tool set-up. The third 0x12 is the register 0xD0 read, after
// the address probe and the version read.
TEST(StartSequence, AToolErrorAtAStepAbortsWithItsMessage)
{
    struct Case {
        const char *Step;
        uint8_t Code;
        int Nth;
        uint16_t Error;
    };
    const Case cases[] = {
        {"tool set-up", 0x01, 1, 0x0101},
        {"tool set-up, I2C", 0x0F, 1, 0x0F04},
        {"address search", 0x0F, 2, 0x0F04},
        {"comms in ATI read", 0x12, 3, 0x1203},
        {"comms in ATI write", 0x0B, 1, 0x0B03},
        {"stream length", 0x14, 1, 0x00FE},
        {"stream start", 0x15, 1, 0x0C02},
    };
    for (const Case &k : cases) {
        ControlRig r;
        r.SelectTools();
        // The rule is armed after selection, so occurrences are counted from the Start click.
        // Clearing Commands afterwards does not reset that count.
        r.Chip().FailOn(k.Code, k.Error, k.Nth);
        r.Chip().Commands.clear();
        r.Controller->StartButtonClick();
        const TStreamingController &c = *r.Controller;
        // ToolErrorText gives the expected line for the injected code. The count check below
        // requires that line to be the only error line.
        EXPECT_TRUE(r.HasMessage(Err(ToolErrorText(k.Error)))) << k.Step;
        EXPECT_EQ(std::count_if(r.Messages.begin(), r.Messages.end(),
                                [](const Line &l) { return l.Kind == TMessageKind::aError; }),
                  1)
            << k.Step;
        EXPECT_FALSE(r.HasMessage(Info("Device streaming started"))) << k.Step;
        EXPECT_EQ(r.Warnings, std::vector<QString>{"Unable to start device streaming!"}) << k.Step;
        EXPECT_FALSE(c.FIsStreaming || c.FPowerOn || c.FCTSetup || c.FIsPaused) << k.Step;
        EXPECT_EQ(c.StartCaption(), "Start") << k.Step;
        EXPECT_EQ(c.PowerCaption(), "Power On") << k.Step;
        EXPECT_FALSE(r.Controls[TStreamControl::scBarTimer]) << k.Step;
        EXPECT_FALSE(r.Controls[TStreamControl::scSaveSettings]) << k.Step;
        // The abort stops the stream and switches the chip off.
        const auto codes = r.Chip().Codes();
        ASSERT_GE(codes.size(), 3u);
        EXPECT_EQ((std::vector<uint8_t>(codes.end() - 3, codes.end())), (std::vector<uint8_t>{0x09, 0x0D, 0x03}))
            << k.Step;
        EXPECT_EQ(r.Background.back(), false) << k.Step;
    }
}

TEST(StartSequence, FailuresOutsideTheGuardedStepsDoNotStopIt)
{
    // The version read and the event-mode set-up are reported but the start goes on.
    ControlRig r;
    r.SelectTools();
    // The second 0x12 is the version read, and the second 0x1A is the event-mode set-up (the first
    // turns event mode off during cleanup). Their errors print as lines, but no warning follows
    // and streaming still starts.
    r.Chip().FailOn(0x12, 0x1203, 2);
    r.Chip().FailOn(0x1A, 0x1A01, 2);
    r.Controller->StartButtonClick();
    EXPECT_TRUE(r.Controller->FIsStreaming);
    EXPECT_TRUE(r.HasMessage(Err("Device not ready (Timeout)")));
    EXPECT_TRUE(r.HasMessage(Err("RDY not set")));
    EXPECT_TRUE(r.Warnings.empty());
}

// Options are set after selection, so SetEventMode reads them at call time. An empty, non-numeric
// or too-large period ("70000") falls back to 60, while "65535" is sent as 0xFF 0xFF. The last
// byte follows EnStr.
TEST(EventMode, SendsTheTimingOfTheCommsSpeed)
{
    struct Case {
        TCommsSpeed Speed;
        const char *Polling;
        bool EnStr;
        Bytes Command;
    };
    const Case cases[] = {
        {TCommsSpeed::csFast, "60", false, {0x1A, 8, 1, 0, 60, 0x03, 0xE8, 0, 60, 0}},
        {TCommsSpeed::csMedium, "100", true, {0x1A, 8, 1, 0, 240, 0x07, 0xD0, 0, 100, 1}},
        {TCommsSpeed::csSlow, "1000", false, {0x1A, 8, 1, 0x02, 0x58, 0x0F, 0xA0, 0x03, 0xE8, 0}},
        {TCommsSpeed::csFast, "", false, {0x1A, 8, 1, 0, 60, 0x03, 0xE8, 0, 60, 0}},
        {TCommsSpeed::csFast, "abc", false, {0x1A, 8, 1, 0, 60, 0x03, 0xE8, 0, 60, 0}},
        {TCommsSpeed::csFast, "70000", false, {0x1A, 8, 1, 0, 60, 0x03, 0xE8, 0, 60, 0}},
        {TCommsSpeed::csFast, "65535", false, {0x1A, 8, 1, 0, 60, 0x03, 0xE8, 0xFF, 0xFF, 0}},
    };
    for (const Case &k : cases) {
        ControlRig r;
        r.SelectTools();
        r.Chip().Commands.clear();
        r.Options.CommsSpeed = k.Speed;
        r.Options.PollingPeriodText = k.Polling;
        EXPECT_TRUE(r.Controller->SetEventMode(true, k.EnStr));
        ASSERT_EQ(r.Chip().Commands.size(), 2u);
        // WireByte gives the expected speed byte, 1 for fast and 3 for slow as in the Start
        // sequences.
        EXPECT_TRUE(SameCommand(r.Chip().Commands[0], {0x05, 2, 9, WireByte(k.Speed)}));
        EXPECT_TRUE(SameCommand(r.Chip().Commands[1], k.Command)) << k.Polling;
    }
}

TEST(EventMode, OffSetsTheToolUpAgainAndFailuresStopEarly)
{
    ControlRig r;
    r.SelectTools();
    r.Chip().Commands.clear();
    EXPECT_TRUE(r.Controller->SetEventMode(false, false));
    // Turning event mode off sends the 0x1A off command and then repeats the tool set-up codes.
    EXPECT_EQ(r.Chip().Codes(), (std::vector<uint8_t>{0x1A, 0x01, 0x07, 0x06, 0x05, 0x0F}));
    EXPECT_TRUE(SameCommand(r.Chip().Commands[0], {0x1A, 1, 0}));

    r.Chip().Commands.clear();
    // A failing speed command stops the switch-on before any 0x1A command, and error 0x0502 prints
    // as the message below.
    r.Chip().FailOn(0x05, 0x0502);
    EXPECT_FALSE(r.Controller->SetEventMode(true, false));
    EXPECT_EQ(r.Chip().Codes(), std::vector<uint8_t>{0x05});
    EXPECT_EQ(r.Messages.back(), Err("Speed not available for Comms type"));

    // Removes the 0x05 rule, so only the 0x1A rule applies. A failing event-mode off command stops
    // before the set-up is repeated.
    r.Chip().ClearFailures();
    r.Chip().Commands.clear();
    r.Chip().FailOn(0x1A, 0x1A01);
    EXPECT_FALSE(r.Controller->SetEventMode(false, false));
    EXPECT_EQ(r.Chip().Codes(), std::vector<uint8_t>{0x1A});
}

TEST(Results, HandleResAndCheckDevicePower)
{
    ControlRig r;
    TStreamingController &c = *r.Controller;
    // ComRes 0 passes silently. Any other value prints its error text and returns false, for
    // example 0x0203 "Power already on".
    c.ComRes = 0;
    EXPECT_TRUE(c.HandleRes());
    EXPECT_TRUE(r.Messages.empty());
    c.ComRes = 0x0203;
    EXPECT_FALSE(c.HandleRes());
    EXPECT_EQ(r.Messages, std::vector<Line>{Err("Power already on")});

    r.Messages.clear();
    // The rig never powered the chip, so FPowerOn starts false.
    EXPECT_FALSE(c.CheckDevicePower());
    EXPECT_EQ(r.Messages, std::vector<Line>{Err("Device power is off!")});
    c.FPowerOn = true;
    r.Messages.clear();
    EXPECT_TRUE(c.CheckDevicePower());
    EXPECT_TRUE(r.Messages.empty());
}

TEST(Results, GetVersionNeedsPowerAndRestartsTheStream)
{
    ControlRig r;
    r.SelectTools();
    r.Chip().Commands.clear();
    // Without power, no command reaches the chip.
    EXPECT_FALSE(r.Controller->GetVersion());
    EXPECT_EQ(r.Messages, std::vector<Line>{Err("Device power is off!")});
    EXPECT_TRUE(r.Chip().Commands.empty());

    // While streaming the read is bracketed, and a failed read still restarts the stream.
    ControlRig s;
    s.StartStreaming();
    s.Chip().FailOn(0x12, 0x1203);
    EXPECT_FALSE(s.Controller->GetVersion());
    // The failed read still runs the restart half of the bracket.
    EXPECT_EQ(s.Chip().Codes(), (std::vector<uint8_t>{0x09, 0x0D, 0x12, 0x14, 0x15}));
    EXPECT_TRUE(s.Rig.List->IsStreaming());
    EXPECT_TRUE(s.Controller->Requests.FStreamingRestart);

    // During a full settings read the caller has stopped the stream already.
    ControlRig g;
    g.StartStreaming();
    // With FGuiUpdate set, only the read is sent. Software 14 then sets the version 11 flag.
    g.Controller->FGuiUpdate = true;
    g.Chip().Software = 14;
    EXPECT_TRUE(g.Controller->GetVersion());
    EXPECT_EQ(g.Chip().Codes(), std::vector<uint8_t>{0x12});
    EXPECT_TRUE(g.Controller->FKVR731_V11);
}

TEST(Results, StreamingErrorsAndMissedData)
{
    ControlRig r;
    // Error code 0x0C03 prints as the same timeout text as 0x1203.
    r.Controller->KVR562Device1StreamingError(0x0C03);
    EXPECT_EQ(r.Messages, std::vector<Line>{Err("Device not ready (Timeout)")});

    r.Controller->FEventMode = true;
    // In event mode a missed-data event reports nothing, so the label key stays absent from
    // Controls. Outside event mode it switches the label on.
    r.Controller->KVR562Device1StreamingDataMissed(0);
    EXPECT_FALSE(r.Controls.count(TStreamControl::scDataMissedLabel));
    r.Controller->FEventMode = false;
    r.Controller->KVR562Device1StreamingDataMissed(0);
    EXPECT_TRUE(r.Controls[TStreamControl::scDataMissedLabel]);

    // The device component's events reach the controller without the window's help.
    r.Messages.clear();
    // Fire triggers the device's OnStreamingError with 0x0D01, and the controller prints its text.
    Fire(r.Device.OnStreamingError, uint16_t{0x0D01});
    EXPECT_EQ(r.Messages, std::vector<Line>{Err("Device not streaming")});
}
