/*
 * Keeps the state of the Configuration Tool Setup window and turns tool answers into what the
 * window and the main window show. UpdateList takes the names from the device list and picks the
 * tool to show. UpdateDetails reads that tool's firmware, judges it against the updater's minimum
 * versions and sets the status, the Start and Pause state and the main window's tool label.
 * Publish then lets the window repaint from FView. UpdateClick, UpdateStableClick and
 * LoadCustomClick reach StartUpdater, which records the serial of the tool being updated and
 * launches the updater. The update stays busy until DevicesChanged sees that serial leave and come
 * back, or until UpdaterExited reports a failure.
 */
#include "link/ui/CtSetupLogic.h"

#include "link/HIDToolsErrorCodes.h"
#include "link/TolvexHIDTool.h"
#include "link/RememberedSerials.h"
#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFileInfo>

TCtLabelStyle TCtSetupLogic::NoDeviceLabel()
{
    // Bold, with no hint and no strike-out, in the same red on grey as an error with no tool.
    return {QStringLiteral("No device(s) connected"), QString(), QColor(Red), QColor(LightGrey), true, false};
}

TCtSetupLogic::TCtSetupLogic(TTolvexHidTool &tool, TRememberedSerials &serials)
    : ProgramFolder(Platform::ProgramDataFolder()), FTool(tool), FSerials(serials)
{
    // The status starts as "up to date" until UpdateDetails judges a real tool.
    FView.Status = {UpToDateText, QString(), QColor(Green), QColor(LightGreen), false, false};
    // The updater runs on its own and outlives us, but we hear how it ended.
    OnStartProcess = [this](const QString &program, const QStringList &arguments) {
        // Each start makes a new watcher, so only the latest updater's exit reaches UpdaterExited.
        FUpdaterProcess = std::make_unique<Platform::TWatchedProcess>();
        FUpdaterProcess->OnExited = [this](int ExitCode, bool Crashed) { UpdaterExited(ExitCode, Crashed); };
        // The updater runs in its own folder, so files it opens by relative name are found next to
        // it.
        return FUpdaterProcess->Start(program, arguments, QFileInfo(program).absolutePath());
    };
}

void TCtSetupLogic::SetUpdater(const QString &updaterPath, bool installed, const TMinVer &minVer)
{
    FUpdaterPath = updaterPath;
    FUpdaterInstalled = installed;
    FMinVer = minVer;
}

const TCTData &TCtSetupLogic::ToolData() const
{
    // A static empty record lets callers keep a reference even when there is no device list.
    static const TCTData none;
    return FTool.TolvexDevList() ? FTool.TolvexDevList()->HidDevices() : none;
}

uint16_t TCtSetupLogic::ProductOf(int Index) const
{
    const Hid::IHidDevice *device = FTool.TolvexDevList() ? FTool.TolvexDevList()->ToolDevice(Index) : nullptr;
    // 0 when there is no list or no device at Index; 0 matches no case in SetLedOfChecked.
    return device ? device->ProductID() : 0;
}

void TCtSetupLogic::Publish() { Fire(OnViewChanged); }

void TCtSetupLogic::StartPauseEnabled(bool Enabled) { Fire(OnStartPauseEnabled, Enabled); }

void TCtSetupLogic::ToolLabel(int Index, QRgb Text, QRgb Panel, const QString &Hint, bool StrikeOut)
{
    // An index outside the list gives the label an empty text instead of failing.
    const QString text = Index >= 0 && Index < FView.Items.size() ? FView.Items.at(Index) : QString();
    Fire(OnToolLabel, TCtLabelStyle{text, Hint, QColor(Text), QColor(Panel), true, StrikeOut});
}

void TCtSetupLogic::SetStatus(const QString &Text, QRgb TextColor, QRgb PanelColor)
{
    // This only stores the status; callers Publish afterwards, so one change of details gives one
    // repaint.
    FView.Status = {Text, QString(), QColor(TextColor), QColor(PanelColor), false, false};
}

// The tool component works with the checked tool between the window's own commands.
void TCtSetupLogic::SelectChecked()
{
    // UpdateDetails switches the current device to whichever tool it reads, so this switches back
    // to the ticked one.
    if (FCheckedItem >= 0 && FCheckedItem < FView.Items.size())
        FTool.SetCurrentDevice(FCheckedItem);
}

void TCtSetupLogic::SetLedOfChecked()
{
    // The LK410 family has its LED colours wired the other way round.
    switch (ProductOf(FCheckedItem)) {
    case 0x0103:
        FTool.SetLED(TLedColor::lcGreen);
        break;
    case 0x0107:
    case 0x0108:
        FTool.SetLED(TLedColor::lc410Green);
        break;
    // Other products keep whatever LED state they had.
    default:
        break;
    }
}

// With no prompt handler every question counts as No or Cancel, and errors are not shown.
bool TCtSetupLogic::Ask(TCtPrompt Kind, const QString &Text) { return OnPrompt && OnPrompt(Kind, Text); }

void TCtSetupLogic::UpdateList()
{
    const TCTData &data = ToolData();
    if (data.Name.isEmpty()) {
        ClearList();
        return;
    }
    FView.Items = data.Name;
    int index = FTool.CurrentDeviceIndex();
    // A stale current index falls back to the first tool; for example, index 3 with two tools
    // gives 0.
    if (index < 0 || index >= FView.Items.size())
        index = 0;
    // The current tool becomes both the ticked and the shown item, and it is the only one ticked.
    FCheckedItem = FSelectedItem = index;
    FView.Checked = QList<bool>(FView.Items.size(), false);
    FView.Checked[index] = true;
    FView.Selected = index;
    UpdateDetails(index);
}

void TCtSetupLogic::ClearList()
{
    FView.Items.clear();
    FView.Checked.clear();
    FView.Selected = -1;
    FView.Version.clear();
    FView.Build.clear();
    FView.Release.clear();
    FView.Serial.clear();
    FView.Name = QStringLiteral("N/A");
    FView.UpdatePanelVisible = false;
    FView.StatusVisible = false;
    Publish();
}

void TCtSetupLogic::UpdateDetails(int Index)
{
    if (Index < 0 || Index >= FView.Items.size())
        return;
    // These flags start false for each tool, so an early return cannot leave the previous tool's
    // choice behind.
    UpdatePref = FLocalPref = FSameVersion = false;
    FTool.SetCurrentDevice(Index);
    FView.Name = FView.Items.at(Index);
    FView.StatusVisible = true;

    uint32_t version = 0;
    uint8_t build = 0;
    uint8_t release = 0;
    // A result of 0 means the tool answered; only then is its device ID shown.
    const bool answered = FTool.GetCTFWVersion(version, build, release) == 0;
    if (!answered)
        version = build = release = 0; // zeros make the tool look outdated
    FView.ID = answered ? FTool.LastDevID() : 0;
    FView.Version = CtFirmware::VersionText(version);
    FView.Build = QString::number(build);
    FView.Release = CtFirmware::ReleaseName(release);
    const TCTData &data = ToolData();
    // A list of serials shorter than the names gives an empty serial instead of failing.
    FView.Serial = Index < data.SerialNumber.size() ? data.SerialNumber.at(Index) : QString();

    if (!FUpdaterInstalled) {
        FView.UpdateEnabled = false;
        // Without an updater, Start and Pause stay enabled only in engineering mode.
        StartPauseEnabled(Engineering);
        ToolLabel(FSelectedItem, Red, LabelLightRed, QStringLiteral("Error"));
        // The ERROR label goes on the selected item, but the tool component returns to the ticked
        // one.
        SelectChecked();
        // The status turns to ERROR before the message so that re-activation behind the
        // message box does not show it twice.
        const bool first = FView.Status.Text != ErrorText;
        SetStatus(ErrorText, Red, StatusLightRed);
        Publish();
        if (first)
            Ask(TCtPrompt::Error, UpdaterMissingMessage);
        return;
    }

    Prod = ProductOf(Index);
    // The product ID fits 16 bits because ProductOf returns uint16_t; Prod keeps it for other
    // readers.
    const TFirmwareJudgement j = CtFirmware::Judge(static_cast<uint16_t>(Prod), {version, build, release}, FMinVer);
    FLocalPref = j.FLocalPref;
    FSameVersion = j.FSameVersion;
    // An unsupported tool has no firmware to offer; the last tool's must not stay on show.
    FView.StableLabel = j.StableLabel;
    FView.PreferredLabel = j.PreferredLabel;
    // An outdated tool needs the Update button most of all.
    FView.UpdateEnabled = j.Supported;
    // Only the ticked tool drives FOutdated and Start and Pause; just looking at another tool
    // changes only the window's status.
    const bool checked = Index == FCheckedItem;

    switch (j.State) {
    case TFirmwareState::Outdated:
        SetStatus(OutdatedText, Red, StatusLightRed);
        if (checked) {
            FOutdated = true;
            // Outdated firmware enables Start and Pause only in engineering mode.
            StartPauseEnabled(Engineering);
        }
        break;
    case TFirmwareState::UpToDate:
        SetStatus(UpToDateText, Green, LightGreen);
        if (checked) {
            FOutdated = false;
            StartPauseEnabled(true);
        }
        UpdatePref = false;
        break;
    case TFirmwareState::UpdateRecommended:
        SetStatus(RecommendedText, Orange, LightOrange);
        if (checked) {
            FOutdated = false;
            StartPauseEnabled(true);
        }
        UpdatePref = true;
        break;
    case TFirmwareState::Unsupported:
        SetStatus(UnsupportedText, Red, StatusLightRed);
        if (checked) {
            FOutdated = false;
            StartPauseEnabled(Engineering);
        }
        FView.UpdatePanelVisible = true;
        // This branch returns early: an unsupported tool gets no LED change, and the main window's
        // label and the window itself change only when the shown tool is also the ticked one.
        SelectChecked();
        Publish();
        if (FSelectedItem == FCheckedItem) {
            ToolLabel(Index, Red, LabelLightRed, UnsupportedText, true);
            Fire(OnShowWindow);
        }
        return;
    }

    // The main window's label describes only the ticked tool, and only while that tool is the one
    // shown.
    if (checked && FSelectedItem == FCheckedItem) {
        if (FOutdated) {
            ToolLabel(FCheckedItem, Red, LabelLightRed, QStringLiteral("Firmware update required"));
        } else if (j.State == TFirmwareState::UpToDate) {
            UpdatePref = false;
            ToolLabel(FCheckedItem, Green, LightGrey, QString());
        } else {
            UpdatePref = true;
            ToolLabel(FCheckedItem, Orange, LightOrange, QStringLiteral("firmware update recommended"));
        }
    }
    FView.UpdatePanelVisible = true;
    SelectChecked();
    SetLedOfChecked();
    Publish();
}

bool TCtSetupLogic::DevicesChanged()
{
    // Changes are ignored unless an update is running.
    if (!FUpdating)
        return false;
    // For example, if the update started on serial S: a change without S sets the gone flag; a
    // change with S before that returns false; the next change with S after that ends the update.
    const int index = ToolData().SerialNumber.indexOf(FDeviceSerial);
    if (index < 0) {
        FUpdatedToolGone = true;
        return false;
    }
    // Still the tool that never left: whatever else changed, the update has not happened.
    if (!FUpdatedToolGone)
        return false;
    FUpdating = false;
    FUpdatedToolGone = false;
    Fire(OnMessage, CompletedMessage, false);
    // The returned tool may sit at a different place in the list, so the current device is set to
    // where its serial is now.
    FTool.SetCurrentDevice(index);
    UpdateList();
    return true;
}

QString TCtSetupLogic::UpdaterFailureReason(int ExitCode, bool Crashed)
{
    if (Crashed)
        return QStringLiteral("the updater stopped unexpectedly");
    // For example, exit code 9 gives "the updater ended with exit code 9".
    switch (ExitCode) {
    case 2:
        return QStringLiteral("the updater did not accept its arguments");
    case 3:
        return QStringLiteral("the firmware file was not found");
    case 4:
        return QStringLiteral("dfu-util could not be started; install the dfu-util package");
    case 5:
        return QStringLiteral("no Configuration Tool in firmware update mode was found");
    case 6:
        return QStringLiteral("more than one Configuration Tool is in firmware update mode");
    case 7:
        return QStringLiteral("writing the firmware did not succeed");
    default:
        return QStringLiteral("the updater ended with exit code %1").arg(ExitCode);
    }
}

void TCtSetupLogic::UpdaterExited(int ExitCode, bool Crashed)
{
    // A clean exit does not end the update; that happens when the tool comes back in
    // DevicesChanged.
    if (!FUpdating || (ExitCode == 0 && !Crashed))
        return;
    FUpdating = false;
    FUpdatedToolGone = false;
    Fire(OnMessage, FailedMessage + UpdaterFailureReason(ExitCode, Crashed), true);
    Publish();
}

void TCtSetupLogic::Activated()
{
    if (FView.Selected >= 0)
        UpdateDetails(FView.Selected);
}

void TCtSetupLogic::ListClick(int Index)
{
    if (Index < 0 || Index >= FView.Items.size())
        return;
    FSelectedItem = Index;
    FView.Selected = Index;
    UpdateDetails(Index);
    // This follows UpdateDetails, so this call leaves FOutdated true whatever the shown tool's
    // state.
    FOutdated = true;
}

void TCtSetupLogic::ListCheck(int Index, bool Checked)
{
    if (Index < 0 || Index >= FView.Items.size())
        return;
    // The LED of the previously ticked tool goes off; UpdateDetails lights the new one through
    // SetLedOfChecked.
    FTool.SetLED(TLedColor::lcOff);
    // The item whose box was clicked is the selected one.
    FView.Selected = Index;
    for (int i = 0; i < FView.Checked.size(); ++i)
        FView.Checked[i] = i == Index && Checked;
    FCheckedItem = FSelectedItem = Index;
    FTool.SetCurrentDevice(Index);
    const TCTData &data = ToolData();
    if (Index < data.SerialNumber.size())
        FSerials.MoveToFront(data.SerialNumber.at(Index));
    // The main window's label, Start and Pause follow the newly chosen tool.
    UpdateDetails(Index);
    Publish();
}

void TCtSetupLogic::IdSpinChange(int Value)
{
    if (FSelectedItem < 0 || FSelectedItem >= FView.Items.size())
        return;
    // The ID belongs to the tool whose details are shown.
    FTool.SetCurrentDevice(FSelectedItem);
    // The value is narrowed to 8 bits; the window's spin box limits it to 0 to 15.
    const uint16_t res = FTool.SetCTID(static_cast<uint8_t>(Value));
    SelectChecked();
    if (res != 0) {
        // The tool keeps its ID: the spin box shows it again, as the packet filter uses it.
        Fire(OnMessage, ToolErrorText(res), true);
        Publish();
    } else {
        // On success there is no Publish, because the spin box already shows the new value.
        FView.ID = Value;
    }
}

bool TCtSetupLogic::CloseQuery()
{
    if (!FUpdating)
        return true;
    // While an update runs, OK keeps the window open and Cancel lets it close.
    return !Ask(TCtPrompt::OkCancel, CloseQuestion);
}

void TCtSetupLogic::Close()
{
    if (FView.Items.isEmpty())
        return;
    // If the user cleared every box, the last chosen tool is ticked again, so one tool stays
    // chosen.
    if (!FView.Checked.contains(true) && FCheckedItem >= 0 && FCheckedItem < FView.Checked.size()) {
        FView.Checked[FCheckedItem] = true;
        Publish();
    }
    SelectChecked();
}

void TCtSetupLogic::StartUpdater(bool EnterDfu, const QStringList &Arguments)
{
    // Streaming is stopped first, so it does not keep using the tool while the tool is being
    // updated.
    Fire(OnStopStreaming);
    if (FSelectedItem >= 0 && FSelectedItem < FView.Items.size())
        FTool.SetCurrentDevice(FSelectedItem);
    const TCTData &data = ToolData();
    // The serial is what DevicesChanged later looks for to tell that this tool came back.
    FDeviceSerial = FTool.CurrentDeviceIndex() < data.SerialNumber.size()
                        ? data.SerialNumber.at(FTool.CurrentDeviceIndex())
                        : QString();
    // For a .dfu file the tool is switched into DFU mode before the updater starts.
    if (EnterDfu)
        FTool.EnterDFU();
    const QString program = QDir(FUpdaterPath).filePath(UpdaterProgramFileName());
    // If the start fails, nothing changes: the update is not marked busy and no message is shown.
    if (!OnStartProcess || !OnStartProcess(program, Arguments))
        return;
    FUpdating = true;
    FUpdatedToolGone = false;
    Fire(OnMessage, UpdatingMessage, false);
}

void TCtSetupLogic::UpdateStableClick()
{
    if (FUpdating) {
        Ask(TCtPrompt::Warning, BusyWarning);
        return;
    }
    if (Ask(TCtPrompt::YesNo, StableQuestion))
        StartUpdater(false, {OverrideArgument});
}

QString TCtSetupLogic::FindShippedFirmware() const
{
    const std::optional<TCtModel> model = CtFirmware::ModelOf(ProductOf(FSelectedItem));
    if (!model)
        return {};
    const QDir folder(ProgramFolder);
    const QString tag = QString::fromLatin1(model->FileTag);
    // Files are taken in name order, and the first whose name contains the tag is used; a tag
    // matches anywhere in the name.
    for (const QString &name : folder.entryList({QStringLiteral("*.dfu")}, QDir::Files, QDir::Name))
        if (name.contains(tag))
            return folder.absoluteFilePath(name);
    return {};
}

bool TCtSetupLogic::UpdateShipped()
{
    if (FUpdating) {
        Ask(TCtPrompt::Warning, BusyWarning);
        // Busy counts as handled, so UpdateClick does not go on to the updater's own firmware.
        return true;
    }
    const QString file = FindShippedFirmware();
    if (file.isEmpty())
        return false;
    if (Ask(TCtPrompt::YesNo, StableQuestion))
        StartUpdater(true, {file, QStringLiteral("Y")});
    return true;
}

void TCtSetupLogic::UpdateClick()
{
    // If the updater's firmware is preferred, it is used. If the shipped firmware is preferred but
    // no file matches, the updater's firmware is used only when both versions are the same;
    // otherwise nothing happens.
    if (!FLocalPref)
        UpdateStableClick();
    else if (!UpdateShipped() && FSameVersion)
        UpdateStableClick();
}

void TCtSetupLogic::LoadCustomClick()
{
    if (FUpdating) {
        Ask(TCtPrompt::Warning, BusyWarning);
        return;
    }
    const QString file = OnOpenFirmwareFile ? OnOpenFirmwareFile() : QString();
    if (file.isEmpty())
        return;
    // The question shows only the file name, while the updater is given the full path.
    if (Ask(TCtPrompt::YesNo, CustomQuestion + QFileInfo(file).fileName()))
        StartUpdater(true, {file, QStringLiteral("Y")});
}
