#pragma once
// The program's main window: the hub that owns the message list, the main menu, the
// left column (tool, streaming, flags and events, messages), the live display area on the
// right, the app-state file, the keyboard commands and the close/status server.
// Behaviour lives in plain classes (AppState, TFirmwareUpdater, TKeyCommands,
// THoverHints, TCopyDataServer, TStreamingController, TStreamDecoder, the live display
// TLiveDisplay); this window binds controls to them.
//
// The chip session's state (FPowerOn, FIsStreaming, FIsPaused, FCTSetup, FEventMode,
// FLoadingSettings, FGuiUpdate, FKVR731_V11, ComRes, FDeviceAddress ...) lives in
// *Streaming; the decoded values and the packet guards in Decoder; the stream setup list
// in the Settings window's host (TMainSettingsHost), which the program hands to
// BindSettingsHost once both exist.

#include "app/AppState.h"
#include "app/FirmwareUpdater.h"
#include "stream/StreamDecoder.h"
#include "wheel/WheelModes.h"
#include "link/StreamingTypes.h"
#include "link/LinkTypes.h"
#include "platform/WheelScroll.h"
#include "settings/ExportHFile.h"
#include "settings/SettingsFiles.h"
#include "widgets/TvxListBox.h"

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <QStyle>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class TBarGraph;
class TCalibrationBinding;
class TDataLogControl;
class TScopeForm;
class TSessionControl;
class TSessionPlaybackBar;
class TSnrForm;
class TSettingsForm;
class TCopyDataServer;
class TNamedPictures;
class TKeyCommands;
class TKVR562Device;
class TLiveDisplay;
class TMainSettingsHost;
class TStreamingController;
class TTolvexDevList;
class TTolvexHidTool;
class TWheelForm;
namespace Hid { class IDispatcher; class IHidController; class QtDispatcher; class VirtualController; }
class TToolTipManager;
class TWheelViewBase;
class TWebUpdates;
struct TEngineeringAddresses;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Design client size and the smallest the window may become.
    static constexpr int DesignClientWidth = 1266;
    static constexpr int DesignClientHeight = 696;
    static constexpr int LeftPanelWidth = 253;

    // The tool controller the device list is built on; unset means the usual one
    // (hidapi or the tool socket). The program sets it to add the simulated tool, tests
    // to put the simulator on their own clock. Read once, when the window is created.
    using TControllerFactory = std::function<std::unique_ptr<Hid::IHidController>(Hid::IDispatcher &)>;
    static TControllerFactory ControllerFactory;

    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // The Settings window's host: stream setup list, chip transfers and the main window's
    // parts it needs. Bound once, after the Settings window has been created.
    void BindSettingsHost(TMainSettingsHost &Host);
    TMainSettingsHost *SettingsHost() const { return FSettingsHost; }
    // Every window of the program exists: bind the tool setup window and choose among the
    // tools attached at start. Runs by itself once the event loop turns; tests may call it.
    void WindowsCreated();
    // Gives the tool setup window the updater found and binds it; run as soon as that
    // window exists, before any tool change can reach it.
    void BindToolSetup();
    // Settings files ("Save Settings", "Apply Settings", the recent list, the start-up
    // load) and "Export H File"; they exist while the Settings window does.
    TSettingsFiles *SettingsFiles() const { return FSettingsFiles.get(); }
    TExportHFile *ExportHFile() const { return FExportHFile.get(); }
    // Applies demo settings file Index (5 is the wheel demo's); returns 1.
    int LoadDemoSettings(int Index);
    // The wheel demo window exists (the last window made): the calibration binds to it
    // and to the Settings window.
    void BindWheelForm(TWheelForm &Wheel);
    // The wheel calibration with its actions, bound to this window's controls.
    TCalibrationBinding *Calibration() const { return FCalibration.get(); }
    // Switches one of the controls the streaming controller names, through the controller,
    // which keeps the record of them.
    void SetControl(TStreamControl Control, bool On);
    // The scope window: fed by the live display, told the main window's channel boxes,
    // baseline view and streaming state (MainUnitScopeLog.cpp).
    void BindScope(TScopeForm &Scope);
    // The scope window goes before the main window: nothing may feed it afterwards.
    void UnbindScope();
    // "Tools" > "Measure SNR...": opens the SNR window, made and bound at its first use
    // (MainUnitScopeLog.cpp); fed with the counts of every decoded packet.
    void MeasureSnrClick();
    TSnrForm *SnrForm() const { return FSnrForm; }
    // The data log of the Settings window's data-log page, written from the packet path.
    void BindDataLog(TSettingsForm &Settings);
    TDataLogControl *DataLogging() const { return FDataLogging.get(); }
    // The "Simulator" menu, offered while a simulated tool is attached.
    void AddSimulatorMenu(std::function<void()> ShowPanel);
    // Recording sessions and playing them back (MainUnitSession.cpp): "File" > "Record
    // Session..." / "Stop Recording" and "Open Session...", the status bar while a
    // recording runs, the playback window.
    TSessionControl *Sessions() const { return FSessions.get(); }
    TSessionPlaybackBar *PlaybackBar() const { return FPlaybackBar; }
    void RecordSessionClick();
    void OpenSessionClick();
    // Opens a recorded session and starts it playing; errors go to the message list.
    bool OpenSession(const QString &Path);

    // Event handlers (public so the other windows and tests can drive them).
    void FormActivate();
    // The first activation's reading of the app-state file (once); a program without
    // windows calls it itself.
    void LoadSavedState();
    // The window's first exposure: the one-time block of the first activation, unless an
    // activation has run it already.
    void FormExposed();
    bool FormCloseQuery();
    void FormClose();
    // Another program's "Close"/"Status" text: 2 closes the window, 1 only reports.
    // Scripts also send "Start" (press Start when it can be) and "Scope" (open the scope).
    int HandleCopyDataText(const QString &text);
    // One report written to the tool, for the raw command log.
    void LogSentCommand(const TTvxByteArray &Command);
    // The Settings window's "Show Send Commands" button: show the raw command log.
    void ShowSendCommandsClick();
    void ResetSettingsClick();
    void ShowSendCommands1Click();
    void CtSetupButtonClick();
    void ScopeButtonClick();
    void SettingsButtonClick();
    void ToggleEngineering();
    bool EngineeringMode() const;

    // Streaming control (the buttons, F1/F2, the tool setup window's stop request).
    void StartButtonClick();
    void PauseButtonClick();
    void PowerButtonClick();
    // The device component's streamed packet: decode, then refresh the live display.
    void KVR562Device1Streaming(uint16_t Size, uint8_t HIDToolID, const uint8_t *Data);
    // After each decoded packet (the script interface's stream subscriptions).
    std::function<void()> OnPacketDecoded;

    // Key commands as the application event filter raises them.
    void KeyEscape();
    void KeyF1();
    void KeyF2();
    void KeyF3();
    void KeyBothShift();

    // Software updates: the manual check (Help menu, About box) and "Updates Available".
    void CheckForUpdates();
    void UpdatesAvailable1Click();
    // The update checker and its hooks; created on the first activation.
    TWebUpdates *WebUpdates = nullptr;

    TKeyCommands *KeyCommands() const { return FKeyCommands; }
    // Gives Control the main window's hover hint number Item (1..12, THoverHints).
    void AddHoverHint(QWidget *Control, int Item);
    static constexpr const char *HoverHintProperty = "kvr731HoverHint";
    TToolTipManager *ToolTipManager1 = nullptr;

    // The link: device list, command component bound to it, and the chip's device component.
    TTolvexDevList *TolvexDevList1 = nullptr;
    TTolvexHidTool *TolvexHidTool1 = nullptr;
    TKVR562Device *KVR562Device1 = nullptr;
    // Start/Stop, Pause, Power, tool changes and the chip-session state.
    TStreamingController *Streaming = nullptr;
    // The packet handler and the decoded live values.
    TStreamDecoder Decoder;
    // Bar graph, channel strip, flags and events, chip command buttons.
    TLiveDisplay *LiveDisplay = nullptr;
    // The sixteen pictures by resource name ("CHNone", "WheelUp", ...).
    const TNamedPictures &Pictures() const { return *FPictures; }

    // Controls named by the program's design.
    TTvxListBox *MessageBox = nullptr;
    QFrame *LeftPanel = nullptr;
    QFrame *ContainerPanel = nullptr;
    QFrame *CtPanel = nullptr;
    QLabel *CtLabel = nullptr;
    QPushButton *CtSetupButton = nullptr;
    QLabel *VersionLabel = nullptr;
    QPushButton *StartButton = nullptr;
    QPushButton *PauseButton = nullptr;
    QPushButton *ScopeButton = nullptr;
    QPushButton *SettingsButton = nullptr;
    QLabel *PowerModesLabel = nullptr;
    QLabel *ATIBLabel = nullptr;
    QLabel *LPLabel = nullptr;
    QLabel *NPSegLabel = nullptr;
    QLabel *ResetLabel = nullptr;
    QLabel *FEGlobalLabel = nullptr;
    QLabel *FEHallCoverLabel = nullptr;
    // The live display's pieces under their design names.
    TBarGraph *BarGraph = nullptr;
    QFrame *BarPanel = nullptr;
    QFrame *ViewPanel = nullptr;
    std::array<QCheckBox *, 8> FCHChecks{}; // CH0Check .. CH7Check
    QCheckBox *AllCHsCheck = nullptr;
    std::array<QLabel *, 8> CSLbls{};        // CS0Lbl .. CS7Lbl
    std::array<QLabel *, 6> LTALbls{};       // LTA0Lbl .. LTA5Lbl
    std::array<QLabel *, 6> DTLbls{};        // DT0Lbl .. DT5Lbl
    QLineEdit *BarAdrEdit1 = nullptr;
    QLineEdit *BarAdrEdit2 = nullptr;
    QLabel *Image1 = nullptr;
    // Wheel calibration: the buttons, the banner over the wheel view, progress and status.
    QPushButton *CalButton = nullptr;
    QPushButton *SaveCalButton = nullptr;
    QLabel *CalPanel = nullptr;
    QProgressBar *CalProgressBar = nullptr;
    QLabel *CalStatusLabel = nullptr;

    // The wheel: modes and steps, the 3D view, "Wheel Output" (MainUnitWheel.cpp).
    TWheelModes Wheel;
    TWheelViewBase *GLSceneViewer1 = nullptr;  // made by the first wheel demo load
    QLabel *WheelDegreesValueLabel = nullptr;
    QLabel *FilWheelDegreesCaption = nullptr;
    QLabel *FilWheelDegreesValueLabel = nullptr;
    QLabel *WheelIntervalCaption = nullptr;
    QLabel *WheelIntervalValueLabel = nullptr;
    QCheckBox *SimScrollCheck = nullptr;
    QPushButton *DemoButton = nullptr;
    QTimer *UpdateTimer = nullptr;  // 20 ms: Progress
    // Labels, wheel modes and view, every 20 ms and after the window scrolled.
    void Progress();
    // "Load Wheel Demo Settings".
    void DemoButtonClicked();
    // Where "Simulate Windows Scroll" sends the wheel's steps.
    const Platform::XTestScrollSink &ScrollSink() const { return *FScrollSink; }

    // Main menu.
    QAction *ExportHFile1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *Settings1 = nullptr;
    QAction *ResetSettings1 = nullptr;
    QAction *ShowHoverHints1 = nullptr;
    QAction *ReadAllSettings1 = nullptr;
    QAction *ShowSendCommands1 = nullptr;
    QAction *NotifyOnReset1 = nullptr;
    QAction *HintsTips1 = nullptr;
    QAction *CheckForUpdates1 = nullptr;
    QAction *About1 = nullptr;
    QAction *UpdatesAvailable1 = nullptr;
    QAction *MeasureSnr1 = nullptr;
    QAction *RecordSession1 = nullptr;
    QAction *OpenSession1 = nullptr;

    QAction *Simulator1 = nullptr;

    // Window state shared with the rest of the program (the chip session's is in *Streaming).
    bool FClosing = false;
    bool FSetupFormIni = true;
    bool FResetSizePos = false;
    bool FShowTips = true;
    bool FEasyShowSend = false;
    QString FAppVersion;
    QString AppVersion;
    QString AppPath;
    QString LocalDataPath;
    QString IniFilePath;
    TFirmwareUpdater FUpdater; // FUpdaterPath, FUpdaterInstalled, MinVer, FCheckVer

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void CreateMenu();
    void CreateLeftColumn(QWidget *parent);
    void CreateDisplayArea(QWidget *parent);
    void CreateStreaming();
    void BindController();
    void BindDecoder();
    void BindLiveDisplay();
    void BindSettingsFiles(TMainSettingsHost &Host);
    void CreateCalibrationControls();
    void ApplyControl(TStreamControl Control, bool On);
    void CreateWheelOutput(QGridLayout &ViewLayout);
    void BindWheel();
    void MakeWheelView();
    TWheelInputs WheelInputs() const;
    void WheelOutputStep();
    void SimScrollCheckClick(bool Checked);
    void ShowVersionControls(bool V11);
    void UpdateDisplay();
    void StopAllStreams();

    // What the Settings window's side does for the streaming side; assigned by
    // BindSettingsHost (MainUnitSettings.cpp), each called only when assigned.
    struct TSettingsSide {
        std::function<void(const QString &Caption)> OnPowerCaption;
        std::function<void(TStreamControl Control, bool On)> OnControl;
        std::function<void(bool V11)> OnVersionControls;
        std::function<void()> OnChipPoweredOff;
        std::function<void()> OnRebuildStreamSetup;
    };
    TSettingsSide FSettingsSide;
    bool FWindowsCreated = false;
    bool FWatchingExposure = false;
    // Streamed packets that reached the packet handler; KVR731_PACKET_REPORT prints it at close.
    uint64_t FPacketsHandled = 0;
    // The Start and Pause buttons' icons, made once: every icon the style makes anew
    // fills the pixmap cache with pictures of its own, at each press of Start.
    QIcon StreamIcon(QStyle::StandardPixmap Which);
    std::map<int, QIcon> FStreamIcons;
    static constexpr uint8_t ActiveChannelsRegister = 0xD1;
    TTvxByteArray FActiveChannelsWrite{};
    void PlaceAtDesignSize();
    void PlaceCentred();
    void ApplyValues(const TAppStateValues &values);
    // The Debug page's stream addresses, the extra bars' addresses and their boxes.
    void SetEngineeringAddresses(const TEngineeringAddresses &Addresses);
    TAppStateValues CurrentValues() const;
    void SetEngineeringControls(bool on);
    void ShowAndRestore(QWidget *window);
    void LocateFirmwareUpdater();
    void UpdateAboutTexts();
    void StartWebUpdates();
    void CreateLink();
    void BindSessions();
    void SessionsChanged();
    void ShowSessionStatus();
    void ShowStatusBar(bool shown);
    void CreateHoverHints();
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<Hid::QtDispatcher> FDispatcher;
    std::unique_ptr<TStreamingController> FStreaming;
    std::unique_ptr<TNamedPictures> FPictures;
    std::unique_ptr<TCalibrationBinding> FCalibration;
    std::unique_ptr<TDataLogControl> FDataLogging;
    TSnrForm *FSnrForm = nullptr; // a window of its own, destroyed with this one
    TMainSettingsHost *FSettingsHost = nullptr;
    std::unique_ptr<TSettingsFiles> FSettingsFiles;
    std::unique_ptr<TExportHFile> FExportHFile;
    std::unique_ptr<AppState> FAppState;
    TKeyCommands *FKeyCommands = nullptr;
    TCopyDataServer *FCopyDataServer = nullptr;
    QScrollArea *FScrollArea = nullptr;
    std::unique_ptr<Platform::XTestScrollSink> FScrollSink;
    // The recorded tool's port in the device list's controller; the session control.
    std::shared_ptr<Hid::VirtualController> FReplayPort;
    std::unique_ptr<TSessionControl> FSessions;
    TSessionPlaybackBar *FPlaybackBar = nullptr;
    QLabel *FSessionStatus = nullptr;
    QTimer *FSessionTimer = nullptr;
    bool FStatusBarShown = false; // the window has grown by the status line
};

extern TMainForm *MainForm;
