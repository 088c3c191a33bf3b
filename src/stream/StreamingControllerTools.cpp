// Tool changes: which tool the program works with when tools arrive or leave, the
// remembered tool serials, and what happens to a chip session whose tool has gone.

#include "stream/StreamingController.h"

#include "link/TolvexDevList.h"
#include "link/TolvexHIDTool.h"

int TStreamingController::ChooseTool()
{
    const TCTData &tools = FDevList.HidDevices();
    // A running chip session stays on its tool; another tool arriving does not take the
    // commands away from the tool that streams.
    if (FIsStreaming || FIsPaused || FPowerOn) {
        const int i = static_cast<int>(tools.Objects.indexOf(FToolInUse));
        if (FToolInUse && i >= 0)
            return i;
    }
    if (OnPreferTool)
        if (const int i = OnPreferTool(tools); i >= 0 && i < tools.Count)
            return i;
    if (const int i = Serials.Choose(tools.SerialNumber); i >= 0)
        return i;
    // A tool without a serial number cannot be recognised again, so it is not remembered.
    if (const QString serial = tools.SerialNumber.value(0); !serial.isEmpty())
        Serials.Remember(serial);
    return 0;
}

void TStreamingController::SelectTool(int Index)
{
    const TCTData &tools = FDevList.HidDevices();
    FHidTool.SetCurrentDevice(Index);
    FToolInUse = FDevList.ToolDevice(Index);
    Fire(OnToolLabel, tools.Name.value(Index), false);
    Fire(OnRefreshToolList);
    SetControl(TStreamControl::scToolSetupButton, true);
}

// The tool of the chip session is gone: the chip lost its supply with it.
void TStreamingController::ToolLost(bool NoToolLeft)
{
    if (FIsStreaming || FIsPaused) {
        FIsStreaming = false;
        FIsPaused = false;
        SetControls({TStreamControl::scCalibrationButton, TStreamControl::scSaveCalibration}, false);
        Fire(OnStopCalibrationCapture);
        SetControl(TStreamControl::scDemoSettingsButton, false);
        SetControls({TStreamControl::scCalibrationPanel, TStreamControl::scDemoLabel}, false);
        SetButton(TStreamButton::sbStart, QStringLiteral("Start"));
        SetButton(TStreamButton::sbPause, QStringLiteral("Pause"));
        SetControl(TStreamControl::scPauseButton, false);
        SetControls({TStreamControl::scOpenDemo, TStreamControl::scExportHFile, TStreamControl::scSaveSettings,
                     TStreamControl::scApplySettings},
                    false);
        Message(QStringLiteral("Streaming device disconnected!"), TMessageKind::aError);
    }
    FPowerOn = false;
    FCTSetup = false;
    if (PowerCaption() != QStringLiteral("Power On"))
        SetButton(TStreamButton::sbPower, QStringLiteral("Power On"));
    if (NoToolLeft)
        FToolInUse = nullptr;
}

void TStreamingController::TolvexDevList1DeviceChange(QObject *, bool)
{
    Serials.Load();
    const TCTData &tools = FDevList.HidDevices();
    const bool noTool = tools.Count <= 0;
    const bool session = FIsStreaming || FIsPaused || FPowerOn || FCTSetup;
    if (session && (noTool || !tools.Objects.contains(FToolInUse)))
        ToolLost(noTool);

    if (noTool) {
        FToolInUse = nullptr;
        Fire(OnToolLabel, QStringLiteral("No device(s) connected"), true);
        Fire(OnClearToolList);
        SetControls({TStreamControl::scToolSetupButton, TStreamControl::scStartButton}, false);
        return;
    }

    FHidTool.SetLED(TLedColor::lcOff);
    SelectTool(ChooseTool());

    // A firmware update ends in the tool setup window, which sees the updated tool return.
    if (ControlOn(TStreamControl::scToolSetupButton) && OnToolSetupAttention && OnToolSetupAttention()) {
        Fire(OnRefreshToolList);
        Fire(OnShowToolSetup);
    }
}
