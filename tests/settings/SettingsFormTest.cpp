// The Settings window frame: navigation, change tracking, Undo, Apply, activation.
#include "SettingsFormFixture.h"

#include "core/IniFile.h"
#include "settings/DataLogPage.h"
#include "settings/DevicePage.h"
#include "settings/HallPage.h"
#include "settings/OtpPage.h"
#include "settings/PairedRow.h"
#include "settings/PxsChannelPage.h"
#include "settings/PxsUIPage.h"
#include "settings/SettingsBottomBar.h"
#include "settings/TimingPage.h"
#include "widgets/TvxRadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QSlider>

using B = TSettingsBlock;

namespace {

// Both helpers read a bottom-bar frame's colour through the static FrameColor. Tests compare the
// result with the bar's pending constants, or with 0xCECECE, which both frames return here once
// nothing is pending.
uint32_t UndoColor(TSettingsForm &f) { return TSettingsBottomBar::FrameColor(f.BottomBar->UndoFrame); }
uint32_t ApplyColor(TSettingsForm &f) { return TSettingsBottomBar::FrameColor(f.BottomBar->ApplyFrame); }

} // namespace

// Clicking each navigation button must switch the active page and the header, and the OTP page
// shares the Hall title. Button order is checked only after ShowActive, because y positions exist
// only once the window is laid out and shown.
TEST_F(SettingsFormTest, NavigationHeadersAndOrder)
{
    struct Case { uint32_t page; QString header; };
    const Case cases[] = {
        {TSettingsForm::pgDevice, "Device & PMU Settings"}, {TSettingsForm::pgTimings, "Report Rates & Timings"},
        {TSettingsForm::pgPxsCh0, "Kinterra Sensor Settings CH0"}, {TSettingsForm::pgPxsCh1, "Kinterra Sensor Settings CH1"},
        {TSettingsForm::pgHall, "Hall Settings"}, {TSettingsForm::pgOtp, "Hall Settings"},  // OTP keeps the title
        {TSettingsForm::pgDataLog, "Data Logging"}, {TSettingsForm::pgSetup, "Setup"},
    };
    for (const Case &c : cases) {
        Form->NavButton(c.page)->click();
        EXPECT_EQ(Form->ActivePage(), c.page);
        EXPECT_EQ(Form->HeaderText(), c.header) << c.page;
    }
    // The button text shows one ampersand for the doubled one.
    EXPECT_EQ(Form->NavButton(TSettingsForm::pgDevice)->text(), "Device && PMU Settings");
    // These three buttons are hidden in the default customer mode, and the engineering-mode test
    // shows the Engineering button hidden again once that mode is switched off.
    EXPECT_TRUE(Form->NavButton(TSettingsForm::pgSarUI)->isHidden());
    EXPECT_TRUE(Form->NavButton(TSettingsForm::pgMetal)->isHidden());
    EXPECT_TRUE(Form->NavButton(TSettingsForm::pgEngineering)->isHidden());
    // Top-to-bottom order of the visible buttons.
    ShowActive();
    // These are page indices as passed to NavButton, listed top to bottom. Each neighbouring pair
    // must have strictly rising y, so two buttons on one row or a swapped pair fail.
    const uint32_t order[] = {0, 8, 4, 11, 5, 1, 3, 7, 12, 13};
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(Form->NavButton(order[i - 1])->y(), Form->NavButton(order[i])->y());
}

// Editing away from the loaded value raises the block flag, the status text and both pending
// colours, and the paired slider follows the field. Moving the slider to 16 writes the field back
// to the value ResetDefault loaded, and every pending sign clears, so tracking compares with the
// previous values rather than recording that an edit happened.
TEST_F(SettingsFormTest, UserEditMarksBlockAndChangingBackClears)
{
    TPairedRow &prox = *Form->PxsUIPage->Prox1;
    prox.Field()->setText("50");
    EXPECT_TRUE(Form->Model().FPxsUISetupChanged);
    EXPECT_TRUE(Form->SettingsChanged());
    EXPECT_FALSE(Form->BottomBar->StatusLabel->isHidden());
    EXPECT_EQ(Form->BottomBar->StatusLabel->text(), "Changes not yet applied...");
    EXPECT_EQ(UndoColor(*Form), TSettingsBottomBar::kUndoPendingColor);
    EXPECT_EQ(ApplyColor(*Form), TSettingsBottomBar::kApplyPendingColor);
    EXPECT_EQ(prox.Slider()->value(), 50);

    prox.Slider()->setValue(16);  // the slider sets the field back
    EXPECT_EQ(prox.Field()->text(), "16");
    EXPECT_FALSE(Form->Model().FPxsUISetupChanged);
    EXPECT_FALSE(Form->SettingsChanged());
    EXPECT_TRUE(Form->BottomBar->StatusLabel->isHidden());
    EXPECT_EQ(UndoColor(*Form), 0xCECECEu);
    EXPECT_EQ(ApplyColor(*Form), 0xCECECEu);
}

// Unpacks done while the host reports LoadingSettings must not count as edits. The test sets the
// fake's field directly, so only the form's reading of the flag is exercised, not its toggling.
TEST_F(SettingsFormTest, ProgrammaticLoadUnderTheFlagIsNotAnEdit)
{
    Host.FLoadingSettings = true;
    Form->SetPxsUIValues({9, 9, 9, 9, 9});
    Form->SetHallSetValues({0, 0, 4, 4, 4, 4, 0, 0, 0xF7, 100, 200, 4, 0x84, 0, 0, 0});
    Host.FLoadingSettings = false;
    EXPECT_FALSE(Form->SettingsChanged());
    EXPECT_FALSE(Form->Model().FPxsUISetupChanged);
    EXPECT_FALSE(Form->Model().FHallSetupChanged);
    // The same update outside the flag counts as an edit.
    Form->SetTimValues({1, 0, 0, 0, 0, 0});
    EXPECT_TRUE(Form->Model().FTimSetupChanged);
    // The Kinterra sensor unpack holds its own flag around the controls.
    Form->SetPxsSetupValues({0x40, 0, 0, 0x44, 4, 0, 4, 4, 0, 0});
    EXPECT_FALSE(Form->Model().FPXSSetupChanged);
}

// One Undo click resets both edited pages from their previous values. It must write no block and
// must leave the host's loading flag off afterwards, because while that flag is on, updates are
// not counted as edits.
TEST_F(SettingsFormTest, UndoRestoresTwoPagesWithoutTouchingTheChip)
{
    Form->HallPage->ChangeDirRadio->SetItemIndex(1);
    Form->TimingPage->ModeTime->Field()->setText("20");
    ASSERT_TRUE(Form->Model().FHallSetupChanged);
    ASSERT_TRUE(Form->Model().FTimSetupChanged);
    Form->BottomBar->UndoButton->click();
    EXPECT_EQ(Form->HallPage->ChangeDirRadio->ItemIndex(), 0);
    EXPECT_EQ(Form->TimingPage->ModeTime->Field()->text(), "0");
    EXPECT_FALSE(Form->SettingsChanged());
    EXPECT_FALSE(Host.FLoadingSettings);
    EXPECT_TRUE(Host.Writes.empty());
    EXPECT_EQ(UndoColor(*Form), 0xCECECEu);
}

// Edits are made in the order Device, Timing, PxsUI, Hall, yet the writes come out as PxsUI, Hall,
// Timing, Device. The form fixes the write order, not the order of the edits.
TEST_F(SettingsFormTest, ApplyWritesChangedBlocksInOrderAndClears)
{
    Form->DevicePage->PowerModesRadio->SetItemIndex(2);
    Form->TimingPage->UltraLowPowerRate->Field()->setText("3");
    Form->PxsUIPage->HaltTime->Field()->setText("8");
    Form->HallPage->AutoCalRadio->SetItemIndex(1);
    Form->BottomBar->ApplyButton->click();

    ASSERT_EQ(Host.Writes.size(), 4u);
    EXPECT_EQ(Host.Writes[0].Block, B::sbPxsUI);
    // Each transfer carries one leading byte before the block's values. HaltTime therefore lands
    // at transfer index 5 with the value 8.
    EXPECT_EQ(Host.Writes[0].Transfers[0], (std::vector<uint8_t>{0x50, 4, 16, 16, 16, 8, 0, 0, 0, 0}));
    EXPECT_EQ(Host.Writes[1].Block, B::sbHall);
    EXPECT_EQ(Host.Writes[1].Transfers[0].size(), 17u);
    EXPECT_EQ(Host.Writes[1].Transfers[0][1], 0xDC);  // auto calibration on, enables "Disabled"
    EXPECT_EQ(Host.Writes[2].Block, B::sbTiming);
    // UltraLowPowerRate 3 sits at transfer index 3. After the leading byte that is value index 2,
    // the same index checked in FPrevTimValues below.
    EXPECT_EQ(Host.Writes[2].Transfers[0], (std::vector<uint8_t>{0xD3, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(Host.Writes[3].Block, B::sbDevice);
    EXPECT_EQ(Host.Writes[3].Transfers,
              (std::vector<std::vector<uint8_t>>{{0xD0, 0x00}, {0xD2, 0x10}, {0xD9, 0x00}}));
    EXPECT_FALSE(Form->SettingsChanged());
    EXPECT_FALSE(Form->Model().AnyChanged());
    // A successful write copies the applied values into the previous snapshot, which is what lets
    // the change flags clear.
    EXPECT_EQ(Form->Model().FPrevTimValues[2], 3);
}

// Apply writes the groups in order and stops at the first refused write. PxsUI succeeds and clears
// its flag, Hall fails and keeps its flag, and Device is never tried, so its flag stays up and
// event mode is unchanged. The retry handles the groups still pending and hides the error label.
TEST_F(SettingsFormTest, ApplyStopsAtTheFirstFailure)
{
    Form->PxsUIPage->HaltTime->Field()->setText("8");
    Form->HallPage->AutoCalRadio->SetItemIndex(1);
    Form->DevicePage->ModeRadio->SetItemIndex(1);
    Host.FailBlock = B::sbHall;
    Form->ApplyButtonClick();
    ASSERT_EQ(Host.Writes.size(), 1u);
    EXPECT_FALSE(Form->Model().FPxsUISetupChanged);
    EXPECT_TRUE(Form->Model().FHallSetupChanged);
    EXPECT_TRUE(Form->Model().FDeviceSetChanged);
    EXPECT_FALSE(Form->BottomBar->ErrorLabel->isHidden());
    EXPECT_EQ(Form->BottomBar->ErrorLabel->text(), "Could not update settings");
    EXPECT_FALSE(Host.FEventMode) << "the device group was never reached";

    Host.FailBlock.reset();
    Form->ApplyButtonClick();
    EXPECT_TRUE(Host.FEventMode) << "event mode follows the device page's Mode";
    EXPECT_FALSE(Form->SettingsChanged());
    EXPECT_TRUE(Form->BottomBar->ErrorLabel->isHidden());
}

// Without version 1.1 the Hall transfer is twelve bytes: the leading byte plus eleven registers.
// The Apply test on a version 1.1 chip gets seventeen. The first register byte here becomes 0x01.
TEST_F(SettingsFormTest, ApplyOnAnEarlierChipWritesTwelveHallBytes)
{
    Host.FKVR731_V11 = false;
    Form->HallPage->TouchWakeupRadio->SetItemIndex(1);
    Form->ApplyButtonClick();
    ASSERT_EQ(Host.Writes.size(), 1u);
    const std::vector<uint8_t> &bytes = Host.Writes[0].Transfers[0];
    EXPECT_EQ(bytes.size(), 12u);
    EXPECT_EQ(bytes[0], 0x70);
    EXPECT_EQ(bytes[1], 0x01);
}

// Undo after a Hall edit must leave the loaded cosine-phase value alone. The later Apply checks
// transfer index 1 + 0x7A - 0x70 = 11: the leading byte, then ten registers past the one at the
// 0x70 start.
TEST_F(SettingsFormTest, UndoingAHallEditKeepsTheLoadedCosPhase)
{
    THallPage &hall = *Form->HallPage;
    const int cos = hall.CosPhaseEdit->Value();
    hall.WheelFilterBetaEdit->setText("9");
    ASSERT_TRUE(Form->SettingsChanged());
    Form->CancelButtonClick();
    EXPECT_EQ(hall.CosPhaseEdit->Value(), cos);
    EXPECT_FALSE(Form->SettingsChanged());

    // The next Hall edit writes the cosine register as it was loaded.
    hall.TouchWakeupRadio->SetItemIndex(1);
    Form->ApplyButtonClick();
    ASSERT_EQ(Host.Writes.size(), 1u);
    const std::vector<uint8_t> &bytes = Host.Writes[0].Transfers[0];
    ASSERT_EQ(bytes[0], 0x70);
    ASSERT_GT(bytes.size(), size_t(1 + 0x7A - 0x70));
    EXPECT_EQ(bytes[1 + 0x7A - 0x70], cos);
}

// Unticking all three streaming options and applying shows the prompt, ticks Count Samples again
// and applies nothing, not even the pending PxsUI edit. So the streaming check runs before any
// block write. The next Apply sends the streaming setup with only bit 2 set and then writes the
// PxsUI block.
TEST_F(SettingsFormTest, StreamingSelectionNeedsOneOption)
{
    for (QCheckBox *c : {Form->SetupPage->ProxTouchCheck, Form->SetupPage->CountSamplesCheck, Form->SetupPage->LtaCheck})
        c->click();
    Form->PxsUIPage->HaltTime->Field()->setText("8");
    ASSERT_TRUE(Form->FStreamSetupChanged);
    Form->ApplyButtonClick();
    EXPECT_EQ(Prompts.Messages(), QStringList{"At least 1 selection must be active in Streaming Setup!"});
    EXPECT_TRUE(Form->SetupPage->CountSamplesCheck->isChecked());
    EXPECT_EQ(Host.StreamingApplied, 0);
    EXPECT_TRUE(Host.Writes.empty()) << "no other group is applied";

    Form->ApplyButtonClick();
    EXPECT_EQ(Host.StreamingApplied, 1);
    EXPECT_EQ(Form->FPrevSetup, 1 << 2);
    EXPECT_EQ(Host.Writes.size(), 1u);
}

// When ApplyStreamingSetup returns false, FPrevSetup keeps its old value, the streaming flag stays
// up, the error label shows and no later block is written. Once the host accepts, the second call
// stores StreamingOptions as the previous value and the PxsUI write follows.
TEST_F(SettingsFormTest, RefusedStreamingSelectionStaysPending)
{
    // The main window could not stop the stream or rejected an address text.
    Host.StreamingAccepted = false;
    const uint16_t applied = Form->FPrevSetup;
    Form->SetupPage->LtaCheck->click();
    Form->PxsUIPage->HaltTime->Field()->setText("8");
    Form->ApplyButtonClick();
    EXPECT_EQ(Host.StreamingApplied, 1);
    EXPECT_TRUE(Form->FStreamSetupChanged);
    EXPECT_EQ(Form->FPrevSetup, applied);
    EXPECT_TRUE(Form->SettingsChanged());
    EXPECT_EQ(Form->BottomBar->ErrorLabel->text(), "Could not update settings");
    EXPECT_TRUE(Host.Writes.empty()) << "later groups stay pending";

    Host.StreamingAccepted = true;
    Form->ApplyButtonClick();
    EXPECT_EQ(Host.StreamingApplied, 2);
    EXPECT_FALSE(Form->FStreamSetupChanged);
    EXPECT_EQ(Form->FPrevSetup, Form->SetupPage->StreamingOptions());
    EXPECT_EQ(Host.Writes.size(), 1u);
    EXPECT_FALSE(Form->SettingsChanged());
}

// Unticking the only applied option counts as a change. Apply's forced re-tick then returns the
// selection to FPrevSetup, so the flag clears without calling the host. A further Apply finds
// nothing pending and leaves StreamingApplied at 1.
TEST_F(SettingsFormTest, ForcedCountSamplesTickIsTrackedLikeTheUsers)
{
    // Streaming only counts, applied.
    Form->SetupPage->ProxTouchCheck->click();
    Form->SetupPage->LtaCheck->click();
    Form->ApplyButtonClick();
    ASSERT_EQ(Form->FPrevSetup, 1 << 2);

    // Unticking the last option and applying ticks it again: back where it was applied.
    Form->SetupPage->CountSamplesCheck->click();
    ASSERT_TRUE(Form->SettingsChanged());
    Form->ApplyButtonClick();
    EXPECT_TRUE(Form->SetupPage->CountSamplesCheck->isChecked());
    EXPECT_FALSE(Form->FStreamSetupChanged);
    EXPECT_FALSE(Form->SettingsChanged());
    Form->ApplyButtonClick();
    EXPECT_EQ(Host.StreamingApplied, 1) << "nothing left to apply";
}

// A Y minimum above the maximum makes Apply fail with both messages and keeps FSetupChecksChanged
// raised. Once fixed, the axis reaches the host with third value 10, VoltageComboChange is not
// called because the voltage was untouched, and the bar-graph message clears.
TEST_F(SettingsFormTest, SetupChecksApplyOnlyWhatChanged)
{
    Form->SetupPage->CommsTypeCombo->setCurrentIndex(2);
    EXPECT_TRUE(Form->SetupPage->PollingSpeedEdit->isEnabled());
    Form->SetupPage->YMinEdit->setText("5000");
    Form->SetupPage->YMaxEdit->setText("4000");
    ASSERT_TRUE(Form->FSetupChecksChanged);
    Form->ApplyButtonClick();
    EXPECT_EQ(Form->SetupPage->BarGraphMessageLabel->text(), "Min value must be smaller than Max value!");
    EXPECT_EQ(Form->BottomBar->ErrorLabel->text(), "Could not update settings");
    EXPECT_TRUE(Form->FSetupChecksChanged);

    Form->SetupPage->YMaxEdit->setText("6000");
    Form->ApplyButtonClick();
    EXPECT_EQ(Host.Axis, (std::vector<int>{5000, 6000, 10}));
    EXPECT_EQ(Host.VoltageChanges, 0);
    EXPECT_EQ(Host.CommsChanges, 2);
    EXPECT_TRUE(Form->SetupPage->BarGraphMessageLabel->text().isEmpty());
    EXPECT_FALSE(Form->SettingsChanged());
}

// A full read replaces the previous snapshots, so the pending HaltTime edit no longer counts and
// the ATI error panel closes. When the fake's reads return false, the error label reports the
// failed read.
TEST_F(SettingsFormTest, UpdateAllTakesTheReadAsPrevious)
{
    Form->ShowAtiErrorPanel();
    Form->PxsUIPage->HaltTime->Field()->setText("8");
    Form->UpdateAllSettingsClick();
    EXPECT_FALSE(Form->AtiErrorPanelVisible());
    EXPECT_FALSE(Form->SettingsChanged());
    EXPECT_EQ(Form->BottomBar->StatusLabel->text(), "All settings updated from device");
    Host.ReadResult = false;
    Form->UpdateAllSettingsClick();
    EXPECT_EQ(Form->BottomBar->ErrorLabel->text(), "Error reading all settings!");
}

// The form starts in customer mode: channel pages show their customer panel and ProxCfg1's field
// is hidden. Engineering mode opens its page and shows Debug and the engineering panels. Leaving
// that mode while on Debug moves to Setup.
TEST_F(SettingsFormTest, CustomerAndEngineeringModes)
{
    EXPECT_FALSE(Form->ChannelPages[0]->CustPanel->isHidden());
    EXPECT_TRUE(Form->TimingPage->ProxCfg1->Field()->isHidden());
    Form->SetEngineeringMode(true);
    EXPECT_EQ(Form->ActivePage(), uint32_t(TSettingsForm::pgEngineering));
    EXPECT_FALSE(Form->NavButton(TSettingsForm::pgDebug)->isHidden());
    EXPECT_TRUE(Form->ChannelPages[1]->CustPanel->isHidden());
    EXPECT_FALSE(Form->ChannelPages[1]->EngPanel->isHidden());
    EXPECT_FALSE(Form->TimingPage->ProxCfg1->Field()->isHidden());
    Form->NavButton(TSettingsForm::pgDebug)->click();
    Form->SetEngineeringMode(false);
    EXPECT_EQ(Form->ActivePage(), uint32_t(TSettingsForm::pgSetup));
    EXPECT_TRUE(Form->NavButton(TSettingsForm::pgEngineering)->isHidden());
    EXPECT_FALSE(Form->ChannelPages[0]->CustPanel->isHidden());
}

// Closing with a pending edit asks whether to apply, and answering No keeps the edit. On
// reopening, the previous snapshot is taken from the page controls (8 at index 4), yet the flag
// stays up. Apply therefore still writes the block, with 8 at transfer index 5.
TEST_F(SettingsFormTest, ReopeningTakesThePageSnapshotButKeepsTheFlag)
{
    ShowActive();
    Form->NavButton(TSettingsForm::pgPxsUI)->click();
    Form->PxsUIPage->HaltTime->Field()->setText("8");
    Prompts.QueueAnswer(TPromptAnswer::No);
    Form->close();
    EXPECT_EQ(Prompts.Messages(), QStringList{"Changes have not been applied, do you want to apply these changes?"});
    EXPECT_TRUE(Form->SettingsChanged());
    ShowActive();
    EXPECT_EQ(Form->Model().FPrevPxsUIValues[4], 8);
    EXPECT_TRUE(Form->Model().FPxsUISetupChanged);
    Form->ApplyButtonClick();
    ASSERT_EQ(Host.Writes.size(), 1u);
    EXPECT_EQ(Host.Writes[0].Transfers[0][5], 8);
}

// The ini is written before the first show so that activation reads it. Recent entries are read
// from Recent0 up to the first missing key, so Recent3, after the absent Recent2, is ignored. The
// displayed names are the bare file names, and the combo holds both with none selected.
TEST_F(SettingsFormTest, FirstActivationReadsRecentFilesAndPlacement)
{
    {
        IniFile ini(AppStateFile());
        ini.WriteString("SettingsForm", "Recent0", "/data/one.ini");
        ini.WriteString("SettingsForm", "Recent1", "/data/sub/two.ini");
        ini.WriteString("SettingsForm", "Recent3", "/data/never.ini");  // after a gap: not read
        ini.WriteString("SettingsForm", "State", "Max");
        ini.WriteString("SettingsForm", "Left", "-5000");
        ini.WriteString("SettingsForm", "Top", "-5000");
    }
    ShowActive();
    EXPECT_EQ(Form->RecentSettingsList, (QStringList{"/data/one.ini", "/data/sub/two.ini"}));
    EXPECT_EQ(Form->RecentSettingsListNames, (QStringList{"one.ini", "two.ini"}));
    EXPECT_EQ(Form->SetupPage->SettingsFileCombo->count(), 2);
    EXPECT_EQ(Form->SetupPage->SettingsFileCombo->currentIndex(), -1);
    EXPECT_FALSE(Form->isMaximized()) << "no monitor holds the saved corner";
    EXPECT_TRUE(Host.Messages.isEmpty());
    Form.reset();  // destruction writes the placement
    IniFile after(AppStateFile());
    EXPECT_EQ(after.ReadString("SettingsForm", "State", ""), "Nor");
    EXPECT_EQ(after.ReadString("SettingsForm", "Width", ""), "704");
}

// A Left value that is not a number is reported through AddMessage (the fake marks errors with
// "E:"). The recent list stays empty even though Recent0 exists.
TEST_F(SettingsFormTest, UnreadablePlacementIsReported)
{
    {
        IniFile ini(AppStateFile());
        ini.WriteString("SettingsForm", "Recent0", "/data/one.ini");
        ini.WriteString("SettingsForm", "Left", "left");
    }
    ShowActive();
    EXPECT_EQ(Host.Messages, QStringList{"E:Error loading saved settings!"});
    EXPECT_TRUE(Form->RecentSettingsList.isEmpty());
}

// The Zero Wheel button sends one two-byte transfer whose second byte is 0xD8 with bit five (0x20)
// added. The model tests show that bit dropped from every ordinary Hall pack, so it travels only
// in this separate transfer.
TEST_F(SettingsFormTest, ZeroWheelSetsBitFiveOfTheModelByte)
{
    Form->HallPage->SetV11(true);
    Form->HallPage->ZeroWheelButton->click();
    EXPECT_EQ(Host.ZeroWheelTransfer, (std::vector<uint8_t>{0x70, 0xD8 | 0x20}));
}

// At the window's default (fixed) size every page is reachable whole: a page larger than
// its room scrolls that way, and no control lies outside the part that scrolls.
TEST_F(SettingsFormTest, EveryPageIsReachableWholeAtTheDefaultSize)
{
    // Each page's content is first grown to its largest shown form.
    Form->SetV11Controls(true);
    Form->OtpPage->CalTableGroup->show(); // a trimmed chip's table, the widest content
    Form->OtpPage->MisalignedMagnetCheck->setChecked(true);
    Form->DataLogPage->ShowLogStatus(QStringLiteral("/home/user/Documents/KVR731_Log.txt"), 75, 1234);
    ShowActive();
    // This runs for both modes and every page. Scroll bars must appear exactly when the page
    // exceeds the viewport, the page must not be narrower than its minimum size hint, and every
    // visible child must lie inside the page. processEvents lets layouts settle before sizes are
    // read.
    for (bool engineering : {false, true}) {
        Form->SetEngineeringMode(engineering);
        for (uint32_t index = 0; index < TSettingsForm::PageCount; ++index) {
            Form->NavButton(index)->click();
            QApplication::processEvents();
            auto *area = qobject_cast<QScrollArea *>(Form->findChild<QStackedWidget *>("PageList")->currentWidget());
            ASSERT_NE(area, nullptr);
            QWidget *page = area->widget();
            SCOPED_TRACE(page->objectName().toStdString() + (engineering ? " engineering" : " customer"));
            const QSize room = area->viewport()->size();
            EXPECT_EQ(page->width() > room.width(), area->horizontalScrollBar()->isVisible());
            EXPECT_EQ(page->height() > room.height(), area->verticalScrollBar()->isVisible());
            EXPECT_GE(page->width(), page->minimumSizeHint().width()) << "squeezed";
            for (QWidget *w : page->findChildren<QWidget *>()) {
                if (!w->isVisibleTo(page))
                    continue;
                // mapTo gives each nested child's origin in page coordinates, so every child is
                // compared with the same rectangle.
                const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
                EXPECT_TRUE(page->rect().contains(r)) << w->objectName().toStdString() << " at "
                                                      << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            }
        }
    }
}
