#pragma once
// The program's main window: the hub that owns the message list, the main menu, the
// left column (tool, streaming, flags and events, messages), the live display area on the
// right, the app-state file, the keyboard commands and the close/status server.
// Behaviour lives in plain classes (AppState, TFirmwareUpdater, TKeyCommands,
// THoverHints, TCopyDataServer); this window binds controls to them.

#include "app/AppState.h"
#include "app/FirmwareUpdater.h"
#include "link/LinkTypes.h"
#include "widgets/TvxListBox.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QCustomPlot;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TCopyDataServer;
class TKeyCommands;
class TKVR562Device;
class TTolvexDevList;
class TTolvexHidTool;
namespace Hid { class IDispatcher; }
class TToolTipManager;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Design client size and the smallest the window may become.
    static constexpr int DesignClientWidth = 1266;
    static constexpr int DesignClientHeight = 696;
    static constexpr int LeftPanelWidth = 253;

    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // Event handlers (public so the other windows and tests can drive them).
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();
    // Another program's "Close"/"Status" text: 2 closes the window, 1 only reports.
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

    // Key commands as the application event filter raises them.
    void KeyEscape();
    void KeyF1();
    void KeyF2();
    void KeyF3();
    void KeyBothShift();

    TKeyCommands *KeyCommands() const { return FKeyCommands; }
    TToolTipManager *ToolTipManager1 = nullptr;

    // The link: device list, command component bound to it, and the chip's device component.
    TTolvexDevList *TolvexDevList1 = nullptr;
    TTolvexHidTool *TolvexHidTool1 = nullptr;
    TKVR562Device *KVR562Device1 = nullptr;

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
    QCustomPlot *BarGraph = nullptr;
    QFrame *BarPanel = nullptr;
    QFrame *ViewPanel = nullptr;
    std::array<QCheckBox *, 8> FCHChecks{}; // CH0Check .. CH7Check
    QCheckBox *AllCHsCheck = nullptr;
    std::array<QLabel *, 8> CSLbls{};        // CS0Lbl .. CS7Lbl
    std::array<QLabel *, 6> LTALbls{};       // LTA0Lbl .. LTA5Lbl
    std::array<QLabel *, 6> DTLbls{};        // DT0Lbl .. DT5Lbl
    QLineEdit *BarAdrEdit1 = nullptr;
    QLineEdit *BarAdrEdit2 = nullptr;
    QLabel *FilteredDegreesCaption = nullptr;
    QLabel *FilteredDegreesLabel = nullptr;
    QLabel *IntervalCaption = nullptr;
    QLabel *IntervalLabel = nullptr;
    QLabel *Image1 = nullptr;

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

    // State shared with the rest of the program.
    uint8_t FDeviceAddress = 0x44;
    bool FPowerOn = false;
    bool FIsStreaming = false;
    bool FIsPaused = false;
    bool FCTSetup = false;
    bool FEventMode = false;
    bool FLoadSettings = false;
    bool FReadDevice = false;
    bool FBlockDisplay = false;
    bool FLoadingSettings = false;
    bool FGuiUpdate = false;
    bool FStreamingRestart = false;
    int FStreamingRestartCount = 0;
    uint16_t ComRes = 0;
    bool FKVR731_V11 = false;
    bool FClosing = false;
    bool FSetupFormIni = true;
    bool FResetSizePos = false;
    bool FShowTips = true;
    bool FActiveChannels = true;
    bool FEasyShowSend = false;
    int EventsTime = 200;
    QString FAppVersion;
    QString AppVersion;
    QString AppPath;
    QString LocalDataPath;
    QString IniFilePath;
    TFirmwareUpdater FUpdater; // FUpdaterPath, FUpdaterInstalled, MinVer, FCheckVer
    bool FUpdating = false;
    QString DeviceSerial;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void CreateMenu();
    void CreateLeftColumn(QWidget *parent);
    void CreateDisplayArea(QWidget *parent);
    QGroupBox *CreateFlagsGroup(QWidget *parent);
    void CreateChannelStrip(QWidget *parent);
    void PlaceAtDesignSize();
    void PlaceCentred();
    void ApplyValues(const TAppStateValues &values);
    TAppStateValues CurrentValues() const;
    void SetEngineeringControls(bool on);
    void ShowAndRestore(QWidget *window);
    void LocateFirmwareUpdater();
    void UpdateAboutTexts();
    void CreateLink();
    void CreateHoverHints();
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<Hid::IDispatcher> FDispatcher;
    std::unique_ptr<AppState> FAppState;
    TKeyCommands *FKeyCommands = nullptr;
    TCopyDataServer *FCopyDataServer = nullptr;
    QScrollArea *FScrollArea = nullptr;
    QGridLayout *FChannelGrid = nullptr;
};

extern TMainForm *MainForm;
