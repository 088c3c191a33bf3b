#include "app/CalibrationBinding.h"

#include "live/LiveDisplay.h"
#include "app/MainSettingsHost.h"
#include "app/MainUnit.h"
#include "stream/StreamingController.h"
#include "wheel/WheelUnit.h"
#include "link/TolvexHIDTool.h"
#include "settings/HallPage.h"
#include "settings/NumberEdit.h"
#include "settings/OtpPage.h"
#include "settings/SettingsForm.h"
#include "settings/SetupPage.h"
#include "widgets/IPrompts.h"
#include "widgets/TvxRadioGroup.h"
#include "widgets/WidgetColours.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The chip's indirect register access: internal address to 0xF0, data at 0xF1.
constexpr uint8_t kIndirectAddress = 0xF0;
constexpr uint8_t kIndirectData = 0xF1;
constexpr uint8_t kTrimRegister = 0x13;

} // namespace

TCalibrationBinding::TCalibrationBinding(TMainForm &Main) : FMain(Main)
{
    Calibration.OnResetWheelFilter = [this] { FMain.Decoder.ResetWheelFilter(); };
}

TSettingsForm *TCalibrationBinding::Settings() const
{
    return FMain.SettingsHost() ? FMain.SettingsHost()->Form() : nullptr;
}

void TCalibrationBinding::BindMain()
{
    TMainForm &m = FMain;
    QObject::connect(m.CalButton, &QPushButton::clicked, &m, [this] { Actions.CalButtonClick(); });
    QObject::connect(m.SaveCalButton, &QPushButton::clicked, &m, [this] { Actions.SaveAction(); });
    m.Decoder.OnCalibrationCapture = [this] {
        const TStreamDecoder &d = FMain.Decoder;
        const bool ok = Actions.CaptureStep(d.CurChannel1, d.CurChannel2, d.CurChannel3, d.CurChannel4);
        // The wheel step right after this asks whether a calibration is in force.
        FMain.Decoder.FCalDone = Calibration.FCalDone;
        return ok;
    };
    m.Streaming->OnStopCalibrationCapture = [this] { Actions.StopCapture(); };
    m.Streaming->OnReadHallTrim = [this] { Actions.ReadTrimValue(); };
}

void TCalibrationBinding::BindWindows(TWheelForm &Wheel, TSettingsForm *Form)
{
    FWheel = &Wheel;
    TMainForm &m = FMain;
    QObject::connect(Wheel.CalibrationButton, &QPushButton::clicked, &Wheel, [this] { Actions.DemoCalibrationClick(); });
    QObject::connect(Wheel.ClearButton, &QPushButton::clicked, &Wheel, [this] { Actions.DemoClearClick(); });
    QObject::connect(Wheel.SaveButton, &QPushButton::clicked, &Wheel, [this] { Actions.SaveAction(); });
    QObject::connect(Wheel.LoadButton, &QPushButton::clicked, &Wheel, [this] { Actions.LoadAction(); });
    QObject::connect(Wheel.UpdatePhaButton, &QPushButton::clicked, &Wheel, [this] { Actions.UpdatePhaseDelayClick(); });
    Wheel.OnStartTimer = [this] { Actions.LoadAction(); };
    m.Decoder.OnStartWheelDemoTimer = [this] { FWheel->StartTimer.start(); };
    m.Decoder.WheelLockTicked = Wheel.CheckBox3->isChecked();
    QObject::connect(Wheel.CheckBox3, &QCheckBox::toggled, &Wheel, [this](bool On) { FMain.Decoder.WheelLockTicked = On; });
    m.Decoder.OnWheelLockEngaged = [this] {
        FWheel->LeftLabel->hide();
        FWheel->RightLabel->hide();
    };
    m.Decoder.OnWheelLockIndicator = [this](bool Locked) { FWheel->SetLockIndicator(Locked); };
    if (!Form)
        return;
    TOtpPage *otp = Form->OtpPage;
    QObject::connect(otp->CalculateTableButton, &QPushButton::clicked, otp, [this] { Actions.CalculateTableButtonClick(); });
    QObject::connect(otp->ApplyTargetsButton, &QPushButton::clicked, otp, [this] { Actions.ApplyTargetsButtonClick(); });
    QObject::connect(Form->SetupPage->GenerateBinaryButton, &QPushButton::clicked, Form,
                     [this] { Actions.BinaryButtonClick(); });
}

// ---- Main window ----------------------------------------------------------------------------

void TCalibrationBinding::AddMessage(const QString &Text, bool IsError)
{
    FMain.MessageBox->TvxAddItem(Text, IsError ? aError : aInfo);
}

void TCalibrationBinding::SetDisplayTimer(bool Running)
{
    FMain.SetControl(TStreamControl::scWheelTimer, Running);
}

void TCalibrationBinding::SetCalibrationButtons(bool Enabled)
{
    FMain.SetControl(TStreamControl::scCalibrationButton, Enabled);
    FMain.SetControl(TStreamControl::scDemoSettingsButton, Enabled);
}

void TCalibrationBinding::SetSaveCalibration(bool Enabled) { FMain.SetControl(TStreamControl::scSaveCalibration, Enabled); }

void TCalibrationBinding::SetBannerCaption(const QString &Caption) { FMain.CalPanel->setText(Caption); }

void TCalibrationBinding::SetBannerVisible(bool Visible) { FMain.SetControl(TStreamControl::scCalibrationPanel, Visible); }

void TCalibrationBinding::SetProgress(int Value, bool Visible)
{
    FMain.CalProgressBar->setValue(Value);
    FMain.SetControl(TStreamControl::scCalibrationProgress, Visible);
}

void TCalibrationBinding::StepProgress()
{
    QProgressBar *bar = FMain.CalProgressBar;
    bar->setValue(std::min(bar->value() + 1, bar->maximum()));
}

void TCalibrationBinding::SetStatusLabel(const QString &Text, const QColor &Colour, bool Show)
{
    FMain.CalStatusLabel->setText(Text);
    PaintColours(FMain.CalStatusLabel, Colour);
    if (Show)
        FMain.CalStatusLabel->show();
}

// ---- Wheel demo window --------------------------------------------------------------------

void TCalibrationBinding::SetDemoStatus(const QString &Text, const QColor &Colour)
{
    if (FWheel)
        FWheel->SetStatus(Text, Colour);
}

void TCalibrationBinding::SetDemoProgress(int Value, bool Visible)
{
    if (!FWheel)
        return;
    FWheel->ProgressBar->setValue(Value);
    FWheel->ProgressBar->setVisible(Visible);
}

void TCalibrationBinding::SetDemoCalibrationButton(bool Enabled)
{
    if (FWheel)
        FWheel->CalibrationButton->setEnabled(Enabled);
}

QString TCalibrationBinding::PhaseDelayText() const { return FWheel ? FWheel->PhaEdit->text() : QString(); }

void TCalibrationBinding::SetPhaseDelayText(const QString &Text)
{
    if (FWheel)
        FWheel->PhaEdit->setText(Text);
}

void TCalibrationBinding::ErrorBox(const QString &Text) { Prompts().Error(Text); }

// ---- Settings window --------------------------------------------------------------------------

void TCalibrationBinding::SetTableVisible(bool Visible)
{
    if (TSettingsForm *f = Settings())
        f->OtpPage->CalTableGroup->setVisible(Visible);
}

void TCalibrationBinding::SetTableRowRed(int Row, bool Red)
{
    TSettingsForm *f = Settings();
    if (!f || Row < 1 || Row > TOtpPage::TrimCount)
        return;
    const size_t i = size_t(Row - 1);
    for (QLabel *l : {f->OtpPage->TrimLabels[i], f->OtpPage->LeftLabels[i], f->OtpPage->RightLabels[i]})
        PaintColours(l, Red ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

void TCalibrationBinding::SetTableRow(int Row, int LeftTarget, int RightTarget)
{
    TSettingsForm *f = Settings();
    if (!f || Row < 1 || Row > TOtpPage::TrimCount)
        return;
    f->OtpPage->LeftLabels[size_t(Row - 1)]->setText(QString::number(LeftTarget));
    f->OtpPage->RightLabels[size_t(Row - 1)]->setText(QString::number(RightTarget));
}

int TCalibrationBinding::TableAtiBaseItem() const
{
    const TSettingsForm *f = Settings();
    return f ? f->OtpPage->ATIBaseOTPSetup->ItemIndex() : -1;
}

void TCalibrationBinding::SetTableAtiBaseItem(int Item)
{
    if (TSettingsForm *f = Settings())
        f->OtpPage->ATIBaseOTPSetup->SetItemIndex(Item);
}

int TCalibrationBinding::MaxCounts() const
{
    const TSettingsForm *f = Settings();
    return f ? f->OtpPage->MaxCountsSpin->Value() : 0;
}

void TCalibrationBinding::SetMaxCounts(int Value)
{
    if (TSettingsForm *f = Settings())
        f->OtpPage->MaxCountsSpin->SetValue(Value);
}

bool TCalibrationBinding::MisalignedMagnet() const
{
    const TSettingsForm *f = Settings();
    return f && f->OtpPage->MisalignedMagnetCheck->isChecked();
}

QString TCalibrationBinding::IaLeftText() const
{
    const TSettingsForm *f = Settings();
    return f ? f->OtpPage->IaLeftEdit->text() : QString();
}

QString TCalibrationBinding::IaRightText() const
{
    const TSettingsForm *f = Settings();
    return f ? f->OtpPage->IaRightEdit->text() : QString();
}

void TCalibrationBinding::SetIaTexts(const QString &Left, const QString &Right)
{
    if (TSettingsForm *f = Settings()) {
        f->OtpPage->IaLeftEdit->setText(Left);
        f->OtpPage->IaRightEdit->setText(Right);
    }
}

void TCalibrationBinding::SetApplyTargetsEnabled(bool Enabled)
{
    if (TSettingsForm *f = Settings())
        f->OtpPage->ApplyTargetsButton->setEnabled(Enabled);
}

int TCalibrationBinding::HallAtiBaseItem(int Pair) const
{
    const TSettingsForm *f = Settings();
    return f ? f->HallPage->AtiBaseRadio[size_t(Pair)]->ItemIndex() : -1;
}

int TCalibrationBinding::HallAtiTargetSpin(int Pair) const
{
    const TSettingsForm *f = Settings();
    return f ? f->HallPage->AtiTargetEdit[size_t(Pair)]->Value() : 0;
}

void TCalibrationBinding::ApplyHallTargets(int LeftSpin, int RightSpin)
{
    TSettingsForm *f = Settings();
    if (!f)
        return;
    f->HallPage->AtiTargetEdit[0]->SetValue(LeftSpin);
    f->HallPage->AtiTargetEdit[1]->SetValue(RightSpin);
    Fire(f->HallPage->OnChange);
    f->ApplyButtonClick();
}

void TCalibrationBinding::ApplyHallAtiBase(int Item)
{
    TSettingsForm *f = Settings();
    if (!f)
        return;
    f->HallPage->AtiBaseRadio[0]->SetItemIndex(Item);
    f->HallPage->AtiBaseRadio[1]->SetItemIndex(Item);
    Fire(f->HallPage->OnChange);
    f->ApplyButtonClick();
}

void TCalibrationBinding::UpdateAllSettings()
{
    if (TSettingsForm *f = Settings())
        f->UpdateAllSettingsClick();
}

void TCalibrationBinding::RedoATI() { FMain.LiveDisplay->RedoATIBtnClick(); }

// ---- Chip ------------------------------------------------------------------------------------

bool TCalibrationBinding::Guard(uint16_t Res)
{
    FMain.Streaming->ComRes = Res;
    return FMain.Streaming->HandleRes();
}

void TCalibrationBinding::WriteHallSinCos(float Sin, float Cos)
{
    TMainSettingsHost *host = FMain.SettingsHost();
    TChipTransfers *t = host ? host->Transfers() : nullptr;
    if (!t)
        return;
    t->PhaDelFinalSin = Sin;
    t->PhaDelFinalCos = Cos;
    t->WriteHallSinCos();
}

uint8_t TCalibrationBinding::ReadTrimRegister()
{
    TStreamingController &s = *FMain.Streaming;
    if (!s.CheckDevicePower() || !s.StopStreaming())
        return 0;
    // Each result is reported; a failed read leaves the trim at 0 (untrimmed).
    FData.fill(0);
    FData[0] = kIndirectAddress;
    FData[1] = kTrimRegister;
    Guard(FMain.TolvexHidTool1->CommsWrite(uint8_t{2}, FData));
    FData.fill(0);
    const bool read = Guard(FMain.TolvexHidTool1->I2CRead(kIndirectData, uint8_t{1}, FData));
    const uint8_t value = read ? FData[0] : 0;
    s.RestartStreaming();
    return value;
}

bool TCalibrationBinding::ReadRegisters(uint8_t Address, int Length, uint8_t *Into)
{
    TStreamingController &s = *FMain.Streaming;
    if (!s.CheckDevicePower() || !s.StopStreaming())
        return false;
    FData.fill(0);
    const bool read = Guard(FMain.TolvexHidTool1->I2CRead(Address, uint8_t(Length), FData));
    if (read)
        std::copy_n(FData.begin(), Length, Into);
    s.RestartStreaming();
    return read;
}
