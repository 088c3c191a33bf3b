#pragma once
// The main window's control of the chain PC -> configuration tool -> chip: choosing the
// tool when tools come and go, the Start/Stop, Pause/Resume and Power sequences, the
// address search, the chip version, event mode, the stop/restart bracket around chip
// accesses, and the reporting of tool results. It owns no widgets: the window assigns the
// On... hooks, applies what they say to its controls, and calls the operations below.
// Everything runs on the GUI thread; every wait goes through Platform::Sleep.

#include "link/StreamingTypes.h"
#include "settings/ChipSession.h"
#include "link/RememberedSerials.h"
#include "link/LinkTypes.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class TTolvexDevList;
class TTolvexHidTool;
class TKVR562Device;
namespace Hid { class IHidDevice; }

// The device component's settings as the main window is designed with them.
void ApplyDeviceDesignValues(TKVR562Device &Device);

class TStreamingController final : public TChipSession {
public:
    // Binds the device list's tool-change event and the device component's streaming
    // error and data-missed events to this controller; the window binds OnStreaming itself.
    TStreamingController(TTolvexDevList &DevList, TTolvexHidTool &HidTool, TKVR562Device &Device);
    ~TStreamingController();
    TStreamingController(const TStreamingController &) = delete;
    TStreamingController &operator=(const TStreamingController &) = delete;

    // ---- Operations -------------------------------------------------------------------
    void TolvexDevList1DeviceChange(QObject *Sender, bool Arrived);
    // Start while the Start button reads "Start", Stop while it reads "Stop".
    void StartButtonClick() override;
    // Pause while the Pause button reads "Pause", Resume while it reads "Resume".
    void PauseButtonClick();
    // Power off while the power button reads "Power Off", on while it reads "Power On".
    void PowerButtonClick();
    // The bracket around a chip access while streaming; both are true when nothing had
    // to be done. The restart makes the packet handler drop the next six packets.
    bool StopStreaming() override;
    bool RestartStreaming() override;
    bool RestartStreamingDirect() override;
    // A settings load keeps the stream stopped across all its writes: HoldStopped stops it
    // once (false when that stop failed; nothing is held then), the bracket above does
    // nothing while the hold lasts, and ReleaseHold restarts the stream once.
    bool HoldStopped();
    bool ReleaseHold();
    bool GetVersion();
    bool FindDeviceAddress();
    bool EnableCommsInATI();
    bool SetEventMode(bool En, bool EnStr) override;
    bool HandleRes() override;
    bool CheckDevicePower() override;
    void AbortStreaming();
    void KVR562Device1StreamingError(uint16_t StreamingErrorCode);
    void KVR562Device1StreamingDataMissed(uint8_t HidToolID);

    // ---- State shared with the other parts of the main window ------------------------
    // ComRes, FCTSetup, FKVR731_V11, FEventMode, FLoadingSettings and FGuiUpdate are the
    // chip session's (TChipSession).
    bool FPowerOn = false;
    bool FIsStreaming = false;
    bool FIsPaused = false;
    // Gaps the tools reported in a stream (outside event mode) since the program started.
    uint64_t FStreamGaps = 0;
    uint8_t FDeviceAddress = 0x44;
    // The start-up actions, the blocked display and the packets to drop after a restart;
    // the packet handler works on this one instance.
    TPacketRequests Requests;
    // The serials of the tools used before ([CTTool] of the app-state file, most preferred
    // first); the tool setup window shares this list.
    TRememberedSerials Serials;

    // ---- What the window shows, as the controller last set it ------------------------
    const QString &StartCaption() const override { return FStartCaption; }
    const QString &PauseCaption() const { return FPauseCaption; }
    const QString &PowerCaption() const { return FPowerCaption; }
    bool ControlOn(TStreamControl c) const { return FControls[static_cast<size_t>(c)]; }
    // Switches a control and keeps the record above: every part of the main window that
    // switches one of these controls goes through here, so that Start's "start the wheel
    // refresh if it is not running" reads what the window really does.
    void SetControl(TStreamControl Control, bool On);
    const QString &VersionText() const { return FVersionText; }
    // The tool setup window's firmware check enables or disables Start and Pause.
    void SetStartPauseEnabled(bool Enabled);

    // ---- Hooks (each is called only when assigned; OnMessage is the session's) -------
    // A modal warning with an OK button.
    std::function<void(const QString &Text)> OnWarning;
    std::function<void(TStreamButton Button, const QString &Caption, const TButtonImages &Images)> OnButton;
    std::function<void(TStreamControl Control, bool On)> OnControl;
    // The tool label: a tool's name, or "No device(s) connected" (red, bold, no hint,
    // light grey panel) when NoDevice is set.
    std::function<void(const QString &Text, bool NoDevice)> OnToolLabel;
    // Tool setup window: refresh its list, clear it, ask whether its firmware check
    // wants the user's attention (outdated or update recommended), show it.
    std::function<void()> OnRefreshToolList;
    std::function<void()> OnClearToolList;
    std::function<bool()> OnToolSetupAttention;
    std::function<void()> OnShowToolSetup;
    // A tool the program is to work with now (a recorded session being opened): its
    // index in the tool list, or -1. Asked before the remembered serials.
    std::function<int(const TCTData &Tools)> OnPreferTool;
    // Start: put the live display back to its start state (channel and wheel pictures,
    // wheel modes, event flags, bars, counts, LTAs, deltas, touch thresholds, the
    // actual-base-read and loaded-file flags).
    std::function<void()> OnResetLiveValues;
    // The bar graph's background: the "WaitText" picture (true) or none (false).
    std::function<void(bool WaitText)> OnGraphBackground;
    std::function<void()> OnStopCalibrationCapture;
    std::function<void()> OnReadHallTrim;
    // Show (true) or hide the version-1.1 controls of the main, scope and Settings windows.
    std::function<void(bool V11)> OnVersionControls;
    std::function<void(const QString &Text)> OnVersionText;
    // The chip was switched off: clear ATI busy, re-enable "Show Reset" and disarm the
    // reset acknowledge.
    std::function<void()> OnChipPoweredOff;
    // Build the stream setup list from the Settings window's options, then hand it over.
    std::function<void()> OnBuildStreamSetup;
    std::function<TStreamSetupList()> OnGetStreamSetup;
    std::function<TStreamingOptions()> OnGetOptions;

private:
    // Stores res in ComRes and runs HandleRes.
    bool Guard(uint16_t res);
    void Message(const QString &Text, TMessageKind Kind);
    void SetButton(TStreamButton Button, const QString &Caption);
    void SetControls(std::initializer_list<TStreamControl> Controls, bool On);
    TStreamingOptions Options() const;
    TStreamSetupList StreamSetup() const;
    // SetupCT with the Settings window's 2.0 V choice, guarded.
    bool SetupToolForChip();
    bool SendStreamSetup();
    bool RunStart();
    void StopSequence();
    void PowerOff();
    void PowerOn();
    // Tool changes.
    void ToolLost(bool NoToolLeft);
    void SelectTool(int Index);
    int ChooseTool();

    TTolvexDevList &FDevList;
    TTolvexHidTool &FHidTool;
    TKVR562Device &FDevice;
    // The tool the chip session runs on; compared, never used after it is gone.
    Hid::IHidDevice *FToolInUse = nullptr;

    QString FStartCaption;
    QString FPauseCaption;
    QString FPowerCaption;
    std::array<bool, StreamControlCount> FControls{};
    bool FHeld = false;
    QString FVersionText;
    // Reply buffer of the chip reads and writes made here; kept so no exchange allocates.
    TTvxByteArray FData{};
};
