/*
 * Gathers the settings model's values, the main window's channel choice and the Hall calibration
 * into THeaderExportInputs, and saves the header text that HeaderExport makes from them.
 * ExportHClick may run Apply first, then asks for a path, builds the inputs, keeps the tables and
 * saves the file. It reports the outcome through the host's message list.
 */
#include "settings/ExportHFile.h"

#include "core/WholeFile.h"
#include "settings/HallPage.h"
#include "settings/SettingsForm.h"
#include "settings/SettingsHost.h"
#include "widgets/IPrompts.h"
#include "widgets/TvxRadioGroup.h"
#include "widgets/FileFolders.h"


TExportHFile::TExportHFile(TSettingsForm &Form, ISettingsHost &Host) : FForm(Form), FHost(Host)
{
}

THeaderExportInputs TExportHFile::Inputs()
{
    // Values come from the form's model rather than its controls. The exception is the two ATI
    // base radios, which are read straight off the Hall page.
    const TSettingsModel &m = FForm.Model();
    THeaderExportInputs in;
    in.PxsSetup = m.FPXSSetupValues;
    in.PxsUI = m.FPxsUIValues;
    in.Hall = m.FHallSetValues;
    in.SystemSettings = m.FDeviceSetValues[0];
    in.PmuSettings = m.FDeviceSetValues[1];
    // Only as many timing values as the header holds are copied, taken from the front of
    // FTimValues.
    std::copy_n(m.FTimValues.begin(), in.Timings.size(), in.Timings.begin());
    if (OnGetChannels)
        in.Channels = OnGetChannels();
    in.V11 = FHost.KVR731_V11();
    // Without a calibration callback the trim value is 0, so no tables are built.
    const THallCalibrationTargets cal = OnGetCalibration ? OnGetCalibration() : THallCalibrationTargets{};
    in.WithTables = cal.TrimValue != 0;
    if (in.WithTables) {
        // AtiBaseRadio index 0 pairs with the left target (channels 2/3) and index 1 with the
        // right target (channels 4/5).
        in.Ch23Table = HeaderExport::HallAtiSettings(cal.LeftTarget, FForm.HallPage->AtiBaseRadio[0]->ItemIndex());
        in.Ch45Table = HeaderExport::HallAtiSettings(cal.RightTarget, FForm.HallPage->AtiBaseRadio[1]->ItemIndex());
    }
    return in;
}

void TExportHFile::ExportHClick()
{
    if (FForm.SettingsChanged() &&
        Prompts().Confirm("There are changes not yet applied.\n\nDo you want to apply these changes before exporting the H file?"))
        FForm.ApplyButtonClick();  // a failed Apply still exports the window's values
    TFileDialogOptions options;
    options.Title = QStringLiteral("Export H File");
    options.Filter = QStringLiteral("h Files|*.h");
    options.DefaultExt = QStringLiteral("h");
    options.FileName = QStringLiteral("KVR731_Init");
    options.OverwritePrompt = true;
    const QString path = FileFolders::SaveFile(TFileKind::HeaderExport, options);
    // An empty path ends the export, with nothing written and no message.
    if (path.isEmpty())
        return;
    const THeaderExportInputs in = Inputs();
    if (in.WithTables) {
        // The tables are stored before saving, so they hold this export's values even if writing
        // the file then fails.
        CH2_3_HALL_ATI_SETTINGS = in.Ch23Table;
        CH4_5_HALL_ATI_SETTINGS = in.Ch45Table;
    }
    // A failed export keeps the header that was there.
    QString error;
    if (!WholeFile::Save(path, HeaderExport::Text(in), &error)) {
        FHost.AddMessage("Error while trying to export H file!", true);
        FHost.AddMessage(path + QStringLiteral(": ") + error, true);
        return;
    }
    FHost.AddMessage("H file exported successfully", false);
}
