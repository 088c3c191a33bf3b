/*
 * Serves the main window's side of the Settings window: it passes the shared flags through to the
 * streaming controller, forwards reads and writes to a TChipTransfers made for the bound form, and
 * reads stream and transfer options from the form's pages. SetForm must run before transfers work;
 * until a form is bound, every read or write returns false and the option getters return defaults.
 * Writes first ask the controller's refusal guard. A stream list is rebuilt only while streaming
 * is stopped, between StopStreaming and RestartStreaming. Results reach the main window through
 * optional hooks handed to Fire.
 */
#include "app/MainSettingsHost.h"

#include "stream/StreamingController.h"
#include "settings/DebugPage.h"
#include "settings/DirectAccessBinding.h"
#include "settings/DevicePage.h"
#include "settings/EngineeringPage.h"
#include "settings/NumberEdit.h"
#include "settings/OtpAddressBinding.h"
#include "settings/SettingsForm.h"
#include "settings/SetupPage.h"
#include "widgets/TvxRadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// Item indexes within the Setup and Device pages' radio groups and combos, compared against their
// current selection.
constexpr int kEventModeItem = 1;      // device page "Mode"
constexpr int kPullUpsEnabledItem = 0; // "I2C Pullup Resistors"
constexpr int kVoltage2VItem = 1;      // "Voltage Select:"

} // namespace

TMainSettingsHost::TMainSettingsHost(TStreamingController &Controller, TTolvexHidTool &Tool, TKVR562Device &Device)
    : FController(Controller), FTool(Tool), FDevice(Device)
{
    // Captures the controller by reference, so each call asks it afresh; it yields an empty string
    // while the controller has no ChipWriteRefusal set.
    OnChipWriteRefusal = [&c = FController] { return c.ChipWriteRefusal ? c.ChipWriteRefusal() : QString(); };
}

TMainSettingsHost::~TMainSettingsHost() = default;

void TMainSettingsHost::SetForm(TSettingsForm *Form)
{
    // The bindings and transfers were built from the previous form's pages and model, so they are
    // destroyed before the pointer changes.
    FOtpAddress.reset();
    FDirectAccess.reset();
    FTransfers.reset();
    FForm = Form;
    // Cleared first so that unbinding (a null form) leaves no callback holding the old form.
    FController.OnChipWriteRefused = nullptr;
    if (!FForm)
        return;
    // The window's own line says "Could not update settings" once a write has failed; it
    // then gives way to why.
    FController.OnChipWriteRefused = [form = FForm] {
        // Deferred to the event loop with the form as context: the text lands after the failing
        // write's own message, and is dropped if the form is destroyed first.
        QTimer::singleShot(0, form, [form] {
            form->ShowSettingsError(QStringLiteral("Chip writes refused: a recorded session is playing"));
        });
    };
    FTransfers = std::make_unique<TChipTransfers>(FController, FTool, FDevice, FForm->Model());
    TChipTransfers &t = *FTransfers;
    t.OnUnpack = [this](TSettingsBlock block) { UnpackPrevious(block); };
    t.OnLinkEngToCh = [this] { FForm->LinkEngToCh(); };
    // Event mode is chosen when the Device page's Mode radio sits on item 1.
    t.OnEventModeChosen = [this] { return FForm->DevicePage->ModeRadio->ItemIndex() == kEventModeItem; };
    t.OnGetOptions = [this] { return TransferOptions(); };
    t.OnActiveChannels = [this](uint8_t channels) { Fire(OnActiveChannels, channels); };
    t.OnLogRegisterWrite = [this](uint8_t addrLeng, uint16_t addr, uint8_t length, const TTvxByteArray &data) {
        Fire(OnLogRegisterWrite, addrLeng, addr, length, data);
    };
    FOtpAddress = std::make_unique<TOtpAddressBinding>(*FForm->OtpPage, FController, FTool, FDevice);
    FDirectAccess = std::make_unique<TDirectAccessBinding>(*FForm->EngineeringPage, FController, FTool);
    TDirectAccess &direct = FDirectAccess->Access();
    // Answers false while the main window has not assigned IsEasyShowSend, instead of calling an
    // empty function.
    direct.IsEasyShowSend = [this] { return IsEasyShowSend && IsEasyShowSend(); };
    direct.OnLogRegisterWrite = [this](uint8_t addrLeng, uint16_t addr, uint8_t length, const TTvxByteArray &data) {
        Fire(OnLogRegisterWrite, addrLeng, addr, length, data);
    };
    QPushButton *go = FForm->DebugPage->GoButton;
    go->setEnabled(true);
    // The button is the connection's context, so the connection ends with the button.
    QObject::connect(go, &QPushButton::clicked, go, [this] { RebuildStreamSetup(); });
    // The window is created with the design options; the list follows them from the start.
    BuildStreamSetup();
}

// ---- Stream setup ------------------------------------------------------------------------

TStreamOptions TMainSettingsHost::Options() const
{
    if (!FForm)
        return {};
    const TSetupPage &page = *FForm->SetupPage;
    return {page.ProxTouchCheck->isChecked(), page.CountSamplesCheck->isChecked(), page.LtaCheck->isChecked()};
}

TEngineeringAddresses TMainSettingsHost::Addresses() const
{
    TEngineeringAddresses addresses;
    if (FForm)
        for (int i = 0; i < TEngineeringAddresses::DebugCount; ++i)
            addresses.Texts[size_t(i)] = FForm->DebugAddress(i);
    Fire(OnGetBarAddresses, addresses);
    return addresses;
}

TStreamSetupList TMainSettingsHost::StreamSetupList() const
{
    return {&FStreamSetup.FStreamBytes, FStreamSetup.FStreamLength};
}

bool TMainSettingsHost::BuildStreamSetup()
{
    QString error;
    const TEngineeringAddresses addresses = Addresses();
    // FStreamAddresses changes only on success, so it always matches the list in force.
    if (FStreamSetup.SetupStreaming(Options(), addresses, FController.FKVR731_V11, &error)) {
        FStreamAddresses = addresses;
        Fire(OnStreamSetupBuilt, FStreamSetup);
        return true;
    }
    AddMessage(error, true);
    return false;
}

void TMainSettingsHost::RebuildStreamSetup()
{
    // If streaming cannot be stopped, nothing is rebuilt and streaming is not restarted.
    if (!FController.StopStreaming())
        return;
    BuildStreamSetup();
    FController.RestartStreaming();
}

bool TMainSettingsHost::ApplyStreamingSetup()
{
    if (!FController.StopStreaming())
        return false;
    const TStreamOptions options = Options();
    QString error;
    const bool built = FStreamSetup.ApplyStreamingSetup(options, Addresses(), FController.FKVR731_V11, &error);
    if (built) {
        Fire(OnStreamSetupBuilt, FStreamSetup);
        AddMessage(TStreamSetup::ConfiguredText, false);
        // The delta warnings are added only when the hook is assigned and reports that the bar
        // graph shows deltas only.
        if (OnDeltaOnly && OnDeltaOnly())
            for (const QString &line : TStreamSetup::DeltaErrors(options))
                AddMessage(line, true);
    } else {
        AddMessage(error, true);
    }
    // Restarted even after a failed build, so streaming resumes with the previous list.
    FController.RestartStreaming();
    return built;
}

TStreamingOptions TMainSettingsHost::StreamingOptions() const
{
    TStreamingOptions options;
    if (!FForm)
        return options;
    const TSetupPage &page = *FForm->SetupPage;
    options.I2CAddressText = FForm->EngineeringPage->I2CAddressEdit->text();
    options.Voltage2V = page.VoltageCombo->currentIndex() == kVoltage2VItem;
    // Clamping keeps the cast in range: no selection (-1) becomes 0, and an index of 5 would
    // become 2.
    options.Comms = TCommsChoice(std::clamp(page.CommsTypeCombo->currentIndex(), 0, 2));
    options.CommsSpeed = TCommsSpeed(std::clamp(page.CommsSpeedCombo->currentIndex(), 0, 2));
    options.PollingPeriodText = page.PollingSpeedEdit->text();
    options.LoadSettingsOnStartup = page.LoadSettingsCheck->isChecked();
    options.LoadDefaultAfterStartup = page.LoadDefaultCheck->isChecked();
    return options;
}

TTransferOptions TMainSettingsHost::TransferOptions() const
{
    TTransferOptions options;
    if (!FForm)
        return options;
    const TSetupPage &page = *FForm->SetupPage;
    options.Voltage2V = page.VoltageCombo->currentIndex() == kVoltage2VItem;
    options.PullUpsEnabled = page.PullUpRadio->ItemIndex() == kPullUpsEnabledItem;
    options.Comms = TCommsChoice(std::clamp(page.CommsTypeCombo->currentIndex(), 0, 2));
    return options;
}

// ---- Transfers ---------------------------------------------------------------------------

void TMainSettingsHost::UnpackPrevious(TSettingsBlock Block)
{
    // FForm is not checked here; this runs only through OnUnpack, which exists only while
    // transfers, and so a form, are bound.
    TSettingsModel &m = FForm->Model();
    switch (Block) {
    case TSettingsBlock::sbPxsSetup: FForm->SetPxsSetupValues(m.FPrevPXSSetupValues); break;
    case TSettingsBlock::sbPxsUI: FForm->SetPxsUIValues(m.FPrevPxsUIValues); break;
    case TSettingsBlock::sbSarUI: FForm->SetSarUIValues(m.FPrevSarUIValues); break;
    case TSettingsBlock::sbHall: FForm->SetHallSetValues(m.FPrevHallSetValues); break;
    case TSettingsBlock::sbTiming: FForm->SetTimValues(m.FPrevTimValues); break;
    case TSettingsBlock::sbDevice: FForm->SetDeviceSetValues(m.FPrevDeviceSetValues); break;
    default: break;  // the register-less blocks are never read
    }
}

void TMainSettingsHost::ResetChangeState()
{
    if (!FForm)
        return;
    FForm->ResetDefault();
    FForm->CheckChanges();
}

bool TMainSettingsHost::ReadFromDevice()
{
    // False while no form is bound and so no transfers exist.
    return FTransfers && FTransfers->ReadFromDevice();
}

bool TMainSettingsHost::ReadBlock(TSettingsBlock block)
{
    return FTransfers && FTransfers->ReadBlock(block);
}

bool TMainSettingsHost::WriteRefused() { return FController.ChipWriteRefused(); }

bool TMainSettingsHost::WriteBlock(const TBlockWrite &write)
{
    // The refusal guard runs first, so a refused write never reaches the transfers and reports
    // false.
    return !WriteRefused() && FTransfers && FTransfers->WriteBlock(write);
}

bool TMainSettingsHost::WriteDevSettings()
{
    return !WriteRefused() && FTransfers && FTransfers->WriteDevSettings();
}

bool TMainSettingsHost::RequestDeviceCommand(TDeviceRequest Request)
{
    return !WriteRefused() && FTransfers && FTransfers->RequestDeviceCommand(Request);
}

void TMainSettingsHost::ZeroWheel(const std::vector<uint8_t> &transfer)
{
    // A refused or unbound zeroing is skipped without any report to the caller.
    if (!WriteRefused() && FTransfers)
        FTransfers->ZeroWheel(transfer);
}

void TMainSettingsHost::VoltageComboChange()
{
    if (FTransfers)
        FTransfers->VoltageComboChange();
}

void TMainSettingsHost::CommsChange()
{
    if (FTransfers)
        FTransfers->CommsChange();
}

// ---- Flags and the main window's parts ---------------------------------------------------

bool TMainSettingsHost::LoadingSettings() const { return FController.FLoadingSettings; }
void TMainSettingsHost::SetLoadingSettings(bool on) { FController.FLoadingSettings = on; }
bool TMainSettingsHost::KVR731_V11() const { return FController.FKVR731_V11; }
bool TMainSettingsHost::EventMode() const { return FController.FEventMode; }
void TMainSettingsHost::SetEventMode(bool on) { FController.FEventMode = on; }

void TMainSettingsHost::AddMessage(const QString &text, bool isError)
{
    // Goes straight into the controller's message hook, sharing one message list with the
    // streaming code.
    Fire(FController.OnMessage, text, isError ? TMessageKind::aError : TMessageKind::aInfo);
}

void TMainSettingsHost::Delta() { Fire(OnDelta); }

void TMainSettingsHost::SetBarGraphAxis(int minimum, int maximum, int increment)
{
    Fire(OnBarGraphAxis, minimum, maximum, increment);
}

void TMainSettingsHost::PowerButtonClick() { FController.PowerButtonClick(); }

void TMainSettingsHost::ShowSendCommands() { Fire(OnShowSendCommands); }
