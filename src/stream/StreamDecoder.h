#pragma once
// The packet handler of the live view without its window: turns every streamed packet
// into the decoded values, follows the chip's system flags and events, and carries out
// the pending start-up actions once the chip is idle. Everything a window has to do in
// response (read settings, show panels, report, repaint) leaves through the On...
// hooks, so the decoder runs and is tested alone. It reads the packet in place and
// allocates nothing per packet.
//
// The main window owns one decoder and treats its public fields as its own: it sets
// the inputs, arms FAckReset and reads the decoded values. The start-up actions, the
// blocked display and the packets to drop after a restart are the streaming controller's
// (TPacketRequests); the decoder carries them out on that record.

#include "link/StreamingTypes.h"
#include "settings/StreamSetup.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

enum class TPacketResult {
    prDropped,  // closing, discarded after a restart, too short, or another tool's
    prDecoded,  // handled to the end
    prEnded,    // handling stopped early: a failed capture or a failed settings read
};

class TStreamDecoder {
public:
    static constexpr int ChannelCount = 6;
    static constexpr int ProxTouchChannels = 4;
    static constexpr float NoPrevWheelVal = 400.0f;
    static constexpr const char *ResetText = "KVR731 reset occured!";
    static constexpr const char *ReadErrorText = "Error reading all settings!";
    static constexpr const char *ResetDefaultText = "Settings reset to default";

    // The stream setup belongs to the Settings window, the requests to the streaming
    // controller; until both are attached every packet is dropped.
    explicit TStreamDecoder(const TStreamSetup *Setup = nullptr, TPacketRequests *Requests = nullptr);
    void SetStreamSetup(const TStreamSetup *Setup) { FSetup = Setup; }
    // The requests the packets carry out; until attached every packet is dropped.
    void SetRequests(TPacketRequests *Requests) { FRequests = Requests; }

    // KVR562Device1Streaming: Data holds Size bytes of one reassembled packet.
    TPacketResult HandlePacket(uint16_t Size, const uint8_t *Data);

    // Start: counts, LTAs, deltas and event flags back to 0; no packets to discard.
    void ClearLiveValues();
    // A new calibration capture: the wheel step starts again without a previous angle.
    void ResetWheelFilter();
    // "Show Reset" pressed: count packets from now and report the next chip reset.
    void ArmResetAck();

    // The Debug page's result text of an engineering byte: "00010010 0x12".
    static std::string EngineeringValueText(uint8_t Value);

    // ---- Inputs, kept up to date by the windows ----
    bool FClosing = false;
    bool FKVR731_V11 = false;
    int ToolID = 0;                 // the tool setup window's ID spin, 0..15
    bool EngineeringMode = false;   // the Settings window's Engineering page button is visible
    bool CH6Check = false;          // extra bar 1 ticked
    bool CH7Check = false;          // extra bar 2 ticked
    bool WheelLockTicked = true;    // the wheel demo window's "Lock" box
    bool NotifyOnReset = false;     // menu "Notify on device reset"
    bool UpdateAllAfterATI = false; // "After Auto ATI" is "Update all settings"
    bool FCalDone = false;          // a wheel calibration is in force

    // ---- Requests and guards shared with the main window ----
    bool FSettingsATIMessage = false;  // our own settings write caused the next ATI
    bool FAckReset = false;          // reset acknowledge armed
    int FAckCount = 0;
    bool FSoftReset = false;         // soft-reset request not yet carried by a device write

    // ---- Decoded values ----
    const uint8_t *FBytes = nullptr;  // the packet being handled; null between packets
    uint8_t FSysFlags = 0;
    uint8_t FSysEvents = 0;
    std::array<int32_t, ChannelCount> FCurrentChs{};
    std::array<int32_t, ChannelCount> FLTAChs{};
    std::array<int32_t, ChannelCount> FDeltaChs{};
    int32_t FLPcsCH = 0;
    int32_t FLPltaCH = 0;
    uint16_t FProx = 0;
    uint16_t FTouch = 0;
    // Channels 4 and 5 carry no proximity or touch: they stay false.
    std::array<bool, ChannelCount> FProxBools{};
    std::array<bool, ChannelCount> FTouchBools{};
    uint16_t CurChannel1 = 0, CurChannel2 = 0, CurChannel3 = 0, CurChannel4 = 0;
    bool FHallMov = false;
    bool FHallDir = false;
    float WheelValRaw = 0;
    float WheelVal1 = 0;
    float WheelValFiltered = 0;
    float WheelIntervalValue = 0;
    double RotationCorrectionFactor = 0;
    float PrevWheelVal = NoPrevWheelVal;
    int32_t FinalWheelVal = 0;
    float WHEEL_BETA = 0;
    float ActualWheelDelta = 0;
    bool WheelLock = false;
    bool WheelShouldLock = false;
    float WheelOri = -1.0f;
    float WheelLockStart = 0;
    float Ch3PrevVal = 0;
    float Ch4PrevVal = 0;
    std::array<uint8_t, TEngineeringAddresses::DebugCount> FEngValues{};
    uint16_t Bar1Val = 0;
    uint16_t Bar2Val = 0;
    bool Bar1Shown = false;  // CS6Lbl shows Bar1Val, else "N/A"
    bool Bar2Shown = false;
    bool FATIBusy = false;
    bool FWasATIBusy = false;
    uint8_t FPowerMode = 0;
    bool FLP = false;
    bool FWasLP = false;          // left a low-power mode since the soft-reset count began
    int FSoftResetLPCount = 0;    // normal-power packets counted towards dropping FSoftReset
    bool FSegNPActive = false;
    bool FShowReset = false;
    bool FEGlobal = false, FEPxs = false, FESAR = false, FEHall = false, FEMetal = false;
    bool FESys = false, FEPmu = false, FESarActive = false, FEHallClosed = false;

    // ---- Hooks: the windows' part of handling a packet ----
    std::function<void(const char *Text, bool IsError)> OnMessage;
    std::function<void(const char *Text)> OnWarningDialog;  // OK button
    // An active Debug-page address's byte, in engineering mode (format with EngineeringValueText).
    std::function<void(int Index, uint8_t Value)> OnEngineeringValue;
    // Every decoded packet, after CurChannel1..4: the capture step, which acts while a
    // capture runs. Returns false when the capture failed in this packet.
    std::function<bool()> OnCalibrationCapture;
    std::function<void()> OnWheelLockEngaged;             // hide the direction arrows
    std::function<void(bool Locked)> OnWheelLockIndicator;  // red while locked, else light grey
    std::function<void()> OnWheelOutput;                  // active modes and scroll simulation
    std::function<void()> OnAckResetReported;             // enable "Show Reset" again
    std::function<bool()> OnReadFromDevice;               // read all settings; true on success
    std::function<void()> OnLoadSettings;                 // apply the selected settings file
    std::function<void()> OnResetChangeState;             // ResetDefault and CheckChanges
    std::function<bool()> IsATIErrorPanelVisible;         // unassigned: hidden
    std::function<void()> OnShowUpdatePanel;              // update panel shown, ATI error panel hidden
    std::function<void()> OnShowATIErrorPanel;            // ATI error panel shown, update panel hidden
    std::function<void()> OnAbortStreaming;
    std::function<void()> OnClearGraphBackImage;
    std::function<void()> OnStartWheelDemoTimer;
    std::function<void()> OnCheckApplySettings;           // enable "Apply Settings" when a file is known
    std::function<void()> OnLogPacket;                    // the per-packet log step
    std::function<void()> OnUpdateDisplay;                // UpdateLabels, then UpdateGraphs

private:
    bool Guards(uint16_t Size, const uint8_t *Data);
    void DecodeChannels();
    void DecodeEngineering();
    void WheelStep();
    void FilterWheel();
    void HoldWheelLock();
    void SystemFlags();
    // False when the handling of this packet ends here.
    bool IdleActions();
    bool ReadAllSettings();
    uint16_t Word(int Offset) const { return static_cast<uint16_t>(FBytes[Offset] | (FBytes[Offset + 1] << 8)); }

    const TStreamSetup *FSetup = nullptr;
    TPacketRequests *FRequests = nullptr;
    bool FHandling = false;
};
