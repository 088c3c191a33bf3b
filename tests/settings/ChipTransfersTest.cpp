// Reading and writing the chip from the Settings window, end to end: the window on the
// main window's host, the real link and streaming controller, a simulated tool and chip.

#include "SettingsSimRig.h"

#include "settings/DevicePage.h"
#include "settings/HallPage.h"
#include "settings/NumberEdit.h"
#include "settings/PairedRow.h"
#include "settings/PxsUIPage.h"
#include "settings/SetupPage.h"
#include "settings/TimingPage.h"
#include "widgets/TvxRadioGroup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>

#include <functional>

using namespace SettingsSim;

namespace {

// Colours compared against UndoColor and ApplyColor. Both buttons are neutral when nothing is
// pending; after an edit, Undo takes the first pending colour and Apply the second.
constexpr uint32_t kNeutral = 0xCECECE;
constexpr uint32_t kUndoPending = 0x0000FF;
constexpr uint32_t kApplyPending = 0x008000;

// Keeps only the low byte of each value, so a model array can be compared with the raw register
// bytes that Registers returns.
template <size_t N>
Bytes AsBytes(const std::array<int32_t, N> &values)
{
    Bytes out;
    for (int32_t v : values)
        out.push_back(uint8_t(v));
    return out;
}

// Drops the first byte of a logged write, which is the start register, and leaves the data bytes
// that land in consecutive registers from there.
Bytes Tail(const Bytes &write)
{
    return Bytes(write.begin() + 1, write.end());
}

// A chip that holds values other than the window's, streaming, read into the window.
struct ReadRig : SettingsSimRig {
    // Halt time 0x23 is 35 in decimal, and 7 is the report rate. The tracking tests type these
    // numbers back to return to the chip's values.
    explicit ReadRig(uint8_t software = SimChip::SoftwareV11) : SettingsSimRig(software)
    {
        StartStreaming();
        Chip().WriteRegister(0x54, 0x23);  // halt time
        Chip().WriteRegister(0xD5, 7);     // ultra-low-power report rate
        ReadAll();
    }
};

} // namespace

TEST(SettingsChipRead, FullReadTakesTheChipsValuesAndRestartsTheStream)
{
    SettingsSimRig r;
    r.StartStreaming();
    r.Chip().WriteRegister(0x54, 0x23);
    r.Chip().WriteRegister(0xD5, 7);

    // Each previous array must match the register range it is read from, e.g. PXS setup from the
    // ten registers 0x40..0x49. The device block is built from the three separate registers 0xD0,
    // 0xD2 and 0xD9.
    ASSERT_TRUE(r.Host->ReadFromDevice());
    const TSettingsModel &m = r.Form->Model();
    EXPECT_EQ(AsBytes(m.FPrevPXSSetupValues), r.Registers(0x40, 10));
    EXPECT_EQ(AsBytes(m.FPrevPxsUIValues), r.Registers(0x50, 5));
    EXPECT_EQ(AsBytes(m.FPrevSarUIValues), r.Registers(0x60, 6));
    EXPECT_EQ(AsBytes(m.FPrevHallSetValues), r.Registers(0x70, 16));
    EXPECT_EQ(AsBytes(m.FPrevTimValues), r.Registers(0xD3, 6));
    EXPECT_EQ(AsBytes(m.FPrevDeviceSetValues),
              (Bytes{r.Chip().ReadRegister(0xD0), r.Chip().ReadRegister(0xD2), r.Chip().ReadRegister(0xD9)}));
    // Only the low six bits of 0xD1 (mask 0x3F) carry the active channels.
    EXPECT_EQ(r.ActiveChannels, uint8_t(r.Chip().ReadRegister(0xD1) & 0x3F));
    EXPECT_EQ(r.Form->PxsUIPage->HaltTime->Value(), 0x23);
    EXPECT_EQ(r.Form->TimingPage->UltraLowPowerRate->Value(), 7);
    EXPECT_FALSE(r.Controller->FLoadingSettings);
    EXPECT_FALSE(r.Controller->FGuiUpdate);
    EXPECT_TRUE(r.Tool().IsLongStreaming());
    EXPECT_TRUE(r.Controller->Requests.FStreamingRestart) << "the decoder drops the packets after the restart";
    EXPECT_TRUE(r.Writes.empty());
    EXPECT_FALSE(r.HasMessage({"Comms Type changed", false})) << "the read follows the comms settings quietly";

    // "Update all settings from Device": the window then shows nothing pending.
    r.Form->PxsUIPage->HaltTime->Field()->setText("40");
    ASSERT_TRUE(r.Form->SettingsChanged());
    r.Form->UpdateAllSettingsClick();
    EXPECT_EQ(r.StatusLine(), "All settings updated from device");
    EXPECT_EQ(r.Form->PxsUIPage->HaltTime->Value(), 0x23);
    EXPECT_FALSE(r.Form->SettingsChanged());
    EXPECT_FALSE(r.Form->Model().AnyChanged());
    EXPECT_EQ(r.UndoColor(), kNeutral);
    // The current arrays match the chip as well, not only the previous ones, which is why nothing
    // shows as pending.
    EXPECT_EQ(AsBytes(r.Form->Model().FPxsUIValues), r.Registers(0x50, 5));
    EXPECT_EQ(AsBytes(r.Form->Model().FTimValues), r.Registers(0xD3, 6));
}

TEST(SettingsChipRead, ReadAllButtonReadsOneBlock)
{
    // The chip is changed after the rig's full read. Only the Kinterra UI block is re-read, so the
    // halt time follows the chip and the timing rate keeps its old 7.
    ReadRig r;
    r.Chip().WriteRegister(0x54, 0x31);
    r.Chip().WriteRegister(0xD5, 9);
    r.Form->PxsUIPage->ReadAllButton->click();
    EXPECT_EQ(r.Form->PxsUIPage->HaltTime->Value(), 0x31);
    EXPECT_EQ(r.Form->TimingPage->UltraLowPowerRate->Value(), 7) << "only the page's block is read";
    EXPECT_FALSE(r.Form->SettingsChanged());
    EXPECT_TRUE(r.Tool().IsLongStreaming());
}

TEST(SettingsChipRead, UnpoweredChipIsNotRead)
{
    ReadRig r;
    // Clear drops the messages and writes recorded so far, so only the read's own output is
    // checked.
    r.Controller->PowerButtonClick();  // "Power Off"
    ASSERT_FALSE(r.Controller->FPowerOn);
    r.Clear();
    r.Form->UpdateAllSettingsClick();
    EXPECT_EQ(r.ErrorLine(), "Error reading all settings!");
    EXPECT_TRUE(r.HasMessage({"Device power is off!", true}));
    EXPECT_FALSE(r.Controller->FLoadingSettings) << "later edits must still be tracked";
    EXPECT_FALSE(r.Controller->FGuiUpdate);

    // A per-page read on an unpowered chip reports a different error line than the full read.
    r.Form->TimingPage->ReadAllButton->click();
    EXPECT_EQ(r.ErrorLine(), "Could not update settings");
}

TEST(SettingsChipRead, FailedReadReportsAndKeepsTheStreamRunning)
{
    ReadRig r;
    r.Chip().WriteRegister(0x54, 0x31);
    // The PXS setup, Kinterra UI and SAR blocks read before the Hall block fails. The halt time
    // still shows 0x23 although the chip holds 0x31, so none of the partial read reaches the
    // window.
    r.FailReadFrom = 0x70;  // the Hall block, in the middle of the full read
    r.Form->UpdateAllSettingsClick();
    EXPECT_EQ(r.ErrorLine(), "Error reading all settings!");
    EXPECT_TRUE(r.HasMessage({"Device not ready (Timeout)", true}));
    EXPECT_EQ(r.Form->PxsUIPage->HaltTime->Value(), 0x23) << "a failed read shows nothing of what it got";
    EXPECT_FALSE(r.Controller->FLoadingSettings);
    EXPECT_FALSE(r.Controller->FGuiUpdate);
    EXPECT_TRUE(r.Tool().IsLongStreaming());

    // Failing at 0x50 makes the Kinterra UI page's own one-block read fail.
    r.FailReadFrom = 0x50;
    r.Form->PxsUIPage->ReadAllButton->click();
    EXPECT_EQ(r.ErrorLine(), "Could not update settings");
    EXPECT_TRUE(r.Tool().IsLongStreaming());
}

// Each edit, made and then undone by hand, on a window that shows the chip's values.
TEST(SettingsChipTracking, ChangeAndChangeBackClearsThePendingState)
{
    // Edit with back false makes a change. Edit with back true restores the value the chip holds:
    // 35 (0x23) for halt time, 7 for the rate, and index 0 for both radios as asserted below.
    struct Case {
        const char *Name;
        std::function<void(TSettingsForm &, bool back)> Edit;
    };
    const Case cases[] = {
        {"Kinterra UI halt time",
         [](TSettingsForm &f, bool back) { f.PxsUIPage->HaltTime->Field()->setText(back ? "35" : "36"); }},
        {"Hall auto calibration",
         [](TSettingsForm &f, bool back) {
             f.HallPage->AutoCalRadio->SetItemIndex(back ? 0 : 1);
         }},
        {"timing rate", [](TSettingsForm &f, bool back) { f.TimingPage->UltraLowPowerRate->Field()->setText(back ? "7" : "12"); }},
        {"device power mode",
         [](TSettingsForm &f, bool back) { f.DevicePage->PowerModesRadio->SetItemIndex(back ? 0 : 2); }},
    };
    ReadRig r;
    ASSERT_EQ(r.Form->HallPage->AutoCalRadio->ItemIndex(), 0);
    ASSERT_EQ(r.Form->DevicePage->PowerModesRadio->ItemIndex(), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        c.Edit(*r.Form, false);
        EXPECT_TRUE(r.Form->SettingsChanged());
        EXPECT_EQ(r.StatusLine(), "Changes not yet applied...");
        EXPECT_EQ(r.UndoColor(), kUndoPending);
        EXPECT_EQ(r.ApplyColor(), kApplyPending);
        c.Edit(*r.Form, true);
        EXPECT_FALSE(r.Form->SettingsChanged());
        EXPECT_FALSE(r.Form->Model().AnyChanged());
        EXPECT_EQ(r.StatusLine(), "");
        EXPECT_EQ(r.UndoColor(), kNeutral);
        EXPECT_EQ(r.ApplyColor(), kNeutral);
    }
    // Neither the edits nor the returns to the chip's values write anything.
    EXPECT_TRUE(r.Writes.empty());
}

TEST(SettingsChipTracking, UndoAcrossTwoPagesRestoresTheChipsValues)
{
    ReadRig r;
    r.Form->PxsUIPage->HaltTime->Field()->setText("50");
    // The second edit is made on another page, so one Undo click must cover both the Kinterra UI
    // and the Hall edits.
    r.Form->NavButtonClick(TSettingsForm::pgHall);
    r.Form->HallPage->AutoCalRadio->SetItemIndex(1);
    r.Form->BottomBar->UndoButton->click();

    EXPECT_EQ(r.Form->PxsUIPage->HaltTime->Value(), 0x23);
    EXPECT_EQ(r.Form->HallPage->AutoCalRadio->ItemIndex(), 0);
    EXPECT_FALSE(r.Form->SettingsChanged());
    EXPECT_EQ(r.UndoColor(), kNeutral);
    EXPECT_TRUE(r.Writes.empty()) << "Undo touches neither the chip nor the tool";
    EXPECT_EQ(r.Registers(0x54, 1), Bytes{0x23});
}

TEST(SettingsChipApply, WritesExactlyTheChangedBlocksInOrder)
{
    ReadRig r;
    const Bytes sarBefore = r.Registers(0x60, 6), pxsBefore = r.Registers(0x40, 10);
    std::vector<bool> streamingAtWrite;
    // Edited in another order than Apply writes them.
    r.Form->DevicePage->PowerModesRadio->SetItemIndex(2);
    r.Form->TimingPage->UltraLowPowerRate->Field()->setText("3");
    r.Form->HallPage->AutoCalRadio->SetItemIndex(1);
    r.Form->PxsUIPage->HaltTime->Field()->setText("8");
    r.Form->BottomBar->ApplyButton->click();

    // Apply writes the blocks in a fixed order: Kinterra UI, Hall, Timing, then the device block
    // as three single writes to 0xD0, 0xD2 and 0xD9. This order holds whatever order the edits
    // were made in.
    ASSERT_EQ(r.WriteStarts(), (Bytes{0x50, 0x70, 0xD3, 0xD0, 0xD2, 0xD9}));
    // Ten bytes are the start register plus nine data bytes, covering 0x50..0x58, although the
    // model holds only five values.
    EXPECT_EQ(r.Writes[0].size(), 10u) << "the Kinterra UI write clears 0x55..0x58";
    // Seventeen bytes are the start register 0x70 plus sixteen Hall bytes for 0x70..0x7F.
    EXPECT_EQ(r.Writes[1].size(), 17u);
    // Each write checked here must have left its data bytes in the chip's registers from its start
    // register on. The 0xD0 write at index 3 is left out of this check.
    for (size_t i : {0u, 1u, 2u, 4u, 5u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.Registers(r.Writes[i][0], int(r.Writes[i].size()) - 1), Tail(r.Writes[i]));
    }
    EXPECT_EQ(r.Chip().ReadRegister(0x54), 8);
    EXPECT_EQ(r.Chip().ReadRegister(0xD5), 3);
    // The SAR and PXS setup blocks were not edited, so Apply leaves their registers as they were.
    EXPECT_EQ(r.Registers(0x60, 6), sarBefore);
    EXPECT_EQ(r.Registers(0x40, 10), pxsBefore);
    for (const char *text : {"Prox UI setup updated", "Hall setup updated", "Report Rate setup updated"})
        EXPECT_TRUE(r.HasMessage({text, false})) << text;
    EXPECT_EQ(std::count(r.Messages.begin(), r.Messages.end(), Line{"Device setup updated", false}), 2);
    EXPECT_FALSE(r.Form->SettingsChanged());
    EXPECT_EQ(r.ErrorLine(), "");
    EXPECT_TRUE(r.Tool().IsLongStreaming()) << "the stream runs again after the writes";
}

TEST(SettingsChipApply, WritesRunWithTheStreamStopped)
{
    ReadRig r;
    std::vector<bool> streaming;
    // Wraps the simulated device's output-report handler to record the tool's streaming state at
    // each comms write, then forwards the report unchanged so the chip still sees it.
    auto forward = r.Sim->Device().OnOutputReport;
    r.Sim->Device().OnOutputReport = [&](const uint8_t *report, int length) {
        if (report[2] == SettingsSimRig::CommsWriteCode)
            streaming.push_back(r.Tool().IsStreaming());
        forward(report, length);
    };
    r.Form->TimingPage->UltraLowPowerRate->Field()->setText("3");
    r.Form->ApplyButtonClick();
    // Only the Timing block is pending, so there is exactly one write, and it ran while the stream
    // was stopped.
    EXPECT_EQ(streaming, std::vector<bool>{false});
    EXPECT_TRUE(r.Tool().IsLongStreaming());
}

TEST(SettingsChipApply, StopsAtTheFirstFailedWrite)
{
    ReadRig r;
    const Bytes hallBefore = r.Registers(0x70, 16);
    r.Form->PxsUIPage->HaltTime->Field()->setText("8");
    r.Form->HallPage->AutoCalRadio->SetItemIndex(1);
    r.Form->TimingPage->UltraLowPowerRate->Field()->setText("3");
    // The Kinterra UI write succeeds and its flag clears. The Hall write fails, so Hall stays
    // pending and Timing is never tried. The retry below then writes only the two blocks still
    // pending.
    r.FailWriteTo = 0x70;
    r.Form->ApplyButtonClick();

    EXPECT_EQ(r.WriteStarts(), (Bytes{0x50, 0x70}));
    EXPECT_EQ(r.ErrorLine(), "Could not update settings");
    EXPECT_TRUE(r.HasMessage({"Device not ready (Timeout)", true}));
    EXPECT_FALSE(r.HasMessage({"Hall setup updated", false}));
    EXPECT_EQ(r.Registers(0x70, 16), hallBefore);
    EXPECT_FALSE(r.Form->Model().FPxsUISetupChanged);
    EXPECT_TRUE(r.Form->Model().FHallSetupChanged);
    EXPECT_TRUE(r.Form->Model().FTimSetupChanged);
    EXPECT_TRUE(r.Form->SettingsChanged());
    EXPECT_TRUE(r.Tool().IsLongStreaming());

    r.FailWriteTo.reset();
    r.Clear();
    r.Form->ApplyButtonClick();
    EXPECT_EQ(r.WriteStarts(), (Bytes{0x70, 0xD3}));
    EXPECT_EQ(r.ErrorLine(), "");
    EXPECT_FALSE(r.Form->SettingsChanged());
}

TEST(SettingsChipApply, DeviceWriteFailingAtD0StopsApply)
{
    ReadRig r;
    r.Form->DevicePage->PowerModesRadio->SetItemIndex(2);
    r.FailWriteTo = 0xD0;
    r.Form->ApplyButtonClick();
    EXPECT_EQ(r.WriteStarts(), Bytes{0xD0}) << "0xD2 and 0xD9 follow only a written 0xD0";
    EXPECT_EQ(r.ErrorLine(), "Could not update settings");
    EXPECT_TRUE(r.Form->Model().FDeviceSetChanged);
}

TEST(SettingsChipApply, UnpoweredChipKeepsEverythingPending)
{
    ReadRig r;
    r.Controller->PowerButtonClick();
    r.Clear();
    r.Form->PxsUIPage->HaltTime->Field()->setText("8");
    r.Form->HallPage->AutoCalRadio->SetItemIndex(1);
    r.Form->ApplyButtonClick();

    EXPECT_TRUE(r.HasMessage({"Device power is off!", true}));
    EXPECT_EQ(r.ErrorLine(), "Could not update settings");
    EXPECT_TRUE(r.Form->Model().FPxsUISetupChanged);
    EXPECT_TRUE(r.Form->Model().FHallSetupChanged);
    EXPECT_TRUE(r.Writes.empty());
}

TEST(SettingsChipApply, EarlierChipGetsTwelveHallBytes)
{
    // On the earlier chip software the Hall write stops at 0x7A.
    ReadRig r(SimChip::SoftwareEarlier);
    ASSERT_FALSE(r.Controller->FKVR731_V11);
    const Bytes beyond = r.Registers(0x7B, 5);
    r.Form->HallPage->TouchWakeupRadio->SetItemIndex(1);
    r.Form->ApplyButtonClick();

    ASSERT_EQ(r.WriteStarts(), Bytes{0x70});
    EXPECT_EQ(r.Writes[0].size(), 12u) << "registers 0x70..0x7A";
    EXPECT_EQ(r.Registers(0x70, 11), Tail(r.Writes[0]));
    // Registers 0x7B..0x7F keep their values, so the shorter write leaves them alone.
    EXPECT_EQ(r.Registers(0x7B, 5), beyond);
    EXPECT_FALSE(r.Form->SettingsChanged());
}

TEST(SettingsChipCommands, DeviceWriteCarriesEachRequestOnce)
{
    ReadRig r;
    const uint8_t d0 = uint8_t(r.Form->Model().FDeviceSetValues[0]);
    // Each RequestDeviceCommand call writes the three device registers itself, and so does
    // WriteDevSettings, which gives the three groups of 0xD0, 0xD2 and 0xD9 checked below.
    ASSERT_TRUE(r.Host->RequestDeviceCommand(TDeviceRequest::drRedoATI));
    ASSERT_TRUE(r.Host->RequestDeviceCommand(TDeviceRequest::drAckReset));
    ASSERT_TRUE(r.Host->WriteDevSettings());
    ASSERT_EQ(r.WriteStarts(), (Bytes{0xD0, 0xD2, 0xD9, 0xD0, 0xD2, 0xD9, 0xD0, 0xD2, 0xD9}));
    EXPECT_EQ(r.Writes[0][1], d0 | 0x02) << "Redo ATI";
    EXPECT_EQ(r.Writes[3][1], d0 | 0x40) << "the ATI request went with the first write only";
    EXPECT_EQ(r.Writes[6][1], d0 | 0x40) << "the reset acknowledge stays until the live view clears it";

    // A request whose write fails is not retried.
    r.Clear();
    r.FailWriteTo = 0xD0;
    // The reset-acknowledge bit is cleared so that the next 0xD0 byte can equal d0 exactly if no
    // ATI bit is carried over.
    r.Host->Transfers()->FAckReset = false;
    EXPECT_FALSE(r.Host->RequestDeviceCommand(TDeviceRequest::drRedoATI));
    r.FailWriteTo.reset();
    ASSERT_TRUE(r.Host->WriteDevSettings());
    EXPECT_EQ(r.Writes.back()[0], 0xD9);
    // Writes[0] is the failed 0xD0 attempt, so Writes[1] is the next write's 0xD0 byte. It lacks
    // 0x02, so the failed ATI request was dropped.
    EXPECT_EQ(r.Writes[1][1], d0);
}

TEST(SettingsChipCommands, ZeroWheelWritesTheBitWithoutStoppingTheStream)
{
    ReadRig r;
    r.Chip().Wheel().SetAngle(90);
    const uint8_t hall0 = uint8_t(r.Form->Model().FHallSetValues[0]);
    // The flag is reset after the rig's read, so a true value afterwards could only come from the
    // zero-wheel click.
    r.Controller->Requests.FStreamingRestart = false;
    r.Form->HallPage->ZeroWheelButton->click();
    ASSERT_EQ(r.Writes.size(), 1u);
    EXPECT_EQ(r.Writes[0], (Bytes{0x70, uint8_t(hall0 | 0x20)}));
    EXPECT_TRUE(r.Messages.empty()) << "only ComRes learns the result";
    EXPECT_FALSE(r.Controller->Requests.FStreamingRestart);
    // The wheel was turned to 90 before the click, so non-zero registers at 0x7E..0x7F show that
    // the chip stored an offset.
    EXPECT_NE(r.Registers(0x7E, 2), (Bytes{0, 0})) << "the chip took the present angle as zero";
}

TEST(SettingsChipSetup, VoltageAndCommsReachTheTool)
{
    ReadRig r;
    r.Form->SetupPage->VoltageCombo->setCurrentIndex(1);    // "2.0 V"
    r.Form->SetupPage->CommsTypeCombo->setCurrentIndex(2);  // "Polling"
    r.Form->ApplyButtonClick();
    EXPECT_TRUE(r.HasMessage({"Voltage changed successfully", false}));
    EXPECT_TRUE(r.HasMessage({"Comms Type changed", false}));
    constexpr uint8_t kEventModeCode = 0x1A;
    EXPECT_EQ(r.LastCommand(kEventModeCode).back(), 1) << "polling: event mode with the stream flag";
    EXPECT_EQ(r.Kvr.DUTVoltage(), TKVRDUTVoltage::vAdjustable);
    EXPECT_DOUBLE_EQ(r.Kvr.AdjustableDUTVoltage(), 2.0);
    EXPECT_FALSE(r.Form->SettingsChanged());

    r.Clear();
    // The second pass changes only the pull-up and the comms type. The voltage is untouched, so no
    // voltage message is expected.
    r.Form->SetupPage->PullUpRadio->SetItemIndex(0);  // "Enabled"
    r.Form->SetupPage->CommsTypeCombo->setCurrentIndex(0);  // "RDY Active Low"
    r.Form->ApplyButtonClick();
    EXPECT_TRUE(r.HasMessage({"Comms Type changed", false}));
    EXPECT_FALSE(r.HasMessage({"Voltage changed successfully", false}));
    EXPECT_EQ(r.LastCommand(kEventModeCode).back(), 0);
    EXPECT_EQ(r.Kvr.I2CType(), TI2CType::RDY_ActiveLow);
    EXPECT_EQ(r.Kvr.I2CPullUpResistors(), TPullUpResistors::prConnected);
}

// Saves pictures of the window after a full read when KVR731_SCREENSHOTS names a folder
// (run under xvfb-run for real fonts).
TEST(SettingsChipRead, ScreenshotAfterFullRead)
{
    const QString folder = qEnvironmentVariable("KVR731_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KVR731_SCREENSHOTS to a folder to take the pictures";
    QDir().mkpath(folder);
    ReadRig r;
    r.Form->SetV11Controls(true);
    r.Form->show();
    r.Form->UpdateAllSettingsClick();
    // The page number is padded to two decimal digits, so page 3 is saved as read-page03.png.
    for (uint32_t page : {TSettingsForm::pgPxsUI, TSettingsForm::pgTimings, TSettingsForm::pgDevice}) {
        r.Form->NavButton(page)->click();
        QApplication::processEvents();
        r.Form->grab().save(QString("%1/read-page%2.png").arg(folder).arg(page, 2, 10, QChar('0')));
    }
}
