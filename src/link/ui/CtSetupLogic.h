#pragma once
// What the "Configuration Tool Setup" window does, without the window: the tool list
// with its check mark, the chosen tool's firmware details and judgement, the ID, the
// status texts and colours, the main window's tool label, the remembered serials and the
// firmware update paths through the updater program. The window only shows View() and
// forwards clicks; tests drive this class directly.
//
// The main window owns one, tells it the updater's place and minimum versions, calls
// UpdateList/ClearList after tool changes and DevicesChanged on every device change
// (that is how an update's end is seen), and paints its tool label from OnToolLabel.

#include "link/LinkTypes.h"
#include "link/ui/CtFirmware.h"
#include "link/ui/MinVer.h"
#include "platform/WatchedProcess.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class TTolvexHidTool;
class TRememberedSerials;

// A label's text and looks: the status label of the window, the tool label of the main window.
struct TCtLabelStyle {
    QString Text;
    QString Hint;
    QColor TextColor;
    QColor PanelColor;
    bool Bold = false;
    bool StrikeOut = false;
    bool operator==(const TCtLabelStyle &) const = default;
};

// Everything the window shows.
struct TCtSetupView {
    QStringList Items;
    QList<bool> Checked;
    int Selected = -1;
    QString Name = QStringLiteral("N/A");
    QString Version;
    QString Build;
    QString Release;
    QString Serial;
    int ID = 0;
    TCtLabelStyle Status;
    QString PreferredLabel;
    QString StableLabel;
    bool UpdateEnabled = false;
    bool UpdatePanelVisible = false;
    // The status panel shows a tool's firmware state, also "ERROR" without an updater
    // while the update panel stays hidden.
    bool StatusVisible = false;
};

enum class TCtPrompt { Error, Warning, YesNo, OkCancel };

class TCtSetupLogic {
public:
    // Texts of the window. Inline, so that tables of cases in other files can use them.
    static inline const QString UpToDateText = QStringLiteral("Firmware is up to date");
    static inline const QString RecommendedText = QStringLiteral("Firmware update is recommended");
    static inline const QString OutdatedText = QStringLiteral("Firmware is outdated!");
    static inline const QString UnsupportedText = QStringLiteral("Unsupported device");
    static inline const QString ErrorText = QStringLiteral("ERROR");
    static inline const QString UpdaterMissingMessage = QStringLiteral(
        "Error checking the Configuration Tool firmware!\n\nPlease reinstall this application to resolve the problem");
    static inline const QString BusyWarning =
        QStringLiteral("A Firmware update is busy, please wait untill the process has completed.");
    static inline const QString StableQuestion = QStringLiteral(
        "This will update the Configuration tool to the latest firmware available.\nAre you sure you want to continue?");
    static inline const QString CustomQuestion = QStringLiteral(
        "Are you sure you want to continue and update the Configuration tool with the following firmware file? :\n\n");
    static inline const QString CloseQuestion = QStringLiteral(
        "A Firmware update is busy, please wait until the process has completed.\n\nIf something when wrong during "
        "the update click 'Cancel' to close this window.");
    static inline const QString UpdatingMessage = QStringLiteral("Updating Firmware...");
    static inline const QString CompletedMessage = QStringLiteral("Firmware update completed");
    static inline const QString FailedMessage = QStringLiteral("Firmware update failed: ");
    // The argument that asks the updater for its own latest firmware.
    static inline const QString OverrideArgument = QStringLiteral("Override");

    // Colours, red-green-blue.
    static constexpr QRgb Red = 0xFF0000;
    static constexpr QRgb Green = 0x008000;
    static constexpr QRgb Orange = 0xFF8000;
    static constexpr QRgb StatusLightRed = 0xFFF0F0;
    static constexpr QRgb LabelLightRed = 0xFFCECE;
    static constexpr QRgb LightGreen = 0xF0FFF0;
    static constexpr QRgb LightOrange = 0xFFE9D2;
    static constexpr QRgb LightGrey = 0xF0F0F0;

    // The main window's tool label with no tool attached.
    static TCtLabelStyle NoDeviceLabel();

    TCtSetupLogic(TTolvexHidTool &tool, TRememberedSerials &serials);

    // Where the updater is installed, whether it is, and its minimum versions.
    void SetUpdater(const QString &updaterPath, bool installed, const TMinVer &minVer);
    // The folder searched for the shipped "*.dfu" files (the program's data folder by default).
    QString ProgramFolder;

    // ---- Called by the main window ------------------------------------------------
    void UpdateList();
    void ClearList();
    void UpdateDetails(int Index);
    // On every device change: ends an update when the tool being updated went away and
    // came back with the same serial number. True when it did (and the list was refreshed).
    bool DevicesChanged();
    // The updater ended. A failure ends the update here, with its reason in the message
    // list; success still ends when the tool comes back.
    void UpdaterExited(int ExitCode, bool Crashed);
    // The updater's exit codes in words.
    static QString UpdaterFailureReason(int ExitCode, bool Crashed);

    // ---- Window handlers -------------------------------------------------------------
    void Activated();
    void ListClick(int Index);
    // The user ticked or cleared the box of item Index.
    void ListCheck(int Index, bool Checked);
    void IdSpinChange(int Value);
    // May the window close now?
    bool CloseQuery();
    void Close();
    void UpdateClick();
    void UpdateStableClick();
    void LoadCustomClick();

    const TCtSetupView &View() const { return FView; }

    // ---- State -----------------------------------------------------------------------
    int32_t FCheckedItem = 0;
    int32_t FSelectedItem = 0;
    bool FOutdated = false;
    bool FLocalPref = false;
    int32_t Prod = 0;
    bool FSameVersion = false;
    bool UpdatePref = false;
    // Switched by the main window; lets Start and Pause stay enabled whatever the firmware.
    bool Engineering = false;
    bool Updating() const { return FUpdating; }
    const QString &DeviceSerial() const { return FDeviceSerial; }
    const QString &UpdaterPath() const { return FUpdaterPath; }
    bool UpdaterInstalled() const { return FUpdaterInstalled; }

    // ---- Events ----------------------------------------------------------------------
    std::function<void()> OnViewChanged;
    // The main window's tool label and panel.
    std::function<void(const TCtLabelStyle &Style)> OnToolLabel;
    std::function<void(bool Enabled)> OnStartPauseEnabled;
    // Show this window, or bring it to the front.
    std::function<void()> OnShowWindow;
    // One line of the message list.
    std::function<void(const QString &Text, bool IsError)> OnMessage;
    // Stop streaming if it runs (the main window's Start button action).
    std::function<void()> OnStopStreaming;
    // Ask the user; true for Yes or OK. Unassigned questions count as No or Cancel.
    std::function<bool(TCtPrompt Kind, const QString &Text)> OnPrompt;
    // Let the user choose a ".dfu" file; empty when cancelled.
    std::function<QString()> OnOpenFirmwareFile;
    // Start a program without waiting for it; false when it could not start. By default
    // the updater runs on its own, watched: its exit goes to UpdaterExited.
    std::function<bool(const QString &Program, const QStringList &Arguments)> OnStartProcess;

private:
    // The attached tools; empty without a device list.
    const TCTData &ToolData() const;
    uint16_t ProductOf(int Index) const;
    void Publish();
    void StartPauseEnabled(bool Enabled);
    void ToolLabel(int Index, QRgb Text, QRgb Panel, const QString &Hint, bool StrikeOut = false);
    void SetStatus(const QString &Text, QRgb TextColor, QRgb PanelColor);
    void SelectChecked();
    void SetLedOfChecked();
    bool Ask(TCtPrompt Kind, const QString &Text);
    // The first shipped firmware file for the selected tool; empty when none matches.
    QString FindShippedFirmware() const;
    // True when a file was found (whatever the user then answered).
    bool UpdateShipped();
    // The steps every start shares, then the updater with these arguments.
    void StartUpdater(bool EnterDfu, const QStringList &Arguments);

    TTolvexHidTool &FTool;
    TRememberedSerials &FSerials;
    QString FUpdaterPath;
    bool FUpdaterInstalled = false;
    TMinVer FMinVer;
    bool FUpdating = false;
    QString FDeviceSerial;
    // The tool being updated has been seen gone since the update started.
    bool FUpdatedToolGone = false;
    TCtSetupView FView;
    // The updater of the latest update. One still open from an earlier update (its report
    // window waits for the user) is no longer watched.
    std::unique_ptr<Platform::TWatchedProcess> FUpdaterProcess;
};
