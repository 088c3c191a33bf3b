// The Settings window's part in streaming: the stream setup list and the connection
// options from its host, its power button and the buttons streaming enables, its panels
// after an automatic ATI, the engineering results of its Debug page, the baseline view
// and the bar graph's axis, and the chip commands and channel reads through its
// transfers.

#include "app/MainUnit.h"

#include "live/LiveDisplay.h"
#include "app/MainSettingsHost.h"
#include "stream/StreamingController.h"
#include "link/ui/EasyShowSendUnit.h"
#include "settings/DataLogPage.h"
#include "settings/DebugPage.h"
#include "settings/EngineeringPage.h"
#include "settings/OtpPage.h"
#include "settings/SettingsForm.h"
#include "settings/SettingsNavigation.h"
#include "settings/SetupPage.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

TDeviceRequest RequestOf(TChipCommand Command)
{
    switch (Command) {
    case TChipCommand::ccRedoATI: return TDeviceRequest::drRedoATI;
    case TChipCommand::ccReseed: return TDeviceRequest::drReseed;
    case TChipCommand::ccSoftReset: return TDeviceRequest::drSoftReset;
    case TChipCommand::ccAckReset: break;
    }
    return TDeviceRequest::drAckReset;
}

} // namespace

void TMainForm::BindSettingsHost(TMainSettingsHost &Host)
{
    FSettingsHost = &Host;
    TMainSettingsHost *host = &Host;
    const auto form = [host] { return host->Form(); };

    // ---- Streaming controller: the list and the options ----
    Streaming->OnBuildStreamSetup = [host] { host->BuildStreamSetup(); };
    Streaming->OnGetStreamSetup = [host] { return host->StreamSetupList(); };
    Streaming->OnGetOptions = [host] { return host->StreamingOptions(); };
    Decoder.SetStreamSetup(&host->StreamSetup());

    FSettingsSide.OnPowerCaption = [form](const QString &Caption) {
        if (TSettingsForm *f = form())
            f->EngineeringPage->PowerButton->setText(Caption);
    };
    FSettingsSide.OnControl = [form](TStreamControl Control, bool On) {
        TSettingsForm *f = form();
        if (!f)
            return;
        switch (Control) {
        case TStreamControl::scSaveSettings: f->SetupPage->SaveSettingsButton->setEnabled(On); break;
        case TStreamControl::scApplySettings: f->SetupPage->LoadSettingsButton->setEnabled(On); break;
        case TStreamControl::scCalculateTableValues: f->OtpPage->CalculateTableButton->setEnabled(On); break;
        case TStreamControl::scApplyTargetsAndBase: f->OtpPage->ApplyTargetsButton->setEnabled(On); break;
        case TStreamControl::scWriteAddress: f->OtpPage->WriteAddressButton->setEnabled(On); break;
        case TStreamControl::scReadAddress: f->OtpPage->ReadAddressButton->setEnabled(On); break;
        case TStreamControl::scDataMissedLabel: f->EngineeringPage->DataMissedLabel->setVisible(On); break;
        default: break;
        }
    };
    FSettingsSide.OnVersionControls = [form](bool V11) {
        if (TSettingsForm *f = form())
            f->SetV11Controls(V11);
    };
    FSettingsSide.OnChipPoweredOff = [host] {
        if (TChipTransfers *t = host->Transfers())
            t->FAckReset = false;
    };
    FSettingsSide.OnRebuildStreamSetup = [host] { host->RebuildStreamSetup(); };

    // ---- Host: the main window's parts it needs ----
    // Every new list (Start, Apply, "GO!", the extra bars): the display shows what it streams.
    Host.OnStreamSetupBuilt = [this](const TStreamSetup &Setup) {
        LiveDisplay->SetStreamBlocks({Setup.SysFlagsActive, Setup.PTActive, Setup.CSActive, Setup.LTAActive});
    };
    Host.OnGetBarAddresses = [this](TEngineeringAddresses &Addresses) {
        Addresses.Texts[TEngineeringAddresses::Bar1] = BarAdrEdit1->text();
        Addresses.Texts[TEngineeringAddresses::Bar2] = BarAdrEdit2->text();
        Addresses.CH6Check = FCHChecks[6]->isChecked();
        Addresses.CH7Check = FCHChecks[7]->isChecked();
    };
    Host.OnDeltaOnly = [this] { return LiveDisplay->FDeltaOnly(); };
    Host.OnDelta = [this, form] {
        if (TSettingsForm *f = form())
            LiveDisplay->Delta(f->SetupPage->BaselineViewCheck->isChecked(), f->SetupPage->CountSamplesCheck->isChecked(),
                               f->SetupPage->LtaCheck->isChecked());
    };
    Host.OnBarGraphAxis = [this](int Minimum, int Maximum, int Increment) {
        LiveDisplay->SetLeftAxis(Minimum, Maximum, Increment);
    };
    Host.OnActiveChannels = [this](uint8_t Channels) {
        // Ticked by code: no click, so nothing is written back.
        for (int n = 0; n < TStreamDecoder::ChannelCount; ++n)
            FCHChecks[n]->setChecked((Channels >> n) & 1);
    };
    Host.OnShowSendCommands = [this] { ShowSendCommandsClick(); };
    Host.IsEasyShowSend = [this] { return FEasyShowSend; };
    Host.OnLogRegisterWrite = [](uint8_t AddrLeng, uint16_t Addr, uint8_t Length, const TTvxByteArray &Data) {
        if (EasyShowSendForm)
            EasyShowSendForm->AddCommand(AddrLeng, Addr, Length, Data);
    };

    // ---- Decoder: reads, panels and results of the Settings window ----
    Decoder.OnReadFromDevice = [host] { return host->ReadFromDevice(); };
    Decoder.OnResetChangeState = [host] { host->ResetChangeState(); };
    Decoder.IsATIErrorPanelVisible = [form] { return form() && form()->AtiErrorPanelVisible(); };
    Decoder.OnShowUpdatePanel = [form] {
        // The update panel is what the navigation column shows while no ATI warning is up.
        if (TSettingsForm *f = form())
            if (auto *navigation = f->findChild<TSettingsNavigation *>())
                navigation->ShowAtiError(false);
    };
    Decoder.OnShowATIErrorPanel = [form] {
        if (TSettingsForm *f = form())
            f->ShowAtiErrorPanel();
    };
    Decoder.OnEngineeringValue = [form](int Index, uint8_t Value) {
        if (TSettingsForm *f = form())
            f->DebugPage->ResultEdits[size_t(Index)]->setText(QString::fromStdString(TStreamDecoder::EngineeringValueText(Value)));
    };

    // ---- Live display: chip commands through the device write ----
    LiveDisplay->OnChipCommand = [this, host](TChipCommand Command) {
        if (Command == TChipCommand::ccAckReset)
            Decoder.ArmResetAck();
        const bool ok = host->RequestDeviceCommand(RequestOf(Command));
        if (Command == TChipCommand::ccSoftReset)
            if (TChipTransfers *t = host->Transfers())
                Decoder.FSoftReset = t->FSoftReset;
        return ok;
    };

    // Options menu: read every setting from the chip (the stream pauses for it).
    ReadAllSettings1->setEnabled(true);
    connect(ReadAllSettings1, &QAction::triggered, this, [this, host] {
        if (host->ReadFromDevice())
            host->ResetChangeState();
    });

    if (TSettingsForm *f = form()) {
        // The hover hints whose controls sit on the Settings window.
        AddHoverHint(f->SetupPage->BaselineViewCheck, 5);
        AddHoverHint(f->SetupPage->LoadDefaultCheck, 7);
        AddHoverHint(f->DataLogPage->LogDataButton, 8);
        AddHoverHint(f->SetupPage->LoadSettingsButton, 9);
        AddHoverHint(f->SetupPage->SaveSettingsButton, 10);
        AddHoverHint(f->SetupPage->LoadSettingsCheck, 11);

        QRadioButton *afterAti = f->AfterAtiUpdateRadio;
        Decoder.UpdateAllAfterATI = afterAti->isChecked();
        connect(afterAti, &QRadioButton::toggled, this, [this](bool On) { Decoder.UpdateAllAfterATI = On; });
    }
    BindSettingsFiles(Host);
}
