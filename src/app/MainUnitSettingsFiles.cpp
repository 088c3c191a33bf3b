// The main window's part in settings files and the header export: the file applied by
// "Apply Settings" and the start-up load, the demo files, "File" > "Export H File", and
// the packet handler's start-up load.

#include "app/MainUnit.h"

#include "live/BarGraph.h"
#include "app/CalibrationBinding.h"
#include "live/LiveDisplay.h"
#include "app/MainSettingsHost.h"
#include "live/NamedPictures.h"
#include "stream/StreamingController.h"
#include "dialogs/StartupUnit.h"
#include "settings/ExportHFile.h"
#include "settings/SettingsFiles.h"
#include "settings/SettingsForm.h"
#include "settings/SetupPage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

void TMainForm::BindSettingsFiles(TMainSettingsHost &Host)
{
    TSettingsForm *form = Host.Form();
    if (!form)
        return;
    FSettingsFiles = std::make_unique<TSettingsFiles>(*form, Host, IniFilePath);
    FExportHFile = std::make_unique<TExportHFile>(*form, Host);
    // The header's calibration tables come from the wheel calibration: the chip's trim
    // value and the targets of trim rows 1..15.
    FExportHFile->OnGetCalibration = [this] {
        THallCalibrationTargets Targets;
        if (!FCalibration)
            return Targets;
        const TWheelCalibration &Cal = FCalibration->Calibration;
        Targets.TrimValue = Cal.TrimValue;
        for (size_t Row = 1; Row <= Targets.LeftTarget.size(); ++Row) {
            Targets.LeftTarget[Row - 1] = Cal.LeftTarget[Row];
            Targets.RightTarget[Row - 1] = Cal.RightTarget[Row];
        }
        return Targets;
    };
    // Both work on the Settings window, which goes before the main window.
    connect(form, &QObject::destroyed, this, [this] {
        FSettingsFiles.reset();
        FExportHFile.reset();
    });

    const auto channels = [this] {
        std::array<bool, 6> ticked{};
        for (size_t n = 0; n < ticked.size(); ++n)
            ticked[n] = FCHChecks[n]->isChecked();
        return ticked;
    };
    TSettingsFiles &f = *FSettingsFiles;
    f.IsStreaming = [this] { return Streaming->FIsStreaming; };
    f.OnHoldStream = [this] { return Streaming->HoldStopped(); };
    f.OnReleaseStream = [this] { Streaming->ReleaseHold(); };
    f.OnGetChannels = channels;
    f.OnSetChannels = [this](const std::array<bool, 6> &Channels) {
        for (size_t n = 0; n < Channels.size(); ++n)
            FCHChecks[n]->setChecked(Channels[n]);
    };
    f.OnWriteActiveChannels = [this] { LiveDisplay->CH0CheckClick(); };
    f.OnBuildStreamSetup = [this] { Fire(Streaming->OnBuildStreamSetup); };
    f.OnCustomLoad = [this](bool Begin) {
        if (!Begin) {
            LiveDisplay->ClearGraphBackImage();
            return;
        }
        LiveDisplay->BarGraph->ClearSeries();
        LiveDisplay->SetGraphBackImage(FPictures->Picture(QStringLiteral("WaitText")));
        // The file applied now replaces the start-up actions still waiting for an idle chip.
        Streaming->Requests.FReadDevice = false;
        Streaming->Requests.FLoadSettings = false;
    };
    f.OnSettingsATIMessage = [this] { Decoder.FSettingsATIMessage = true; };
    f.OnStartupNote = [](bool Show) {
        if (StartupForm)
            StartupForm->NoteLabel()->setVisible(Show);
    };

    TSetupPage &page = *form->SetupPage;
    connect(page.SaveSettingsButton, &QPushButton::clicked, this, [this] { FSettingsFiles->SaveSettingsButtonClick(); });
    connect(page.LoadSettingsButton, &QPushButton::clicked, this, [this] { FSettingsFiles->LoadSettingsButtonClick(); });
    connect(page.SettingsFileButton, &QPushButton::clicked, this, [this] { FSettingsFiles->SettingsFileButtonClick(); });
    connect(page.SettingsFileCombo, &QComboBox::activated, this, [this] { FSettingsFiles->SettingsFileComboSelect(); });
    connect(page.ClearRecentButton, &QPushButton::clicked, this, [this] { FSettingsFiles->ClearRecentButtonClick(); });
    // Ticked or unticked by code too, as when a cancelled file choice unticks it.
    connect(page.LoadSettingsCheck, &QCheckBox::toggled, this, [this] { FSettingsFiles->LoadSettingsCheckClick(); });

    FExportHFile->OnGetChannels = channels;
    connect(ExportHFile1, &QAction::triggered, this, [this] { FExportHFile->ExportHClick(); });

    Decoder.OnLoadSettings = [this] {
        if (FSettingsFiles)
            FSettingsFiles->LoadSettings();
    };
    Decoder.OnCheckApplySettings = [this] {
        if (FSettingsFiles)
            FSettingsFiles->CheckApplySettings();
    };
}

int TMainForm::LoadDemoSettings(int Index)
{
    return FSettingsFiles ? FSettingsFiles->LoadDemoSettings(Index) : 1;
}
