/*
 * Connects settings files to the Settings window, the chip and the recent-file list. Saving
 * gathers the model's register arrays and the Setup page controls into TSettingsFileData. Loading
 * parses the file first, then holds the stream and copies the model as the chip's state. It
 * applies the data to the model and window, writes the blocks, releases the stream, and keeps any
 * refused blocks pending. The recent list lives in three parallel places (paths, display names,
 * combo items) and is mirrored as Recent0.. keys in the app-state INI file. FSettingsFile is set
 * from the file dialog or the combo and is the file every load uses.
 */
#include "settings/SettingsFiles.h"

#include "core/IniFile.h"
#include "platform/Clock.h"
#include "platform/ProgramFolders.h"
#include "settings/BlockWrites.h"
#include "settings/PxsGlobalPage.h"
#include "settings/SettingsForm.h"
#include "settings/SettingsFormState.h"
#include "settings/SettingsHost.h"
#include "settings/SetupPage.h"
#include "widgets/IPrompts.h"
#include "widgets/TvxRadioGroup.h"
#include "widgets/FileFolders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <vector>

namespace {

// Indexed by DemoFileName; the table length is DemoFileCount.
constexpr const char *kDemoFiles[TSettingsFiles::DemoFileCount] = {
    "Terra.ini", "TerraIR.ini", "TerraIR1.ini", "TerraIR2.ini", "TerraIR3.ini", "KVR731_EV03_demo.ini"};

constexpr int kSarEnabledItem = 1;  // "SAR / PXS": "SAR Enabled  -  (PXS Disabled)"
constexpr int kLoadSettleMs = 500;  // the chip settles after a load before the stream is used

QString RecentKey(int index)
{
    return QStringLiteral("Recent%1").arg(index);
}

} // namespace

TSettingsFiles::TSettingsFiles(TSettingsForm &Form, ISettingsHost &Host, QString AppStateFile)
    : FForm(Form), FHost(Host), FAppStateFile(std::move(AppStateFile))
{
}

QString TSettingsFiles::DemoFileName(int Index)
{
    // An out-of-range index gives an empty name, which LoadDemoSettings reports as a missing file.
    return Index >= 0 && Index < DemoFileCount ? QString::fromLatin1(kDemoFiles[Index]) : QString();
}

void TSettingsFiles::Message(const QString &text, bool isError)
{
    FHost.AddMessage(text, isError);
}

void TSettingsFiles::BringToFront()
{
    FForm.show();
    FForm.raise();
    FForm.activateWindow();
}

// ---- Save ----------------------------------------------------------------------------------

TSettingsFileData TSettingsFiles::Collect() const
{
    // The register blocks are the model's current arrays, including edits shown in the window.
    const TSettingsModel &m = FForm.Model();
    const TSetupPage &page = *FForm.SetupPage;
    TSettingsFileData d;
    d.DevSetup = m.FDeviceSetValues;
    d.ActiveIR = m.FAcIRValues;
    d.PXSUi = m.FPxsUIValues;
    d.SARUi = m.FSarUIValues;
    d.MetalUI = m.FThrValues;
    d.Hall = m.FHallSetValues;
    d.PXSSetup = m.FPXSSetupValues;
    // The timings the chip holds, not edits that were never applied.
    d.RRT = m.FPrevTimValues;
    d.DeltaOnly = page.BaselineViewCheck->isChecked();
    d.Comms = page.CommsTypeCombo->currentIndex();
    // With no hook assigned, Channels keeps its default of all six ticked.
    if (OnGetChannels)
        d.Channels = OnGetChannels();
    d.CS = page.CountSamplesCheck->isChecked();
    d.LT = page.LtaCheck->isChecked();
    d.PT = page.ProxTouchCheck->isChecked();
    return d;
}

void TSettingsFiles::SaveSettingsButtonClick()
{
    // Only while the ATI error panel is shown does the user get the choice to refresh from the
    // chip before saving.
    if (FForm.AtiErrorPanelVisible() && Prompts().Confirm("Do you want to update the settings from the chip before saving?"))
        FForm.UpdateAllSettingsClick();
    // False covers both a cancelled dialog and a failed write. Both show "Canceled" here, and a
    // failed write also adds its own message.
    const bool saved = SaveSettings();
    BringToFront();
    if (saved)
        FForm.ShowSettingsStatus("Settings saved");
    else
        FForm.ShowSettingsError("Canceled");
}

bool TSettingsFiles::SaveSettings()
{
    TFileDialogOptions options;
    options.Title = QStringLiteral("Save Settings");
    options.Filter = QStringLiteral("Ini Files (*.ini)|*.ini");
    options.DefaultExt = QStringLiteral("ini");
    options.FileName = QStringLiteral("KVR731");
    options.OverwritePrompt = true;
    const QString path = FileFolders::SaveFile(TFileKind::Settings, options);
    if (path.isEmpty())
        return false;
    if (!SettingsFile::Save(path, Collect())) {
        Message("Error saving settings!", true);
        return false;
    }
    // Only a new path joins the list. Its Recent key is written at the new last index. If the
    // combo had no selection, the new entry is selected and SettingsFileComboSelect makes it
    // FSettingsFile.
    if (!FForm.RecentSettingsList.contains(path)) {
        AddRecent(path);
        WriteRecentKey(int(FForm.RecentSettingsList.size()) - 1);
        if (FForm.SetupPage->SettingsFileCombo->currentIndex() < 0) {
            SelectRecent(int(FForm.RecentSettingsList.size()) - 1);
            SettingsFileComboSelect();
        }
    }
    Message("Settings saved successfully", false);
    return true;
}

// ---- Load ----------------------------------------------------------------------------------

void TSettingsFiles::Apply(const TSettingsFileData &d)
{
    TSettingsModel &m = FForm.Model();
    // Every control change below happens inside this loading bracket, which is closed at the end.
    FHost.SetLoadingSettings(true);
    // Each block first becomes the model's previous values, then the window is filled from those
    // previous arrays. After this, the model treats the loaded values as what the chip holds.
    m.SetPrevious(TSettingsBlock::sbDevice, d.DevSetup);
    FForm.SetDeviceSetValues(m.FPrevDeviceSetValues);
    m.SetPrevious(TSettingsBlock::sbAcIR, d.ActiveIR);
    FForm.SetAcIRValues(m.FPrevAcIRValues);
    m.SetPrevious(TSettingsBlock::sbPxsUI, d.PXSUi);
    FForm.SetPxsUIValues(m.FPrevPxsUIValues);
    m.SetPrevious(TSettingsBlock::sbSarUI, d.SARUi);
    FForm.SetSarUIValues(m.FPrevSarUIValues);
    m.SetPrevious(TSettingsBlock::sbThr, d.MetalUI);
    FForm.SetThrValues(m.FPrevThrValues);
    m.SetPrevious(TSettingsBlock::sbHall, d.Hall);
    FForm.SetHallSetValues(m.FPrevHallSetValues);
    m.SetPrevious(TSettingsBlock::sbPxsSetup, d.PXSSetup);
    // The flag is true only for the duration of this one setter call.
    FForm.FPxsSetNoChange = true;
    FForm.SetPxsSetupValues(m.FPrevPXSSetupValues);
    FForm.FPxsSetNoChange = false;
    m.SetPrevious(TSettingsBlock::sbTiming, d.RRT);
    FForm.SetTimValues(m.FPrevTimValues);

    TSetupPage &page = *FForm.SetupPage;
    page.BaselineViewCheck->setChecked(d.DeltaOnly);
    // The selection only: the tool keeps its comms until they are applied.
    page.CommsTypeCombo->setCurrentIndex(d.Comms);
    if (OnSetChannels)
        OnSetChannels(d.Channels);
    page.CountSamplesCheck->setChecked(d.CS);
    page.LtaCheck->setChecked(d.LT);
    page.ProxTouchCheck->setChecked(d.PT);
    FHost.SetLoadingSettings(false);
}

// Runs while the load holds the stream stopped; the restart after it sends the new list.
std::vector<TSettingsBlock> TSettingsFiles::WriteToChip()
{
    if (OnBuildStreamSetup)
        OnBuildStreamSetup();
    if (OnWriteActiveChannels)
        OnWriteActiveChannels();
    // Only one UI block is written: SAR UI when the SAR radio item is selected, otherwise PXS UI.
    // ActiveIR and MetalUI values are applied to the window but are not in this write list.
    const bool sar = FForm.PxsGlobalPage->SarPxsRadio->ItemIndex() == kSarEnabledItem;
    std::vector<TSettingsBlock> failed;
    for (TSettingsBlock block : {TSettingsBlock::sbDevice, TSettingsBlock::sbPxsSetup,
                                 sar ? TSettingsBlock::sbSarUI : TSettingsBlock::sbPxsUI, TSettingsBlock::sbHall,
                                 TSettingsBlock::sbTiming})
        if (!FHost.WriteBlock(BlockWrites::For(FForm.Model(), block, FHost.KVR731_V11())))
            failed.push_back(block);
    FForm.LinkEngToCh();
    return failed;
}

// The chip did not take some blocks (powered off, or a transfer failed): the window keeps
// the loaded values, and those blocks stay pending against what the chip holds, so that
// Apply writes them later.
void TSettingsFiles::KeepAsPending(TSettingsModel &chip, const std::vector<TSettingsBlock> &failed)
{
    // Failed blocks get back the chip's previous values from the copy taken before Apply.
    // UpdateChanged then compares them against the loaded values, so those blocks count as
    // changed.
    FForm.ResetDefault();
    TSettingsModel &m = FForm.Model();
    for (TSettingsBlock block : failed) {
        m.SetPrevious(block, chip.Block(block).Prev);
        m.UpdateChanged(block);
    }
    FForm.CheckChanges();
}

bool TSettingsFiles::LoadSettings()
{
    TSettingsFileData data;
    // Load leaves data untouched unless the result is sfOk, so the early returns below change
    // nothing.
    switch (SettingsFile::Load(FSettingsFile, data)) {
    case TSettingsFileResult::sfOk:
        break;
    case TSettingsFileResult::sfWrongDevice:
        Message("Invalid settings file selected!", true);
        Prompts().Error("The selected settings file is invalid or ment for a different device.");
        return false;
    case TSettingsFileResult::sfBadValue:
        // The whole file was checked first: the window, the main window and the chip are untouched.
        Message("Error loading settings!", true);
        return false;
    }
    // A hold that fails aborts before Apply, so neither the window nor the chip changes.
    if (OnHoldStream && !OnHoldStream())
        return false;
    // Must be copied before Apply, because Apply overwrites the previous arrays that KeepAsPending
    // needs.
    TSettingsModel chip = FForm.Model();  // its previous arrays hold what the chip has
    Apply(data);
    const std::vector<TSettingsBlock> failed = WriteToChip();
    // Released after the writes whatever their result, so the stream restarts before failures are
    // reported.
    if (OnReleaseStream)
        OnReleaseStream();
    if (!failed.empty()) {
        KeepAsPending(chip, failed);
        Message("Settings not written to the device: Apply writes them", true);
        return false;
    }
    Message("Settings loaded successfully", false);
    FForm.ResetDefault();
    FForm.CheckChanges();
    if (OnSettingsATIMessage)
        OnSettingsATIMessage();
    // The settle wait happens only after a fully successful load.
    Platform::Sleep(kLoadSettleMs);
    return true;
}

bool TSettingsFiles::LoadCustomSettings()
{
    // The end hook runs whether or not the load succeeded, so the wait picture is always removed.
    if (OnCustomLoad)
        OnCustomLoad(true);
    const bool loaded = LoadSettings();
    if (OnCustomLoad)
        OnCustomLoad(false);
    return loaded;
}

int TSettingsFiles::LoadDemoSettings(int Index)
{
    const QString name = DemoFileName(Index);
    const QString path = QDir(Platform::ProgramDataFolder()).filePath(name);
    // A bad index gives an empty name. Both that case and a missing file end here.
    if (name.isEmpty() || !QFileInfo(path).isFile()) {
        Prompts().Error("Unable to locate the settings file!\n\nPlease try reinstalling this application.");
        return 1;
    }
    // FSettingsFile is swapped only for this call and restored afterwards. The load result is
    // ignored and 1 is returned in every case.
    const QString remembered = FSettingsFile;
    FSettingsFile = path;
    LoadSettings();
    FSettingsFile = remembered;
    return 1;
}

void TSettingsFiles::LoadSettingsButtonClick()
{
    // The repaint makes the status visible before the load blocks the event loop. The status is
    // then hidden, so only the outcome remains.
    FForm.ShowSettingsStatus("Loading settings | Please wait...");
    FForm.repaint();
    FForm.HideSettingsStatus();
    FForm.HideSettingsError();
    // A load that failed leaves its own report (the message list, the pending changes).
    if (LoadCustomSettings())
        FForm.ShowSettingsStatus("Custom settings loaded");
}

void TSettingsFiles::CheckApplySettings()
{
    // Enables the button only when it is currently disabled and a file is known.
    if (!FForm.SetupPage->LoadSettingsButton->isEnabled() && !FSettingsFile.isEmpty())
        SetApplyEnabled(true);
}

// ---- Recent files --------------------------------------------------------------------------

void TSettingsFiles::AddRecent(const QString &path)
{
    // The three lists are appended together, so index i refers to the same file in each of them.
    FForm.RecentSettingsList << path;
    FForm.RecentSettingsListNames << QFileInfo(path).fileName();
    FForm.SetupPage->SettingsFileCombo->addItem(FForm.RecentSettingsListNames.last());
}

void TSettingsFiles::WriteRecentKey(int index) const
{
    IniFile ini(FAppStateFile);
    // Writes only this one key, which suits an append to the end of the list.
    ini.WriteString(SettingsFormState::kSection, RecentKey(index), FForm.RecentSettingsList.at(index));  // a failure shows in the message list
}

// Recent0.. from the list in order; the keys of a longer list before are deleted.
void TSettingsFiles::RewriteRecentKeys(int staleCount) const
{
    // For example, if the list shrank from four paths to three with staleCount 4, Recent0 to
    // Recent2 are rewritten and Recent3 is deleted.
    IniFile ini(FAppStateFile);
    IniBatch batch(ini);
    const int count = int(FForm.RecentSettingsList.size());
    for (int i = 0; i < count; ++i)
        ini.WriteString(SettingsFormState::kSection, RecentKey(i), FForm.RecentSettingsList.at(i));
    for (int i = count; i < staleCount; ++i)
        ini.DeleteKey(SettingsFormState::kSection, RecentKey(i));
    batch.Finish();  // a failure shows in the message list
}

void TSettingsFiles::SelectRecent(int index)
{
    FForm.SetupPage->SettingsFileCombo->setCurrentIndex(index);
}

void TSettingsFiles::SetApplyEnabled(bool on)
{
    FForm.SetupPage->LoadSettingsButton->setEnabled(on);
}

void TSettingsFiles::SetLoadCheckBold(bool bold)
{
    QCheckBox *check = FForm.SetupPage->LoadSettingsCheck;
    QFont font = check->font();
    font.setBold(bold);
    check->setFont(font);
}

void TSettingsFiles::SettingsFileButtonClick()
{
    TFileDialogOptions options;
    options.Title = QStringLiteral("Select settings file");
    options.Filter = QStringLiteral("IniFiles (*.ini)|*.ini");
    const QString path = FileFolders::OpenFile(TFileKind::Settings, options);
    if (!path.isEmpty()) {
        // A new path is appended, selected and made current. staleCount equals the new count, so
        // nothing is deleted. A known path is just reselected.
        int index = int(FForm.RecentSettingsList.indexOf(path));
        if (index < 0) {
            AddRecent(path);
            index = int(FForm.RecentSettingsList.size()) - 1;
            SelectRecent(index);
            FSettingsFile = path;
            RewriteRecentKeys(index + 1);
        } else {
            SelectRecent(index);
            FSettingsFile = path;
        }
        if (Streaming())
            SetApplyEnabled(true);
    } else if (FSettingsFile.isEmpty()) {
        // A cancelled dialog with no file known unticks the start-up box, which
        // LoadSettingsCheckClick then reads back.
        FForm.SetupPage->LoadSettingsCheck->setChecked(false);
    }
    BringToFront();
}

void TSettingsFiles::SettingsFileComboSelect()
{
    QComboBox *combo = FForm.SetupPage->SettingsFileCombo;
    const int index = combo->currentIndex();
    // No selection, such as -1 after the combo is cleared, turns loading off entirely.
    if (index < 0 || index >= FForm.RecentSettingsList.size()) {
        SetApplyEnabled(false);
        FForm.SetupPage->LoadSettingsCheck->setChecked(false);
        SetLoadCheckBold(false);
        return;
    }
    const QString path = FForm.RecentSettingsList.at(index);
    if (QFileInfo(path).isFile()) {
        FSettingsFile = path;
        if (Streaming())
            SetApplyEnabled(true);
        return;
    }
    // Missing file: when the user agrees, the entry is removed and the keys are rewritten with the
    // old count. For example, going from 3 to 2 deletes Recent2. Either way the selection and
    // FSettingsFile are cleared.
    if (Prompts().WarningYesNo("The selected file could not be loacated!\n\nDo you want to remove this file from the list?")) {
        const int before = int(FForm.RecentSettingsList.size());
        FForm.RecentSettingsList.removeAt(index);
        FForm.RecentSettingsListNames.removeAt(index);
        RewriteRecentKeys(before);
        combo->clear();
        combo->addItems(FForm.RecentSettingsListNames);
    }
    combo->setCurrentIndex(-1);
    FSettingsFile.clear();
    SetApplyEnabled(false);
}

void TSettingsFiles::ClearRecentButtonClick()
{
    if (!Prompts().Confirm("Are you sure you want to clear the saved settings list?"))
        return;
    {
        IniFile ini(FAppStateFile);
        IniBatch batch(ini);
        // The keys are deleted using the old count, so this must run before the lists are cleared.
        for (int i = 0; i < FForm.RecentSettingsList.size(); ++i)
            ini.DeleteKey(SettingsFormState::kSection, RecentKey(i));
        batch.Finish();  // a failure shows in the message list
    }
    FForm.RecentSettingsList.clear();
    FForm.RecentSettingsListNames.clear();
    FForm.SetupPage->SettingsFileCombo->clear();
    SetApplyEnabled(false);
    FForm.SetupPage->LoadSettingsCheck->setChecked(false);
    SetLoadCheckBold(false);
    FSettingsFile.clear();
    FForm.LoadSettings = false;
}

void TSettingsFiles::LoadSettingsCheckClick()
{
    QCheckBox *check = FForm.SetupPage->LoadSettingsCheck;
    // Ticking with no file known opens the dialog. A cancelled dialog unticks the box, so
    // LoadSettings follows the box's final state.
    if (check->isChecked()) {
        if (OnStartupNote)
            OnStartupNote(true);
        if (!FSettingsFile.isEmpty())
            SetLoadCheckBold(true);
        else
            SettingsFileButtonClick();  // a cancelled choice unticks the box again
        FForm.LoadSettings = check->isChecked();
        if (FForm.LoadSettings)
            SetLoadCheckBold(true);
    } else {
        SetLoadCheckBold(false);
        if (OnStartupNote)
            OnStartupNote(false);
        FForm.LoadSettings = false;
    }
}
