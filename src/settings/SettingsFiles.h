#pragma once
// Saving the Settings window's configuration to a settings file and applying a file to
// the window and the chip: "Save Settings", "Apply Settings", "...", the recent-file list
// with "Clear List", "Load settings on start up", the start-up load and the demo files.
// The file it applies (FSettingsFile) belongs to the main window; the recent lists
// belong to the Settings window. What the main window does around a load (the stream,
// the channel boxes, the bar graph) goes through the hooks.

#include "settings/SettingsFile.h"
#include "settings/SettingsModel.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class ISettingsHost;
class TSettingsForm;

class TSettingsFiles {
public:
    static constexpr int DemoFileCount = 6;
    static constexpr int WheelDemoIndex = 5;

    // appStateFile is the app-state INI file; its [SettingsForm] keeps the recent files.
    TSettingsFiles(TSettingsForm &Form, ISettingsHost &Host, QString AppStateFile);
    TSettingsFiles(const TSettingsFiles &) = delete;
    TSettingsFiles &operator=(const TSettingsFiles &) = delete;

    // The file "Apply Settings" and the start-up load apply; empty when none.
    QString FSettingsFile;

    // ---- Main window ----
    // Asks for a file and saves; false when the user cancelled or saving failed.
    bool SaveSettings();
    // Applies FSettingsFile to the window and the chip; false when nothing was applied
    // or the chip did not take every block (the window then shows them as pending).
    bool LoadSettings();
    // LoadSettings with the bar graph's wait picture shown.
    bool LoadCustomSettings();
    // Applies demo file Index (0..5) from the program's data folder; returns 1.
    int LoadDemoSettings(int Index);
    static QString DemoFileName(int Index);
    // The packet handler at an idle packet: enable "Apply Settings" when a file is known.
    void CheckApplySettings();

    // ---- Settings window, "Save / Load Settings" ----
    void SaveSettingsButtonClick();
    void LoadSettingsButtonClick();
    void SettingsFileButtonClick();
    void SettingsFileComboSelect();
    void ClearRecentButtonClick();
    void LoadSettingsCheckClick();

    // ---- Hooks (each called only when assigned) ----
    std::function<bool()> IsStreaming;                 // FIsStreaming
    // A load holds the stream stopped from before its first change to after its last
    // write, so that the block writes skip their own stop and restart; the release
    // restarts it once. The hold is false when the stream could not be stopped (reported).
    std::function<bool()> OnHoldStream;
    std::function<void()> OnReleaseStream;
    std::function<std::array<bool, 6>()> OnGetChannels;  // CH0..CH5 ticked
    // Tick CH0..CH5 by code (nothing is written), then the channel click handler that
    // writes ACTIVE_CHS.
    std::function<void(const std::array<bool, 6> &Channels)> OnSetChannels;
    std::function<void()> OnWriteActiveChannels;
    // Rebuild the stream setup list from the Settings window's options.
    std::function<void()> OnBuildStreamSetup;
    // Around LoadSettings in LoadCustomSettings: true clears the bar graph's series, shows
    // its wait picture and drops the pending start-up actions; false removes the picture.
    std::function<void(bool Begin)> OnCustomLoad;
    // The next end of an automatic ATI was caused by our own settings write.
    std::function<void()> OnSettingsATIMessage;
    // The start-up window's note about "Default Device Setup".
    std::function<void(bool Show)> OnStartupNote;

private:
    TSettingsFileData Collect() const;
    void Apply(const TSettingsFileData &data);
    std::vector<TSettingsBlock> WriteToChip();
    void KeepAsPending(TSettingsModel &chip, const std::vector<TSettingsBlock> &failed);
    void AddRecent(const QString &path);
    void WriteRecentKey(int index) const;
    void RewriteRecentKeys(int staleCount) const;
    void SelectRecent(int index);
    void SetApplyEnabled(bool on);
    void SetLoadCheckBold(bool bold);
    bool Streaming() const { return IsStreaming && IsStreaming(); }
    void Message(const QString &text, bool isError);
    void BringToFront();

    TSettingsForm &FForm;
    ISettingsHost &FHost;
    QString FAppStateFile;
};
