// The register pages: number fields, derived labels, the phase link, the channel panel
// links, the version 1.1 dependencies and the pack round trip through the controls.
#include "SettingsFormFixture.h"

#include "settings/DevicePage.h"
#include "settings/HallPage.h"
#include "settings/PairedRow.h"
#include "settings/PxsChannelPage.h"
#include "settings/PxsGlobalPage.h"
#include "settings/PxsUIPage.h"
#include "settings/SarUIPage.h"
#include "settings/TimingPage.h"
#include "widgets/TvxRadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

// A fresh window's controls pack to the same bytes as the model's initial-controls rows.
TEST_F(SettingsFormTest, FreshControlsPackTheDocumentedBytes)
{
    Form->GetPxsSetupValues();
    Form->GetPxsUIValues();
    Form->GetHallSetValues();
    EXPECT_EQ(Form->Model().FPXSSetupValues, (std::array<int32_t, 10>{0, 0, 0, 4, 4, 0, 4, 4, 0, 0}));
    EXPECT_EQ(Form->Model().FPxsUIValues, (std::array<int32_t, 5>{4, 16, 16, 16, 4}));
    EXPECT_EQ(Form->Model().FHallSetValues[0], 0xD8);
    EXPECT_EQ(Form->Model().FHallSetValues[12], 0x84);
    // The Hall pack reads the host's version flag at call time. Clearing the flag turns the first
    // Hall byte from 0xD8 into 0x00, as in the earlier chip's reset value.
    Host.FKVR731_V11 = false;
    Form->GetHallSetValues();
    EXPECT_EQ(Form->Model().FHallSetValues[0], 0x00);
}

TEST_F(SettingsFormTest, FifteenFieldsBecomeOneWhenLeftEmpty)
{
    ShowActive();
    THallPage &hall = *Form->HallPage;
    hall.SetV11(true);
    Form->SetEngineeringMode(true);
    std::vector<TNumberEdit *> ones = {hall.SinPhaseEdit, hall.CosPhaseEdit, hall.WheelFilterBetaEdit};
    for (size_t i = 0; i < 2; ++i) {
        ones.push_back(hall.CompensationEdit[i]);
        ones.push_back(hall.AtiTargetEdit[i]);
        TPxsChannelPage &ch = *Form->ChannelPages[i];
        for (TNumberEdit *e : {ch.CompensationEdit, ch.AtiTargetEdit, ch.CustCompensationEdit, ch.CustAtiTargetEdit})
            ones.push_back(e);
    }
    // Three Hall fields, plus six fields for each of two channels (two on the Hall page, four on
    // the channel page), make 3 + 2 x 6 = 15.
    ASSERT_EQ(ones.size(), 15u);
    for (TNumberEdit *e : ones) {
        SCOPED_TRACE(e->objectName().toStdString());
        // The field is cleared while it has focus and checked after focus leaves, which is when an
        // empty field falls back to "1".
        e->setFocus();
        e->clear();
        e->clearFocus();
        EXPECT_EQ(e->text(), "1");
    }
    // Other fields stay empty, and an empty field tracks nothing until a digit comes.
    Form->ResetDefault();
    Form->CheckChanges();
    hall.IntervalDividerEdit->setFocus();
    hall.IntervalDividerEdit->clear();
    hall.IntervalDividerEdit->clearFocus();
    EXPECT_TRUE(hall.IntervalDividerEdit->text().isEmpty());
    // An empty IntervalDividerEdit neither falls back to "1" nor marks the Hall block changed;
    // only the typed "7" does.
    EXPECT_FALSE(Form->Model().FHallSetupChanged);
    hall.IntervalDividerEdit->setText("7");
    EXPECT_TRUE(Form->Model().FHallSetupChanged);
}

TEST_F(SettingsFormTest, PhaseAngleLinksSineAndCosine)
{
    ShowActive();
    Form->NavButton(TSettingsForm::pgHall)->click();
    THallPage &hall = *Form->HallPage;
    struct Case { QString typed; QString shown; QString sin; QString cos; };
    // A typed 95 is above the range and is shown as 90. For 30.5, 255 x sin 30.5° = 129.4 and 255
    // x cos 30.5° = 219.7, giving 129 and 220.
    const Case cases[] = {{"95", "90", "255", "0"}, {"45", "45", "180", "180"}, {"30.5", "30.5", "129", "220"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Type(hall.PhaseEdit, c.typed);
        EXPECT_EQ(hall.PhaseEdit->text(), c.shown);
        EXPECT_EQ(hall.SinPhaseEdit->text(), c.sin);
        EXPECT_EQ(hall.CosPhaseEdit->text(), c.cos);
    }
    // Keys other than digits and one point are dropped.
    Type(hall.PhaseEdit, "1.2.3x-");
    // The second point, the letter and the minus are each dropped as they are typed, leaving
    // "1.23".
    EXPECT_EQ(hall.PhaseEdit->text(), "1.23");

    // Typing a sine also sets the cosine and the angle: 128 gives 221 and 30.13°. It counts as a
    // user edit of the Hall block.
    Type(hall.SinPhaseEdit, "128");
    EXPECT_EQ(hall.CosPhaseEdit->text(), "221");
    EXPECT_EQ(hall.PhaseEdit->text(), "30.13");
    EXPECT_TRUE(Form->Model().FHallSetupChanged);

    // A cosine of 0 drives the sine to its full 255 and the angle to 90.00°.
    Type(hall.CosPhaseEdit, "0");
    EXPECT_EQ(hall.SinPhaseEdit->text(), "255");
    EXPECT_EQ(hall.PhaseEdit->text(), "90.00");
}

TEST_F(SettingsFormTest, LoadedPhaseKeepsTheCosineAndDerivesTheSine)
{
    // With FLoadingSettings set, the unpack is treated as a read from the chip, and then the
    // loaded cosine wins over the loaded sine.
    Host.FLoadingSettings = true;
    Form->SetHallSetValues({0xD8, 0, 4, 4, 4, 4, 0, 0, 0xF7, 128, 200, 4, 0x84, 0, 0, 0});
    Host.FLoadingSettings = false;
    // The loaded sine byte was 128, but 255 x sin(arccos(200/255)) = 255 x 0.621 = 158.3 is shown
    // as 158.
    EXPECT_EQ(Form->HallPage->CosPhaseEdit->text(), "200");
    // round(255 x sin(arccos(200 / 255)))
    EXPECT_EQ(Form->HallPage->SinPhaseEdit->text(), "158");
    EXPECT_EQ(Form->Model().FHallSetValues[9], 128) << "the model keeps the loaded byte until the next pack";
}

TEST_F(SettingsFormTest, DerivedLabelsFollowTheFields)
{
    // Each row joins a number field, its slider and a derived label.
    struct Case { TPairedRow *row; QString value; QString label; };
    TTimingPage &t = *Form->TimingPage;
    TSarUIPage &s = *Form->SarUIPage;
    // Rows[4] scales by four (9 gives 36) and Rows[2] by 500 ms a step (15 gives 7500ms).
    const Case cases[] = {
        {t.ModeTime.get(), "255", "127.5 sec"},     {t.UltraLowPowerRate.get(), "255", "4080 ms"},
        {t.RdyTimeout.get(), "1", "0.32ms"},        {t.NormalRate.get(), "40", "40 ms"},
        {Form->PxsUIPage->Touch0.get(), "1", "0.39%"}, {Form->PxsUIPage->Touch1.get(), "255", "99.60%"},
        {Form->PxsUIPage->HaltTime.get(), "3", "1500ms"}, {s.Rows[4].get(), "9", "36"},
        {s.Rows[2].get(), "15", "7500ms"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row->Field()->objectName().toStdString());
        // The label must first differ from the expected text, so a pass shows the update really
        // happened.
        EXPECT_EQ(c.row->Derived()->text() == c.label, false) << "starts elsewhere";
        c.row->Field()->setText(c.value);
        EXPECT_EQ(c.row->Derived()->text(), c.label);
        // Setting the field's text also moves the slider to the same number.
        EXPECT_EQ(c.row->Slider()->value(), c.value.toInt());
    }
    // ATI targets are shown times 32: 10 gives 320 and 63 gives 2016.
    Form->HallPage->AtiTargetEdit[1]->setText("10");
    EXPECT_EQ(Form->HallPage->AtiTargetLabel[1]->text(), "320");
    Form->ChannelPages[0]->AtiTargetEdit->setText("63");
    EXPECT_EQ(Form->ChannelPages[0]->AtiTargetLabel->text(), "2016");
}

TEST_F(SettingsFormTest, CustomerPanelDrivesTheEngineeringPanel)
{
    TPxsChannelPage &ch1 = *Form->ChannelPages[1];
    // Fine index 15 on the customer panel sets the engineering combo, marks the sensor block
    // changed and lands in the low nibble of byte 9, the second channel's multiplier byte.
    ch1.CustFineCombo->setCurrentIndex(15);
    EXPECT_EQ(ch1.CompCombo->currentIndex(), 15);
    EXPECT_TRUE(Form->Model().FPXSSetupChanged);
    EXPECT_EQ(Form->Model().FPXSSetupValues[9] & 0x0F, 15);

    // The linked target also updates the customer panel's own label: 7 x 32 = 224.
    ch1.CustAtiTargetEdit->setText("7");
    EXPECT_EQ(ch1.AtiTargetEdit->text(), "7");
    EXPECT_EQ(ch1.CustAtiTargetLabel->text(), "224");
    ch1.CustRx1Check->setChecked(true);
    EXPECT_TRUE(ch1.Rx1Check->isChecked());
    ch1.CustAtiBaseRadio->SetItemIndex(3);
    EXPECT_EQ(ch1.AtiBaseRadio->ItemIndex(), 3);
}

TEST_F(SettingsFormTest, EngineeringUnpackFillsTheCustomerPanel)
{
    // Channel 0 in External mode (projected, base 150, target 9, comp 300, sens 2, fine 5, RX0),
    // channel 1 in Hall mode: its customer panel stays as it was.
    Form->SetPxsSetupValues({0x80 | 0x10 | 0x01, 0x40 | 0x04, 0, 0x80 | 9, 4, 0, 300 & 0xFF, 4,
                             ((300 & 0x300) >> 2) | (1 << 4) | 4, 0});
    // Byte 3's 0x80 | 9 unpacks to ATI base index 2 and target 9. Compensation 300 is rebuilt from
    // 0x2C in byte 6 and 0x40 in bits 7:6 of byte 8. The 1<<4 and the low nibble 4 in byte 8 give
    // coarse index 1 and fine index 4.
    TPxsChannelPage &ch0 = *Form->ChannelPages[0];
    EXPECT_EQ(ch0.CustProjSelfRadio->ItemIndex(), 1);
    EXPECT_EQ(ch0.CustAtiBaseRadio->ItemIndex(), 2);
    EXPECT_EQ(ch0.CustAtiTargetEdit->text(), "9");
    EXPECT_EQ(ch0.CustAtiTargetLabel->text(), "288");
    EXPECT_EQ(ch0.CustCompensationEdit->text(), "300");
    EXPECT_EQ(ch0.CustCoarseCombo->currentIndex(), 1);
    EXPECT_EQ(ch0.CustFineCombo->currentIndex(), 4);
    EXPECT_TRUE(ch0.CustRx0Check->isChecked());
    TPxsChannelPage &ch1 = *Form->ChannelPages[1];
    // The second channel's 0x44 unpacks to sensor mode 1, and that channel's customer boxes keep
    // their unchecked state.
    EXPECT_EQ(ch1.SensorModeRadio->ItemIndex(), 1);
    EXPECT_FALSE(ch1.CustTx0Check->isChecked());
    EXPECT_FALSE(Form->Model().FPXSSetupChanged) << "the links are not user edits";
}

TEST_F(SettingsFormTest, AlwaysStreamFollowsEventModeOnVersion11)
{
    // AlwaysStreamCheck is enabled while mode index 1 is chosen on a version 1.1 chip. Once
    // checked, it packs 0x20 into device byte 2.
    TDevicePage &d = *Form->DevicePage;
    d.ModeRadio->SetItemIndex(1);
    EXPECT_TRUE(d.AlwaysStreamCheck->isEnabled());
    d.AlwaysStreamCheck->setChecked(true);
    EXPECT_EQ(Form->Model().FDeviceSetValues[2], 0x20);
    d.ModeRadio->SetItemIndex(0);
    EXPECT_FALSE(d.AlwaysStreamCheck->isEnabled());

    // With the version flag cleared, mode changes do not touch the box, so it stays disabled from
    // the previous step.
    Host.FKVR731_V11 = false;
    d.ModeRadio->SetItemIndex(1);
    d.ModeRadio->SetItemIndex(0);
    EXPECT_FALSE(d.AlwaysStreamCheck->isEnabled()) << "an earlier chip does not touch it";
}

TEST_F(SettingsFormTest, VersionOneOneControlsShowAndHide)
{
    // SetV11Controls shows or hides the version 1.1 controls across several pages at once.
    Form->SetV11Controls(true);
    EXPECT_FALSE(Form->HallPage->WakePreloadGroup->isHidden());
    EXPECT_FALSE(Form->TimingPage->RdyTimeout->Field()->isHidden());
    EXPECT_FALSE(Form->DevicePage->AlwaysStreamCheck->isHidden());
    Form->SetV11Controls(false);
    for (QWidget *w : std::initializer_list<QWidget *>{
             Form->HallPage->IntervalUIRadio, Form->HallPage->WheelUIRadio, Form->HallPage->ZeroWheelButton,
             Form->HallPage->MirrorsRadio, Form->HallPage->AcFilterRadio, Form->HallPage->WheelFilterBetaEdit,
             Form->TimingPage->RdyTimeout->Field(), Form->DevicePage->AlwaysStreamCheck})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // The sensor page's DisableAcFilterRadio stays visible on earlier chips, unlike the Hall
    // page's AcFilterRadio.
    EXPECT_FALSE(Form->PxsGlobalPage->DisableAcFilterRadio->isHidden());
}

// Controls -> fields -> bytes -> a fresh window's controls give the same fields back.
TEST_F(SettingsFormTest, PackRoundTripThroughTheControls)
{
    TPxsSetupFields pxs;
    pxs.Channel[0] = {2, 0, 1, true, false, true, false, 3, 17, 1000, 3, 15};
    pxs.Channel[1] = {0, 0, 0, false, true, false, true, 1, 63, 1, 0, 7};
    pxs.CsCapSize = 1;
    pxs.ChargeFrequencyDivider = 2;
    pxs.ProjectedBias = 3;
    pxs.AutoAtiMode = 2;
    pxs.TwoSidedDetection = 1;
    pxs.DisableAcFilter = 1;
    pxs.LtaBeta = 3;
    pxs.AcFilterBeta = 1;
    TPxsUIFields ui{{1, 255}, {200, 2}, 77};
    TSarUIFields sar{7, 5, 15, 9, 255, 13, 200, 1};
    THallFields hall;
    hall.WheelUI = 1;
    hall.IntervalEvent = 1;
    hall.AutoCalibration = 1;
    hall.AcFilter = 1;
    hall.ChargeFrequencyDivider = 3;
    hall.AutoAtiMode = 1;
    hall.Pair[0] = {2, 40, 1023, 3, 9};
    hall.Pair[1] = {1, 5, 513, 1, 0};
    hall.ChangeDirection = 1;
    // A loaded cosine stands and the sine follows from it; this pair is consistent.
    hall.SinPhase = 127;
    // 255 x sin(arccos(221/255)) = 127.2 rounds to 127, so a sine of 128 here would come back from
    // the unpack as 127.
    hall.CosPhase = 221;
    hall.WheelFilterBeta = 33;
    hall.CounterThreshold = 7;
    hall.TimerPreload = 31;
    hall.IntervalUIDivider = 12;
    hall.WheelZeroOffset = 40000;
    TTimFields tim{1, 2, 3, 4, 5, 6};
    TDeviceFields dev{1, 1, 1, 0, 1, 0, 1, 3, 5, true};

    Form->PxsGlobalPage->Show(pxs);
    Form->ChannelPages[0]->Show(pxs.Channel[0]);
    Form->ChannelPages[1]->Show(pxs.Channel[1]);
    Form->PxsUIPage->Show(ui);
    Form->SarUIPage->Show(sar);
    Form->HallPage->Show(hall);
    Form->TimingPage->Show(tim);
    Form->DevicePage->Show(dev);
    Form->GetPxsSetupValues();
    Form->GetPxsUIValues();
    Form->GetSarUIValues();
    Form->GetHallSetValues();
    Form->GetTimValues();
    Form->GetDeviceSetValues();
    const TSettingsModel packed = Form->Model();
    // 40000 is 0x9C40, so byte 14 holds 0x40 and byte 15 holds 0x9C. Compensation 1000 keeps its
    // low byte 0xE8 in byte 6.
    EXPECT_EQ(packed.FHallSetValues[14], 40000 & 0xFF);
    EXPECT_EQ(packed.FHallSetValues[15], 40000 >> 8);
    EXPECT_EQ(packed.FPXSSetupValues[6], 1000 & 0xFF);

    // MakeForm gives a fresh window, so nothing shown before the pack can leak into the filled
    // fields.
    MakeForm();
    Host.FLoadingSettings = true;  // as a read does
    Form->SetPxsSetupValues(packed.FPXSSetupValues);
    Form->SetPxsUIValues(packed.FPxsUIValues);
    Form->SetSarUIValues(packed.FSarUIValues);
    Form->SetHallSetValues(packed.FHallSetValues);
    Form->SetTimValues(packed.FTimValues);
    Form->SetDeviceSetValues(packed.FDeviceSetValues);
    Host.FLoadingSettings = false;

    TPxsSetupFields pxs2;
    Form->PxsGlobalPage->Fill(pxs2);
    Form->ChannelPages[0]->Fill(pxs2.Channel[0]);
    Form->ChannelPages[1]->Fill(pxs2.Channel[1]);
    // Fill reads the controls back into field structs, which are compared whole against the ones
    // first shown.
    EXPECT_EQ(pxs2, pxs);
    TPxsUIFields ui2;
    Form->PxsUIPage->Fill(ui2);
    EXPECT_EQ(ui2, ui);
    TSarUIFields sar2;
    Form->SarUIPage->Fill(sar2);
    EXPECT_EQ(sar2, sar);
    THallFields hall2;
    Form->HallPage->Fill(hall2);
    EXPECT_EQ(hall2, hall);
    TTimFields tim2;
    Form->TimingPage->Fill(tim2);
    EXPECT_EQ(tim2, tim);
    TDeviceFields dev2;
    Form->DevicePage->Fill(dev2);
    EXPECT_EQ(dev2, dev);
}

TEST_F(SettingsFormTest, ReadValueBelowTheRangeIsShownClamped)
{
    // The first proximity threshold field's minimum is 1. A read byte of 0 is shown as 1, and the
    // next pack writes 1 into the model.
    Form->SetPxsUIValues({0, 16, 16, 16, 4});
    EXPECT_EQ(Form->PxsUIPage->Prox0->Field()->text(), "1");
    Form->GetPxsUIValues();
    EXPECT_EQ(Form->Model().FPxsUIValues[0], 1);
}
