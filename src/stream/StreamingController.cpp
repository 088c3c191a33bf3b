// Start, Stop, Pause/Resume and Power, the address search, version and event mode, the
// stop/restart bracket and the reporting of tool results. Tool changes are in
// StreamingControllerTools.cpp.

#include "stream/StreamingController.h"

#include "link/HIDToolsErrorCodes.h"
#include "link/TolvexDevList.h"
#include "link/TolvexHIDTool.h"
#include "link/TolvexKVR562.h"
#include "platform/Clock.h"

#include <algorithm>

namespace {

// Button captions double as state: the Start, Pause and Power handlers compare the current caption
// with these to choose their action.
const QString CapStart = QStringLiteral("Start");
const QString CapStop = QStringLiteral("Stop");
const QString CapPause = QStringLiteral("Pause");
const QString CapResume = QStringLiteral("Resume");
const QString CapPowerOn = QStringLiteral("Power On");
const QString CapPowerOff = QStringLiteral("Power Off");

// Milliseconds slept after the chip is powered off before a start, and after it is powered on
// before the address search.
constexpr int PowerOffSettleMs = 500;
constexpr int PowerOnSettleMs = 1500;
// After a restart the packet handler drops this many packets plus one.
constexpr int32_t RestartDiscardCount = 5;
// The I2C address tried first when the configured text is invalid, and second otherwise.
constexpr uint8_t DefaultAddress = 0x44;
// The register EnableCommsInATI reads and writes back with this bit set.
constexpr uint8_t CommsInATIRegister = 0xD0;
constexpr uint8_t CommsInATIBit = 0x08;
// Used when the polling-speed text is not a decimal number from 0 to 65535.
constexpr uint16_t DefaultPollingPeriod = 60;

// The wait and timeout passed to the tool's event mode for one comms speed.
struct TEventTiming {
    uint16_t Wait;
    uint16_t Timeout;
};

TEventTiming EventTiming(TCommsSpeed speed)
{
    // Fast gives 60/1000 and medium 240/2000; slow, and any value not listed, falls through to
    // 600/4000.
    switch (speed) {
    case TCommsSpeed::csFast:
        return {60, 1000};
    case TCommsSpeed::csMedium:
        return {240, 2000};
    case TCommsSpeed::csSlow:
        break;
    }
    return {600, 4000};
}

// "Polling Speed (ms)": a decimal 16-bit value; anything else means the default.
uint16_t PollingPeriod(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    // " 100" gives 100, while "70000" or "abc" gives 60.
    return ok && v >= 0 && v <= 0xFFFF ? static_cast<uint16_t>(v) : DefaultPollingPeriod;
}

// The configured 7-bit I2C address, or -1 when the text is not one.
int ParseAddress(const QString &text)
{
    bool ok = false;
    // Read as hexadecimal, so "44" gives 0x44, and "80" (0x80) is out of range and gives -1.
    const int v = text.trimmed().toInt(&ok, 16);
    return ok && v >= 0 && v <= 0x7F ? v : -1;
}

// Two upper-case, zero-padded hex digits: 10 gives "0A".
QString Hex2(int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); }

} // namespace

// Sets the device object's fixed design values; the address text "44" matches DefaultAddress.
void ApplyDeviceDesignValues(TKVR562Device &Device)
{
    Device.SetDUTVoltage(TKVRDUTVoltage::v3_3V);
    Device.SetAdjustableDUTVoltage(5.0);
    Device.SetCommsSpeed(TCommsSpeed::csMedium);
    Device.SetLSVoltage(TVoltageFollow::vfVDDHI);
    Device.SetCommsType(TKVR562CommsType::c562_I2C);
    Device.SetI2CType(TI2CType::RDY_ActiveLow);
    Device.SetI2CPullUpResistors(TPullUpResistors::prNotConnected);
    Device.SetI2CReadyPin(TReadyPin::rpPin10);
    Device.SetI2CStopCommand(TI2CStopCommand::scUseStop);
    Device.SetI2CPolling(TI2CPolling::ipNoPolling);
    Device.SetI2CAddress(QStringLiteral("44"));
}

TStreamingController::TStreamingController(TTolvexDevList &DevList, TTolvexHidTool &HidTool, TKVR562Device &Device)
    : FDevList(DevList), FHidTool(HidTool), FDevice(Device), FStartCaption(CapStart), FPauseCaption(CapPause),
      FPowerCaption(CapPowerOn)
{
    // Both timers run from the window's creation.
    FControls[static_cast<size_t>(TStreamControl::scBarTimer)] = true;
    FControls[static_cast<size_t>(TStreamControl::scWheelTimer)] = true;
    // Each callback captures this, so the destructor detaches them.
    FDevList.OnDeviceChange = [this](QObject *Sender, bool Arrived) { TolvexDevList1DeviceChange(Sender, Arrived); };
    FDevice.OnStreamingError = [this](uint16_t Code) { KVR562Device1StreamingError(Code); };
    FDevice.OnStreamingDataMissed = [this](uint8_t Id) { KVR562Device1StreamingDataMissed(Id); };
}

TStreamingController::~TStreamingController()
{
    // Cleared so that neither the device list nor the device calls into a destroyed controller.
    FDevList.OnDeviceChange = nullptr;
    FDevice.OnStreamingError = nullptr;
    FDevice.OnStreamingDataMissed = nullptr;
}

// ---- Results and reporting ------------------------------------------------------------

bool TStreamingController::HandleRes()
{
    // ComRes 0 means success; any other code is shown as an error message and gives false.
    if (ComRes == 0)
        return true;
    Message(ToolErrorText(ComRes), TMessageKind::aError);
    return false;
}

bool TStreamingController::Guard(uint16_t res)
{
    // The code stays in ComRes, so a caller can read it after a false.
    ComRes = res;
    return HandleRes();
}

bool TStreamingController::CheckDevicePower()
{
    if (FPowerOn)
        return true;
    Message(QStringLiteral("Device power is off!"), TMessageKind::aError);
    return false;
}

void TStreamingController::Message(const QString &Text, TMessageKind Kind) { Fire(OnMessage, Text, Kind); }

void TStreamingController::KVR562Device1StreamingError(uint16_t StreamingErrorCode)
{
    Message(ToolErrorText(StreamingErrorCode), TMessageKind::aError);
}

void TStreamingController::KVR562Device1StreamingDataMissed(uint8_t)
{
    // In event mode packets come only on events, so a gap in the counter means nothing.
    if (FEventMode)
        return;
    // Each missed packet raises the gap count and shows the data-missed label.
    ++FStreamGaps;
    SetControl(TStreamControl::scDataMissedLabel, true);
}

// ---- Controls -------------------------------------------------------------------------

void TStreamingController::SetButton(TStreamButton Button, const QString &Caption)
{
    // The power button keeps the {-1, -1, -1} image set; Start and Pause pick theirs from the new
    // caption.
    TButtonImages images{-1, -1, -1};
    switch (Button) {
    case TStreamButton::sbStart:
        FStartCaption = Caption;
        // The Stop caption shows images 6/7/7, and any other caption 0/1/1.
        images = Caption == CapStop ? TButtonImages{6, 7, 7} : TButtonImages{0, 1, 1};
        break;
    case TStreamButton::sbPause:
        FPauseCaption = Caption;
        images = Caption == CapResume ? TButtonImages{0, 1, 1} : TButtonImages{3, 4, 4};
        break;
    case TStreamButton::sbPower:
        FPowerCaption = Caption;
        break;
    }
    Fire(OnButton, Button, Caption, images);
}

void TStreamingController::SetControl(TStreamControl Control, bool On)
{
    // The state is stored before the hook fires.
    FControls[static_cast<size_t>(Control)] = On;
    Fire(OnControl, Control, On);
}

void TStreamingController::SetControls(std::initializer_list<TStreamControl> Controls, bool On)
{
    for (TStreamControl c : Controls)
        SetControl(c, On);
}

void TStreamingController::SetStartPauseEnabled(bool Enabled)
{
    SetControls({TStreamControl::scStartButton, TStreamControl::scPauseButton}, Enabled);
}

// Without the options hook, default options are used.
TStreamingOptions TStreamingController::Options() const { return OnGetOptions ? OnGetOptions() : TStreamingOptions{}; }

TStreamSetupList TStreamingController::StreamSetup() const
{
    TStreamSetupList list = OnGetStreamSetup ? OnGetStreamSetup() : TStreamSetupList{};
    // A missing byte list gives length 0, and any length is clamped to 0..TvxByteArraySize.
    list.Length = std::clamp<int32_t>(list.Bytes ? list.Length : 0, 0, TvxByteArraySize);
    return list;
}

// ---- Tool set-up, address, version, comms in ATI, event mode ---------------------------

bool TStreamingController::SetupToolForChip()
{
    const TStreamingOptions opts = Options();
    uint16_t res = FDevice.SetupCT();
    if (opts.Voltage2V) {
        // The step form is what SetupCT itself sends for an adjustable supply, so the
        // chip gets the same voltage whichever path set it.
        if (res == 0) {
            double selected = 0;
            res = FHidTool.SetDUTVoltage(2.0, selected);
        }
        // The device object records 2 V adjustable even when a step failed. Guard reports the
        // SetupCT failure, or else the voltage step's result.
        FDevice.SetAdjustableDUTVoltage(2.0);
        FDevice.SetDUTVoltage(TKVRDUTVoltage::vAdjustable);
    }
    return Guard(res);
}

bool TStreamingController::FindDeviceAddress()
{
    const TStreamingOptions opts = Options();
    int configured = ParseAddress(opts.I2CAddressText);
    if (configured < 0) {
        // Searching from the default still finds a chip at any of the usual addresses.
        Message(QStringLiteral("Invalid I2C address \"%1\": searching from 44H").arg(opts.I2CAddressText),
                TMessageKind::aError);
        // The search continues from the default, and FDeviceAddress holds it until a chip answers.
        configured = DefaultAddress;
    }
    FDeviceAddress = static_cast<uint8_t>(configured);

    // At most ten addresses: the configured one, the default when different, then eight more.
    std::array<uint8_t, 12> candidates{};
    size_t n = 0;
    candidates[n++] = static_cast<uint8_t>(configured);
    if (configured != DefaultAddress)
        candidates[n++] = DefaultAddress;
    for (uint8_t a : {0x45, 0x46, 0x47, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F})
        candidates[n++] = a;

    for (size_t i = 0; i < n; ++i) {
        const uint8_t address = candidates[i];
        // A failed ConfigI2C is a tool error; Guard reports it and the search ends at once.
        if (!Guard(FHidTool.ConfigI2C(FDevice.I2CType(), FDevice.I2CPullUpResistors(), address, FDevice.I2CReadyPin(),
                                      FDevice.I2CStopCommand(), FDevice.I2CPolling())))
            return false;
        // A chip that is not there fails the read; that is the answer, not an error.
        ComRes = FHidTool.I2CRead(uint8_t{0}, uint8_t{2}, FData);
        if (ComRes == 0) {
            // The first address that answers is stored in both the controller and the device.
            FDeviceAddress = address;
            FDevice.SetI2CAddress(Hex2(address));
            return true;
        }
    }
    // No candidate answered; ComRes holds the last read's code, and nothing is reported here.
    return false;
}

bool TStreamingController::GetVersion()
{
    // With FGuiUpdate set, the read runs without the power check or the stop/restart bracket.
    if (!FGuiUpdate) {
        if (!CheckDevicePower())
            return false;
        // A failed stop was reported by Guard; the read is skipped, and true is returned.
        if (!StopStreaming())
            return true;
    }
    // Three bytes from register 0: the product, software and hardware numbers.
    const bool ok = Guard(FHidTool.I2CRead(uint8_t{0}, uint8_t{3}, FData));
    const uint8_t product = FData[0];
    const uint8_t software = FData[1];
    const uint8_t hardware = FData[2];
    if (ok)
        FKVR731_V11 = software == 11 || software == 14;
    // The stream is restarted even when the read failed, so it is never left stopped.
    if (!FGuiUpdate)
        RestartStreaming();
    if (!ok)
        return false;
    // Bytes 31, 11 and 2 give "31 : 11 : 2".
    FVersionText = QStringLiteral("%1 : %2 : %3").arg(product).arg(software).arg(hardware);
    Fire(OnVersionText, FVersionText);
    Message(QStringLiteral("Device Version:"), TMessageKind::aInfo);
    Message(QStringLiteral("(PROD : SW : HW):  ") + FVersionText, TMessageKind::aInfo);
    Message(QString(), TMessageKind::aInfo);
    return true;
}

bool TStreamingController::EnableCommsInATI()
{
    if (!Guard(FHidTool.I2CRead(CommsInATIRegister, uint8_t{1}, FData)))
        return false;
    const uint8_t value = FData[0];
    // Read-modify-write: the register address goes in FData[0] and the value with the bit set in
    // FData[1], so 0x01 is written back as 0x09.
    FData[0] = CommsInATIRegister;
    FData[1] = static_cast<uint8_t>(value | CommsInATIBit);
    return Guard(FHidTool.CommsWrite(uint8_t{2}, FData));
}

bool TStreamingController::SetEventMode(bool En, bool EnStr)
{
    const TStreamingOptions opts = Options();
    if (En) {
        const TEventTiming timing = EventTiming(opts.CommsSpeed);
        // Event mode switches the tool to I2C polling at the configured speed. It passes that
        // speed's timing, the polling period from the options, and EnStr as a final byte of 1 or
        // 0.
        if (!Guard(FHidTool.SetupComms(TCommsType::ctI2CPolling, opts.CommsSpeed)))
            return false;
        return Guard(FHidTool.EventMode(uint8_t{1}, timing.Wait, timing.Timeout, PollingPeriod(opts.PollingPeriodText),
                                        static_cast<uint8_t>(EnStr ? 1 : 0)));
    }
    if (!Guard(FHidTool.EventMode(false)))
        return false;
    // Turning event mode off restores the chip set-up through SetupToolForChip.
    return SetupToolForChip();
}

// ---- Stop and restart around a chip access ----------------------------------------------

bool TStreamingController::StopStreaming()
{
    // Not streaming, paused or held counts as success with nothing to stop.
    if (!FIsStreaming || FIsPaused || FHeld)
        return true;
    return Guard(FDevice.StopStreaming());
}

bool TStreamingController::SendStreamSetup()
{
    // An empty array is sent when the setup supplies no list.
    static const TTvxByteArray NoList{};
    const TStreamSetupList list = StreamSetup();
    // The length is sent first, then the list bytes start long streaming.
    if (!Guard(FHidTool.SetLongStreamingLength(static_cast<uint16_t>(list.Length))))
        return false;
    return Guard(FHidTool.StartLongStreaming(list.Bytes ? *list.Bytes : NoList));
}

bool TStreamingController::RestartStreaming()
{
    if (!FIsStreaming || FIsPaused || FHeld)
        return true;
    // Has the decoder drop the next RestartDiscardCount + 1 packets, then resends the list.
    Requests.FStreamingRestart = true;
    Requests.FStreamingRestartCount = RestartDiscardCount;
    return SendStreamSetup();
}

bool TStreamingController::RestartStreamingDirect()
{
    if (!FIsStreaming || FIsPaused || FHeld)
        return true;
    // Same as RestartStreaming, except that no packets are dropped afterwards.
    return SendStreamSetup();
}

bool TStreamingController::HoldStopped()
{
    if (!StopStreaming())
        return false;
    // While FHeld is set, StopStreaming and both restarts do nothing, so chip accesses in between
    // leave the stream stopped until ReleaseHold.
    FHeld = true;
    return true;
}

bool TStreamingController::ReleaseHold()
{
    if (!FHeld)
        return true;
    FHeld = false;
    // Only a held stream is restarted, and with the packet discard.
    return RestartStreaming();
}

// ---- Start and Stop ---------------------------------------------------------------------

void TStreamingController::StartButtonClick()
{
    // The caption decides the action: Stop runs the stop sequence, and Start runs a full start.
    if (FStartCaption == CapStop) {
        StopSequence();
        return;
    }
    // Any stream and power are cleared first, with their results ignored; then the chip settles
    // before the start.
    FDevice.StopStreaming();
    FDevice.PowerOff();
    Platform::Sleep(PowerOffSettleMs);

    Fire(OnResetLiveValues);
    // No restart discards carry over into the new stream.
    Requests.FStreamingRestart = false;
    Requests.FStreamingRestartCount = 0;

    const TStreamingOptions opts = Options();
    // A settings file still pending from the last stream (stopped before the chip was
    // idle) must not keep this stream's display blocked.
    Requests.FLoadSettings = opts.LoadSettingsOnStartup;
    Requests.FBlockDisplay = opts.LoadSettingsOnStartup;
    Fire(OnGraphBackground, opts.LoadSettingsOnStartup);
    FEventMode = false;

    // Stop-bit control and event mode are reset on the tool, with their results ignored.
    FHidTool.StopBitControl(TStopBitControl::sbOff);
    FHidTool.StopBitControl(TStopBitControl::sbRestore);
    FHidTool.EventMode(false);

    // When set, the decoder's idle actions read all settings back and report the default-settings
    // message.
    Requests.FReadDevice = opts.LoadDefaultAfterStartup;
    FToolInUse = FHidTool.GetCurrentDevice();

    // Any failure powers the chip off and resets the streaming state before the warning.
    if (!RunStart()) {
        AbortStreaming();
        Fire(OnWarning, QStringLiteral("Unable to start device streaming!"));
        Fire(OnGraphBackground, false);
        return;
    }

    Fire(OnVersionControls, FKVR731_V11);

    SetControls({TStreamControl::scWriteAddress, TStreamControl::scReadAddress, TStreamControl::scBarTimer}, true);
    Message(QStringLiteral("Device streaming started"), TMessageKind::aInfo);
    // Set only after RunStart, so the stop/restart bracket that GetVersion runs inside it does
    // nothing.
    FIsStreaming = true;
    SetButton(TStreamButton::sbStart, CapStop);
    SetControls({TStreamControl::scPauseButton, TStreamControl::scCalibrationButton,
                 TStreamControl::scDemoSettingsButton},
                true);
    SetControls({TStreamControl::scDemoLabel, TStreamControl::scSaveCalibration}, false);
    Fire(OnStopCalibrationCapture);
    SetControls({TStreamControl::scCalibrationPanel, TStreamControl::scCalibrationProgress}, false);
    // Switched on only when ControlOn reports it off.
    if (!ControlOn(TStreamControl::scWheelTimer))
        SetControl(TStreamControl::scWheelTimer, true);
    SetControls({TStreamControl::scExportHFile, TStreamControl::scSaveSettings}, true);
    Fire(OnReadHallTrim);
    SetControls({TStreamControl::scCalculateTableValues, TStreamControl::scApplyTargetsAndBase}, true);
}

// The steps of Start that can fail it; false ends the start with an abort.
bool TStreamingController::RunStart()
{
    const TStreamingOptions opts = Options();
    // The chip set-up runs once per power cycle; PowerOff and AbortStreaming clear FCTSetup.
    if (!FCTSetup) {
        if (!SetupToolForChip())
            return false;
        FCTSetup = true;
    }

    // Guard reports failures of these event-mode steps, but they do not fail the start.
    if (opts.Comms == TCommsChoice::ccPolling) {
        FHidTool.WaitForRdy(false);
        SetEventMode(true, true);
    } else {
        SetEventMode(true, false);
    }

    // A chip already powered is switched off first, so every start powers it on afresh.
    if (FPowerOn) {
        FHidTool.PowerOffDUT();
        FPowerOn = false;
    }
    FDevice.PowerOn();
    Platform::Sleep(PowerOnSettleMs);
    if (FPowerCaption == CapPowerOn)
        SetButton(TStreamButton::sbPower, CapPowerOff);
    FPowerOn = true;

    // Only the address search, the comms-in-ATI write and the list send fail the start; a failed
    // version read does not.
    if (!FindDeviceAddress())
        return false;
    Message(QStringLiteral("Device Address : ") + Hex2(FDeviceAddress) + QStringLiteral("H"), TMessageKind::aInfo);
    GetVersion();
    // The window builds the list before it is sent below.
    Fire(OnBuildStreamSetup);
    if (!EnableCommsInATI())
        return false;
    return SendStreamSetup();
}

void TStreamingController::AbortStreaming()
{
    // The stop and power-off results are ignored; the state flags are reset regardless.
    FDevice.StopStreaming();
    FDevice.PowerOff();
    FIsStreaming = false;
    FCTSetup = false;
    FPowerOn = false;
    FIsPaused = false;
    SetControls({TStreamControl::scExportHFile, TStreamControl::scBarTimer, TStreamControl::scScopeTimer,
                 TStreamControl::scSaveSettings, TStreamControl::scApplySettings},
                false);
    // The chip is off now; the power button must not offer to switch it off.
    SetButton(TStreamButton::sbPower, CapPowerOn);
}

void TStreamingController::StopSequence()
{
    Fire(OnGraphBackground, false);
    SetControl(TStreamControl::scWheelTimer, false);
    SetButton(TStreamButton::sbPower, CapPowerOff);
    // PowerOff stops the stream, powers the chip down and sets the Start, Pause and Power captions
    // back.
    PowerOff();
    // A calibration waiting for the wheel ends with the stream: no packets come to finish it.
    Fire(OnStopCalibrationCapture);
    SetControls({TStreamControl::scCalibrationButton, TStreamControl::scDemoSettingsButton,
                 TStreamControl::scSaveCalibration, TStreamControl::scExportHFile, TStreamControl::scSaveSettings,
                 TStreamControl::scApplySettings, TStreamControl::scCalculateTableValues,
                 TStreamControl::scApplyTargetsAndBase, TStreamControl::scWriteAddress,
                 TStreamControl::scReadAddress, TStreamControl::scDemoLabel},
                false);
}

// ---- Pause and Power --------------------------------------------------------------------

void TStreamingController::PauseButtonClick()
{
    if (FPauseCaption == CapPause) {
        FIsStreaming = false;
        SetControl(TStreamControl::scBarTimer, false);
        SetButton(TStreamButton::sbPause, CapResume);
        // When paused, FIsStreaming is false and FIsPaused true, so stop/restart brackets do
        // nothing until the stream resumes.
        if (Guard(FDevice.StopStreaming())) {
            Message(QStringLiteral("Device streaming paused"), TMessageKind::aInfo);
            FIsPaused = true;
        } else {
            SetButton(TStreamButton::sbPause, CapPause);
        }
        return;
    }
    // The list is resent as it is; setup changes made meanwhile wait for the next Start.
    const bool ok = SendStreamSetup();
    SetControl(TStreamControl::scBarTimer, true);
    // A failed resume has already been reported; it is not announced as a success.
    if (ok)
        Message(QStringLiteral("Device streaming resumed"), TMessageKind::aInfo);
    FIsStreaming = true;
    SetButton(TStreamButton::sbPause, CapPause);
    FIsPaused = false;
}

void TStreamingController::PowerButtonClick()
{
    // The caption decides: Power Off switches the chip off, and any other caption switches it on.
    if (FPowerCaption == CapPowerOff)
        PowerOff();
    else
        PowerOn();
}

void TStreamingController::PowerOff()
{
    FIsPaused = false;
    SetControls({TStreamControl::scScopeTimer, TStreamControl::scBarTimer}, false);
    SetButton(TStreamButton::sbPause, CapPause);
    SetButton(TStreamButton::sbStart, CapStart);
    SetControl(TStreamControl::scPauseButton, false);
    // The stream is stopped only when running; a paused stream is stopped already.
    if (FIsStreaming) {
        FIsStreaming = false;
        FDevice.StopStreaming();
    }
    FDevice.PowerOff();
    Message(QStringLiteral("Device powered off"), TMessageKind::aInfo);
    SetControl(TStreamControl::scOpenDemo, false);
    FCTSetup = false;
    FPowerOn = false;
    Fire(OnChipPoweredOff);
    // With event mode on, FLoadingSettings is held true during the tool's event-mode-off call and
    // then restored.
    const bool loading = FLoadingSettings;
    if (FEventMode)
        FLoadingSettings = true;
    FHidTool.EventMode(false);
    FLoadingSettings = loading;
    SetButton(TStreamButton::sbPower, CapPowerOn);
}

void TStreamingController::PowerOn()
{
    // Runs the chip set-up first when this power cycle has none; if it fails, the chip stays off.
    if (!FCTSetup) {
        if (!SetupToolForChip())
            return;
        FCTSetup = true;
    }
    FToolInUse = FHidTool.GetCurrentDevice();
    if (Guard(FDevice.PowerOn()))
        Message(QStringLiteral("Device powered on"), TMessageKind::aInfo);
    // The power state and caption are updated whatever the power-on result; Guard has reported any
    // failure.
    FPowerOn = true;
    SetButton(TStreamButton::sbPower, CapPowerOff);
}
