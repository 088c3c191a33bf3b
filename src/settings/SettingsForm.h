#pragma once
// The "Settings" window: fourteen pages behind a navigation column, a header naming the
// page, and a bottom bar with the status line, "Undo", "Apply" and "Close". Edits only
// change the window and its settings model; Apply hands the changed blocks to the main
// window, in order, through ISettingsHost.

#include "settings/SettingsHost.h"
#include "settings/SettingsModel.h"
#include "settings/SetupPage.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TDataLogPage;
class TDebugPage;
class TDevicePage;
class TEngineeringPage;
class THallPage;
class TOtpPage;
class TPxsChannelPage;
class TPxsGlobalPage;
class TPxsUIPage;
class TSettingsBottomBar;
class TSettingsNavigation;
class TSarUIPage;
class TTimingPage;

class TSettingsForm : public QWidget {
    Q_OBJECT
public:
    // Page indices (FActivePage).
    enum TPage : uint32_t {
        pgSetup = 0, pgPxsUI = 1, pgSarUI = 2, pgHall = 3, pgPxsGlobal = 4, pgPxsCh1 = 5, pgMetal = 6,
        pgTimings = 7, pgDevice = 8, pgEngineering = 9, pgDebug = 10, pgPxsCh0 = 11, pgDataLog = 12, pgOtp = 13,
        PageCount = 14
    };

    // appStateFile is the app-state INI file; [SettingsForm] in it holds the placement
    // and the recent settings files.
    TSettingsForm(ISettingsHost &host, const QString &appStateFile, QWidget *parent = nullptr);
    ~TSettingsForm() override;

    TSettingsModel &Model() { return FModel; }

    // Navigation: a click on the page's button.
    void NavButtonClick(uint32_t page);
    uint32_t ActivePage() const { return FActivePage; }
    QPushButton *NavButton(uint32_t page) const;
    QString HeaderText() const;

    bool SettingsChanged() const { return FChanged; }
    void CheckChanges();
    void ResetDefault();
    void ShowSettingsStatus(const QString &text);
    void ShowSettingsError(const QString &text);
    void HideSettingsStatus();
    void HideSettingsError();

    void ApplyButtonClick();
    void CancelButtonClick();
    void UpdateAllSettingsClick();

    // Pack (Get) and unpack (Set) of every block.
    void GetPxsSetupValues();
    void SetPxsSetupValues(const std::array<int32_t, 10> &Data);
    void GetPxsUIValues();
    void SetPxsUIValues(const std::array<int32_t, 5> &Data);
    void GetSarUIValues();
    void SetSarUIValues(const std::array<int32_t, 6> &Data);
    void GetHallSetValues();
    void SetHallSetValues(const std::array<int32_t, 16> &Data);
    void GetDeviceSetValues();
    void SetDeviceSetValues(const std::array<int32_t, 3> &Data);
    void GetTimValues();
    void SetTimValues(const std::array<int32_t, 6> &Data);
    void GetAlsSetValues() {}
    void SetAlsSetValues(const std::array<int32_t, 7> &) {}
    void GetAcIRValues() {}
    void SetAcIRValues(const std::array<int32_t, 3> &) {}
    void GetThrValues() {}
    void SetThrValues(const std::array<int32_t, 4> &Data) { FModel.SetThrValues(Data); }

    // Streaming selection and Setup-page settings with their change tracking.
    void GetStreamingSetup();
    void SetStreamingSetup(uint16_t Data);
    void GetSetupCheckStates();
    void SetSetupCheckStates(const TSetupCheckStates &Data);
    uint16_t FCurSetup = 0;
    uint16_t FPrevSetup = 0;
    bool FStreamSetupChanged = false;
    TSetupCheckStates FCurSetupCheckStates{};
    TSetupCheckStates FPrevSetupCheckStates{};
    bool FSetupChecksChanged = false;

    // The Debug page's twenty stream addresses, as the app-state file keeps them.
    static constexpr int DebugAddressCount = 20;
    QString DebugAddress(int i) const;
    void SetDebugAddress(int i, const QString &text);

    // Display modes.
    void SetEngineeringMode(bool on);
    bool EngineeringMode() const { return FEngineering; }
    // Shows the controls of a version 1.1 chip, or hides them.
    void SetV11Controls(bool on);

    // Channel panel links.
    void LinkToEng();
    void LinkEngToCh();
    bool FPxsSetNoChange = false;
    bool FEngUpdate = false;

    // ATI panels of the navigation column.
    void ShowAtiErrorPanel();
    bool AtiErrorPanelVisible() const;
    QRadioButton *AfterAtiUpdateRadio;

    // Activation: placement and recent files at the first one, the page snapshot.
    void FormActivate();
    bool DoActivate = true;
    QStringList RecentSettingsList;
    QStringList RecentSettingsListNames;
    bool LoadSettings = false;

    TSetupPage *SetupPage;
    TPxsUIPage *PxsUIPage;
    TSarUIPage *SarUIPage;
    THallPage *HallPage;
    TPxsGlobalPage *PxsGlobalPage;
    std::array<TPxsChannelPage *, 2> ChannelPages;
    TTimingPage *TimingPage;
    TDevicePage *DevicePage;
    TEngineeringPage *EngineeringPage;
    TDebugPage *DebugPage;
    TDataLogPage *DataLogPage;
    TOtpPage *OtpPage;
    TSettingsBottomBar *BottomBar;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildPages();
    void ConnectPages();
    void TrackBlock(TSettingsBlock block);
    void ChSetupOnClick();
    void StreamChangeClick();
    void SetupChecksChangeClick();
    bool ApplySetupChecks();
    bool ApplyBlock(TSettingsBlock block);
    void PackBlock(TSettingsBlock block);
    void UnpackPrevious(TSettingsBlock block);
    void ReadBlockClick(TSettingsBlock block);
    void TakeSnapshot(uint32_t page);
    void LoadFormState();
    void HideAtiErrorPanel();
    bool V11() const { return FHost.KVR731_V11(); }

    ISettingsHost &FHost;
    QString FAppStateFile;
    TSettingsModel FModel;
    uint32_t FActivePage = pgSetup;
    bool FChanged = false;
    bool FEngineering = false;
    bool FSetupFormIni = true;
    bool FFormActivated = false;
    int FRunLeft = 0;
    int FRunTop = 0;
    bool FRunLTApply = false;
    bool FShownOnce = false;
    TSettingsNavigation *FNavigation;
    QStackedWidget *FPages;
    QLabel *FHeader;
};
