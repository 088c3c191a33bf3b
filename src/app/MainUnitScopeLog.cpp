// The main window's part in the scope window, the SNR window and the data log: what the
// scope asks of the main window, the pictures it shows, what the SNR measurement needs to
// know of the stream, and the data log's questions, streaming choices and packet step.

#include "app/MainUnit.h"

#include "live/ChannelPictures.h"
#include "app/DataLogControl.h"
#include "live/LiveDisplay.h"
#include "app/MainSettingsHost.h"
#include "stream/StreamingController.h"
#include "scope/ScopeUnit.h"
#include "scope/SnrForm.h"
#include "settings/DataLogPage.h"
#include "settings/SettingsForm.h"
#include "settings/SetupPage.h"

#include <QCheckBox>

void TMainForm::BindScope(TScopeForm &Scope)
{
    // IniFilePath is copied, while every other binding below is a lambda that reads the main
    // window's state each time the scope calls it.
    Scope.IniFilePath = IniFilePath;
    Scope.IsStreaming = [this] { return Streaming->FIsStreaming; };
    Scope.IsDeltaOnly = [this] { return LiveDisplay->FDeltaOnly(); };
    Scope.IsMainChannelTicked = [this](int Channel) {
        // Channels outside 0..5 answer false without reading the check array, so only the six main
        // channel boxes count.
        return Channel >= 0 && Channel < 6 && FCHChecks[size_t(Channel)]->isChecked();
    };
    Scope.OnMessage = [this](const QString &Text, bool IsError) { MessageBox->TvxAddItem(Text, IsError ? aError : aInfo); };
    LiveDisplay->SetScope(&Scope);
    // This lambda keeps a reference to Scope, so UnbindScope clears it together with the display's
    // scope pointer.
    LiveDisplay->OnLoadImageScope = [&Scope](const QPixmap &Picture, int Index) { Scope.LoadImageScope(Picture, Index); };
    // Both scope picture slots, 0 and 1, start with the "none" picture until the live display
    // sends its own.
    Scope.LoadImageScope(LiveDisplay->Pictures().SNonePNG(), 0);
    Scope.LoadImageScope(LiveDisplay->Pictures().SNonePNG(), 1);
}

void TMainForm::UnbindScope()
{
    LiveDisplay->SetScope(nullptr);
    LiveDisplay->OnLoadImageScope = nullptr;
}

void TMainForm::MeasureSnrClick()
{
    // The SNR window is created once and then kept, so its callbacks are bound only on the first
    // click; later clicks just show and raise it.
    if (!FSnrForm) {
        FSnrForm = new TSnrForm(this);
        FSnrForm->StreamState = [this] {
            TSnrMeasurement::TStreamState state;
            state.Streaming = Streaming->FIsStreaming;
            // Counts are reported as not streamed while no settings host is bound.
            state.CountsStreamed = FSettingsHost && FSettingsHost->StreamSetup().CSActive;
            for (size_t n = 0; n < state.ChannelOn.size(); ++n)
                state.ChannelOn[n] = FCHChecks[n]->isChecked();
            return state;
        };
        FSnrForm->OnMessage = [this](const QString &Text, bool IsError) {
            MessageBox->TvxAddItem(Text, IsError ? aError : aInfo);
        };
    }
    FSnrForm->show();
    FSnrForm->raise();
    FSnrForm->activateWindow();
}

void TMainForm::BindDataLog(TSettingsForm &Settings)
{
    FDataLogging = std::make_unique<TDataLogControl>(*Settings.DataLogPage, Decoder);
    TDataLogControl &log = *FDataLogging;
    TSetupPage &setup = *Settings.SetupPage;
    log.StreamedData = [&setup] {
        return TDataLogControl::TStreamed{setup.CountSamplesCheck->isChecked(), setup.LtaCheck->isChecked(),
                                          setup.ProxTouchCheck->isChecked()};
    };
    // Missing names only the streams the log lacks, and click() toggles a box, so only those boxes
    // are clicked.
    log.OnEnableStreaming = [&Settings, &setup](const TDataLogControl::TStreamed &Missing) {
        // Ticked like a user would, so the change tracking sees the new stream choice.
        if (Missing.Counts)
            setup.CountSamplesCheck->click();
        if (Missing.LTAs)
            setup.LtaCheck->click();
        if (Missing.ProxTouch)
            setup.ProxTouchCheck->click();
        // Apply runs only when the clicks actually changed the settings.
        if (Settings.SettingsChanged())
            Settings.ApplyButtonClick();
    };
    log.OnMessage = [this](const QString &Text, bool IsError) { MessageBox->TvxAddItem(Text, IsError ? aError : aInfo); };
    log.OnBringToFront = [&Settings] {
        Settings.raise();
        Settings.activateWindow();
    };
    // Each packet the decoder passes on goes to LogPacket through the control held in
    // FDataLogging.
    Decoder.OnLogPacket = [&log] { log.LogPacket(); };
}
