/*
 * Carries out what the calibration actions ask of the screen and the chip. Main-window calls go
 * straight to FMain. Wheel-window calls do nothing until SetWheel has given FWheel.
 * Settings-window calls look the form up through the settings host each time; with no form they
 * skip, or return -1, 0, false or an empty string. Main-bar progress goes to OnProgress as a
 * percentage with the status text, and messages go to OnMessage. Register reads stop streaming, go
 * through the HID tool, report each result through the streaming controller and then restart
 * streaming.
 */
#include "app/CalibrationWindows.h"

#include "app/MainSettingsHost.h"
#include "app/MainUnit.h"
#include "live/LiveDisplay.h"
#include "link/TolvexHIDTool.h"
#include "settings/HallPage.h"
#include "settings/NumberEdit.h"
#include "settings/OtpPage.h"
#include "settings/SettingsForm.h"
#include "stream/StreamingController.h"
#include "wheel/WheelUnit.h"
#include "widgets/IPrompts.h"
#include "widgets/TvxRadioGroup.h"
#include "widgets/WidgetColours.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The chip's indirect register access: internal address to 0xF0, data at 0xF1.
constexpr uint8_t kIndirectAddress = 0xF0;
constexpr uint8_t kIndirectData = 0xF1;
// Internal register number written through kIndirectAddress to reach the trim value.
constexpr uint8_t kTrimRegister = 0x13;

} // namespace

TCalibrationWindows::TCalibrationWindows(TMainForm &Main) : FMain(Main) {}

// Looked up on each call, since the host drops its form when the windows are torn down.
TSettingsForm *TCalibrationWindows::Settings() const
{
    return FMain.SettingsHost() ? FMain.SettingsHost()->Form() : nullptr;
}

// ---- Main window ----------------------------------------------------------------------------

void TCalibrationWindows::AddMessage(const QString &Text, bool IsError)
{
    // Shown in the main window's message list, then passed on to OnMessage listeners.
    FMain.MessageBox->TvxAddItem(Text, IsError ? aError : aInfo);
    Fire(OnMessage, Text, IsError);
}

// Percentage of the bar's range: with min 0, max 40 and value 10 this gives 25; an empty range
// gives 0 rather than a division by zero.
void TCalibrationWindows::ProgressChanged(bool Shown)
{
    const QProgressBar *bar = FMain.CalProgressBar;
    const int span = bar->maximum() - bar->minimum();
    Fire(OnProgress, span > 0 ? (bar->value() - bar->minimum()) * 100 / span : 0, FMain.CalStatusLabel->text(), Shown);
}

void TCalibrationWindows::SetDisplayTimer(bool Running)
{
    FMain.SetControl(TStreamControl::scWheelTimer, Running);
}

void TCalibrationWindows::SetCalibrationButtons(bool Enabled)
{
    // The calibration and demo settings buttons are always enabled or disabled together.
    FMain.SetControl(TStreamControl::scCalibrationButton, Enabled);
    FMain.SetControl(TStreamControl::scDemoSettingsButton, Enabled);
}

void TCalibrationWindows::SetSaveCalibration(bool Enabled) { FMain.SetControl(TStreamControl::scSaveCalibration, Enabled); }

void TCalibrationWindows::SetBannerCaption(const QString &Caption) { FMain.CalPanel->setText(Caption); }

void TCalibrationWindows::SetBannerVisible(bool Visible) { FMain.SetControl(TStreamControl::scCalibrationPanel, Visible); }

void TCalibrationWindows::SetProgress(int Value, bool Visible)
{
    FMain.CalProgressBar->setValue(Value);
    FMain.SetControl(TStreamControl::scCalibrationProgress, Visible);
    // Listeners hear of every change, shown or hidden, together with the current status text.
    ProgressChanged(Visible);
}

void TCalibrationWindows::StepProgress()
{
    QProgressBar *bar = FMain.CalProgressBar;
    // Stops at the maximum: at 40 of 40 a further step leaves 40, and listeners are still told.
    bar->setValue(std::min(bar->value() + 1, bar->maximum()));
    ProgressChanged(true);
}

// With Show false the label keeps its current visibility; only its text and colour change.
void TCalibrationWindows::SetStatusLabel(const QString &Text, const QColor &Colour, bool Show)
{
    FMain.CalStatusLabel->setText(Text);
    PaintColours(FMain.CalStatusLabel, Colour);
    if (Show)
        FMain.CalStatusLabel->show();
}

// ---- Wheel demo window --------------------------------------------------------------------

void TCalibrationWindows::SetDemoStatus(const QString &Text, const QColor &Colour)
{
    // FWheel stays unset until BindWindows passes the wheel window in.
    if (FWheel)
        FWheel->SetStatus(Text, Colour);
}

void TCalibrationWindows::SetDemoProgress(int Value, bool Visible)
{
    if (!FWheel)
        return;
    FWheel->ProgressBar->setValue(Value);
    FWheel->ProgressBar->setVisible(Visible);
}

void TCalibrationWindows::SetDemoCalibrationButton(bool Enabled)
{
    if (FWheel)
        FWheel->CalibrationButton->setEnabled(Enabled);
}

// Returns empty text when there is no wheel window.
QString TCalibrationWindows::PhaseDelayText() const { return FWheel ? FWheel->PhaEdit->text() : QString(); }

void TCalibrationWindows::SetPhaseDelayText(const QString &Text)
{
    if (FWheel)
        FWheel->PhaEdit->setText(Text);
}

void TCalibrationWindows::ErrorBox(const QString &Text) { Prompts().Error(Text); }

// ---- Settings window --------------------------------------------------------------------------

void TCalibrationWindows::SetTableVisible(bool Visible)
{
    if (TSettingsForm *f = Settings())
        f->OtpPage->CalTableGroup->setVisible(Visible);
}

void TCalibrationWindows::SetTableRowRed(int Row, bool Red)
{
    TSettingsForm *f = Settings();
    // Rows run from 1 to TrimCount and others are ignored; row 1 maps to index 0 of each label
    // array.
    if (!f || Row < 1 || Row > TOtpPage::TrimCount)
        return;
    const size_t i = size_t(Row - 1);
    for (QLabel *l : {f->OtpPage->TrimLabels[i], f->OtpPage->LeftLabels[i], f->OtpPage->RightLabels[i]})
        PaintColours(l, Red ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

void TCalibrationWindows::SetTableRow(int Row, int LeftTarget, int RightTarget)
{
    TSettingsForm *f = Settings();
    if (!f || Row < 1 || Row > TOtpPage::TrimCount)
        return;
    f->OtpPage->LeftLabels[size_t(Row - 1)]->setText(QString::number(LeftTarget));
    f->OtpPage->RightLabels[size_t(Row - 1)]->setText(QString::number(RightTarget));
}

int TCalibrationWindows::TableAtiBaseItem() const
{
    const TSettingsForm *f = Settings();
    // Returns -1 when there is no Settings window.
    return f ? f->OtpPage->ATIBaseOTPSetup->ItemIndex() : -1;
}

void TCalibrationWindows::SetTableAtiBaseItem(int Item)
{
    if (TSettingsForm *f = Settings())
        f->OtpPage->ATIBaseOTPSetup->SetItemIndex(Item);
}

int TCalibrationWindows::MaxCounts() const
{
    const TSettingsForm *f = Settings();
    // Returns 0 when there is no Settings window.
    return f ? f->OtpPage->MaxCountsSpin->Value() : 0;
}

void TCalibrationWindows::SetMaxCounts(int Value)
{
    if (TSettingsForm *f = Settings())
        f->OtpPage->MaxCountsSpin->SetValue(Value);
}

bool TCalibrationWindows::MisalignedMagnet() const
{
    const TSettingsForm *f = Settings();
    return f && f->OtpPage->MisalignedMagnetCheck->isChecked();
}

QString TCalibrationWindows::IaLeftText() const
{
    const TSettingsForm *f = Settings();
    return f ? f->OtpPage->IaLeftEdit->text() : QString();
}

QString TCalibrationWindows::IaRightText() const
{
    const TSettingsForm *f = Settings();
    return f ? f->OtpPage->IaRightEdit->text() : QString();
}

void TCalibrationWindows::SetIaTexts(const QString &Left, const QString &Right)
{
    if (TSettingsForm *f = Settings()) {
        f->OtpPage->IaLeftEdit->setText(Left);
        f->OtpPage->IaRightEdit->setText(Right);
    }
}

void TCalibrationWindows::SetApplyTargetsEnabled(bool Enabled)
{
    if (TSettingsForm *f = Settings())
        f->OtpPage->ApplyTargetsButton->setEnabled(Enabled);
}

int TCalibrationWindows::HallAtiBaseItem(int Pair) const
{
    const TSettingsForm *f = Settings();
    return f ? f->HallPage->AtiBaseRadio[size_t(Pair)]->ItemIndex() : -1;
}

int TCalibrationWindows::HallAtiTargetSpin(int Pair) const
{
    const TSettingsForm *f = Settings();
    return f ? f->HallPage->AtiTargetEdit[size_t(Pair)]->Value() : 0;
}

void TCalibrationWindows::ApplyHallTargets(int LeftSpin, int RightSpin)
{
    TSettingsForm *f = Settings();
    if (!f)
        return;
    // Index 0 takes the left target and 1 the right; the page's OnChange is then fired as an edit
    // would fire it, before the form's Apply runs.
    f->HallPage->AtiTargetEdit[0]->SetValue(LeftSpin);
    f->HallPage->AtiTargetEdit[1]->SetValue(RightSpin);
    Fire(f->HallPage->OnChange);
    f->ApplyButtonClick();
}

void TCalibrationWindows::ApplyHallAtiBase(int Item)
{
    TSettingsForm *f = Settings();
    if (!f)
        return;
    // Both pairs get the same item before the change is fired and applied.
    f->HallPage->AtiBaseRadio[0]->SetItemIndex(Item);
    f->HallPage->AtiBaseRadio[1]->SetItemIndex(Item);
    Fire(f->HallPage->OnChange);
    f->ApplyButtonClick();
}

void TCalibrationWindows::UpdateAllSettings()
{
    if (TSettingsForm *f = Settings())
        f->UpdateAllSettingsClick();
}

void TCalibrationWindows::RedoATI() { FMain.LiveDisplay->RedoATIBtnClick(); }

// ---- Chip ------------------------------------------------------------------------------------

bool TCalibrationWindows::Guard(uint16_t Res)
{
    // The controller judges the result code: HandleRes decides success and reports failures, and
    // its answer is returned.
    FMain.Streaming->ComRes = Res;
    return FMain.Streaming->HandleRes();
}

void TCalibrationWindows::WriteHallSinCos(float Sin, float Cos)
{
    TMainSettingsHost *host = FMain.SettingsHost();
    TChipTransfers *t = host ? host->Transfers() : nullptr;
    // Without a host or its transfers, nothing is written.
    if (!t)
        return;
    t->PhaDelFinalSin = Sin;
    t->PhaDelFinalCos = Cos;
    t->WriteHallSinCos();
}

uint8_t TCalibrationWindows::ReadTrimRegister()
{
    TStreamingController &s = *FMain.Streaming;
    // Registers are read only with power confirmed and streaming stopped; otherwise 0 is returned
    // without any access.
    if (!s.CheckDevicePower() || !s.StopStreaming())
        return 0;
    // Each result is reported; a failed read leaves the trim at 0 (untrimmed).
    FData.fill(0);
    // The two-byte write puts the trim register number into the address register; one byte is then
    // read back from the data register.
    FData[0] = kIndirectAddress;
    FData[1] = kTrimRegister;
    Guard(FMain.TolvexHidTool1->CommsWrite(uint8_t{2}, FData));
    FData.fill(0);
    const bool read = Guard(FMain.TolvexHidTool1->I2CRead(kIndirectData, uint8_t{1}, FData));
    const uint8_t value = read ? FData[0] : 0;
    // Streaming restarts whether or not the read worked.
    s.RestartStreaming();
    return value;
}

bool TCalibrationWindows::ReadRegisters(uint8_t Address, int Length, uint8_t *Into)
{
    TStreamingController &s = *FMain.Streaming;
    if (!s.CheckDevicePower() || !s.StopStreaming())
        return false;
    FData.fill(0);
    // Length is sent as one byte; Into receives Length bytes only on success and is left untouched
    // otherwise.
    const bool read = Guard(FMain.TolvexHidTool1->I2CRead(Address, uint8_t(Length), FData));
    if (read)
        std::copy_n(FData.begin(), Length, Into);
    s.RestartStreaming();
    return read;
}
