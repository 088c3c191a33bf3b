/*
 * Decodes each streamed packet in place. HandlePacket checks the packet and then fills in the
 * channel counts, LTAs and deltas, the proximity and touch bits, the engineering bytes and the
 * Hall wheel angle. The wheel angle goes through WheelStep, then FilterWheel for smoothing and
 * lock engagement, then HoldWheelLock, which pins the angle while the wheel is still. When system
 * flags are streamed, the chip's flags and events are read next; once ATI is not busy, IdleActions
 * carries out the read, load and refresh requests held in the shared TPacketRequests record.
 * FBytes and FHandling are set only for the length of one HandlePacket call, so Word and the
 * private steps are valid only inside it.
 */
#include "stream/StreamDecoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Bit masks of the system flags byte; bits 3 and 4 between them hold the two-bit power mode read
// at SysPowerModeShift.
constexpr uint8_t SysNormalPowerSegment = 1 << 0;
constexpr uint8_t SysGlobalEvent = 1 << 1;
constexpr uint8_t SysAtiBusy = 1 << 2;
constexpr int SysPowerModeShift = 3;
constexpr uint8_t SysReset = 1 << 7;
// Masks of the Hall byte: bit 6 gives the direction, bit 7 the movement.
constexpr uint8_t HallDirection = 1 << 6;
constexpr uint8_t HallMovement = 1 << 7;

// Packets counted after "Show Reset" before a reset indication is believed: the
// acknowledge needs time to clear the indication of the reset being acknowledged.
constexpr int AckResetPackets = 6;
// Normal-power packets counted before a pending soft reset is given up.
constexpr int SoftResetLPPackets = 3;

// Degrees the smoothed angle may differ from the lock origin, directly or across the 0/360 seam,
// and still count as unmoved.
constexpr float LockTolerance = 1.5f;

// Bit 0 is the least significant, so Bit(0x80, 7) is true.
bool Bit(uint8_t value, int bit) { return (value >> bit) & 1; }

// Clears the packet reference and the busy mark however the handling ends.
struct THandlingScope {
    // References to the decoder's own members, so the destructor resets them in place.
    const uint8_t *&Bytes;
    bool &Handling;
    // Runs on every return from HandlePacket after the scope is made, including the early prEnded
    // ones, so a later packet is never refused as still in handling.
    ~THandlingScope()
    {
        Bytes = nullptr;
        Handling = false;
    }
};

} // namespace

TStreamDecoder::TStreamDecoder(const TStreamSetup *Setup, TPacketRequests *Requests)
    : FSetup(Setup), FRequests(Requests)
{
}

std::string TStreamDecoder::EngineeringValueText(uint8_t Value)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    // Thirteen characters: eight binary digits at 0..7, the space left at 8, then "0x" and two
    // upper-case hex digits at 9..12.
    std::string text(13, ' ');
    for (int b = 0; b < 8; ++b)
        text[static_cast<size_t>(b)] = Bit(Value, 7 - b) ? '1' : '0';
    text[9] = '0';
    text[10] = 'x';
    // For 0x12, Value >> 4 is 1 and Value & 0x0F is 2, giving "12".
    text[11] = Hex[Value >> 4];
    text[12] = Hex[Value & 0x0F];
    return text;
}

void TStreamDecoder::ClearLiveValues()
{
    FCurrentChs.fill(0);
    FLTAChs.fill(0);
    FDeltaChs.fill(0);
    // Only counts and event flags are cleared; FSysFlags, FSysEvents, the proximity and touch bits
    // and the wheel state keep their last values.
    FEGlobal = FEPxs = FESAR = FEHall = FEMetal = false;
    FESys = FEPmu = FESarActive = FEHallClosed = false;
}

void TStreamDecoder::ResetWheelFilter()
{
    // NoPrevWheelVal (400, outside 0..360) makes WheelStep skip FilterWheel for the next angle.
    PrevWheelVal = NoPrevWheelVal;
    // -1 marks the Hall counts as unrecorded, so the next WheelStep only records them and returns.
    Ch3PrevVal = -1.0f;
    Ch4PrevVal = -1.0f;
    WheelOri = -1.0f;
    WheelLock = false;
    WheelShouldLock = false;
}

void TStreamDecoder::ArmResetAck()
{
    // The count restarts at 0 and is raised before the test in SystemFlags, so a reset indication
    // is believed from the sixth packet after arming.
    FAckCount = 0;
    FAckReset = true;
}

// Order matters: CurChannel3 and CurChannel4 are set before the capture hook and the wheel step
// that read them. The system flags decide FATIBusy before the idle actions that wait on it. The
// log and display hooks see the fully decoded packet.
TPacketResult TStreamDecoder::HandlePacket(uint16_t Size, const uint8_t *Data)
{
    // A hook that waits for the tool (a settings read) must not see the next packet
    // before this one is finished.
    if (FHandling)
        return TPacketResult::prDropped;
    if (!Guards(Size, Data))
        return TPacketResult::prDropped;

    // Set before the scope is made, so its destructor clears both on every exit below.
    FHandling = true;
    FBytes = Data;
    THandlingScope scope{FBytes, FHandling};

    FSysFlags = FBytes[TStreamSetup::SysFlagsStartIndex];
    FSysEvents = FBytes[TStreamSetup::SysEventsIndex];

    const uint8_t hall = FBytes[TStreamSetup::HallStartIndex];
    FHallMov = (hall & HallMovement) != 0;
    FHallDir = (hall & HallDirection) != 0;

    DecodeChannels();
    if (EngineeringMode)
        DecodeEngineering();

    // These are the first word of the CS and LTA blocks, the same values as FCurrentChs[0] and
    // FLTAChs[0].
    FLPcsCH = FSetup->CSActive ? Word(FSetup->CSStartIndex) : 0;
    FLPltaCH = FSetup->LTAActive ? Word(FSetup->LTAStartIndex) : 0;

    if (FSetup->PTActive) {
        // The low nibble gives the proximity bits and the high nibble the touch bits; 0x35 gives
        // FProx 5 (channels 0 and 2) and FTouch 3 (channels 0 and 1).
        const uint8_t pt = FBytes[TStreamSetup::PTStartIndex];
        FProx = pt & 0x0F;
        FTouch = pt >> 4;
    } else {
        FProx = 0;
        FTouch = 0;
    }
    for (int i = 0; i < ProxTouchChannels; ++i) {
        FProxBools[static_cast<size_t>(i)] = Bit(static_cast<uint8_t>(FProx), i);
        FTouchBools[static_cast<size_t>(i)] = Bit(static_cast<uint8_t>(FTouch), i);
    }

    // CurChannel1..4 are current channels 2 to 5.
    CurChannel1 = static_cast<uint16_t>(FCurrentChs[2]);
    CurChannel2 = static_cast<uint16_t>(FCurrentChs[3]);
    CurChannel3 = static_cast<uint16_t>(FCurrentChs[4]);
    CurChannel4 = static_cast<uint16_t>(FCurrentChs[5]);

    // An unassigned hook is skipped. A false return ends the packet here, with no wheel step,
    // flags, log or display.
    if (OnCalibrationCapture && !OnCalibrationCapture())
        return TPacketResult::prEnded;

    // Without a calibration in force no angle is computed, and FinalWheelVal keeps its last value.
    if (FCalDone)
        WheelStep();

    if (FSetup->SysFlagsActive) {
        SystemFlags();
        // While ATI is busy the idle actions wait; a false from them ends the packet before
        // logging and display.
        if (!FATIBusy && !IdleActions())
            return TPacketResult::prEnded;
    }

    Fire(OnLogPacket);
    // Only the display is skipped while a settings load blocks it; the packet is still logged.
    if (!FRequests->FBlockDisplay)
        Fire(OnUpdateDisplay);
    return TPacketResult::prDecoded;
}

bool TStreamDecoder::Guards(uint16_t Size, const uint8_t *Data)
{
    if (FClosing || !FSetup || !FRequests)
        return false;
    // Each dropped packet lowers the count, and the packet that finds it at 0 clears the flag, so
    // a count of 5 drops 6 packets.
    if (FRequests->FStreamingRestart) {
        if (FRequests->FStreamingRestartCount > 0)
            --FRequests->FStreamingRestartCount;
        else
            FRequests->FStreamingRestart = false;
        return false;
    }
    // Every offset of the list lies below its packet length: a shorter packet would
    // make us read bytes the tool never sent.
    const int needed = TStreamSetup::PacketHeaderBytes + std::max<int>(FSetup->FStreamLength, 6);
    if (!Data || Size < needed)
        return false;
    // The tool ID is the high nibble of the first byte; a packet from another ID is dropped.
    return (Data[0] >> 4) == ToolID;
}

void TStreamDecoder::DecodeChannels()
{
    const bool cs = FSetup->CSActive;
    const bool lta = FSetup->LTAActive;
    for (int i = 0; i < ChannelCount; ++i) {
        const auto k = static_cast<size_t>(i);
        // With CS off, the counts keep their previous values.
        if (cs)
            FCurrentChs[k] = Word(FSetup->CSStartIndex + 2 * i);
        // Only channels 0 and 1 have their own LTA words; channels 2..5 take the current count as
        // LTA, so their delta is 0.
        if (lta)
            FLTAChs[k] = i < 2 ? Word(FSetup->LTAStartIndex + 2 * i) : FCurrentChs[k];
        // Current minus LTA, for example 1200 - 1150 = 50, and 0 unless both blocks are streamed.
        FDeltaChs[k] = cs && lta ? FCurrentChs[k] - FLTAChs[k] : 0;
    }
}

void TStreamDecoder::DecodeEngineering()
{
    for (int j = 0; j < TEngineeringAddresses::DebugCount; ++j) {
        const auto k = static_cast<size_t>(j);
        // An inactive address keeps its last FEngValues entry and raises no hook.
        if (!FSetup->AdrActiveArray[k])
            continue;
        FEngValues[k] = FBytes[FSetup->AdrStartIndexArray[k]];
        Fire(OnEngineeringValue, j, FEngValues[k]);
    }
    constexpr auto bar1 = static_cast<size_t>(TEngineeringAddresses::Bar1);
    constexpr auto bar2 = static_cast<size_t>(TEngineeringAddresses::Bar2);
    // A bar is shown only when its address is streamed and its box is ticked, otherwise its value
    // is 0; the value is the two-byte word at that address's start.
    Bar1Shown = FSetup->AdrActiveArray[bar1] && CH6Check;
    Bar1Val = Bar1Shown ? Word(FSetup->AdrStartIndexArray[bar1]) : 0;
    Bar2Shown = FSetup->AdrActiveArray[bar2] && CH7Check;
    Bar2Val = Bar2Shown ? Word(FSetup->AdrStartIndexArray[bar2]) : 0;
}

void TStreamDecoder::WheelStep()
{
    // ResetWheelFilter sets both to -1.
    if (Ch3PrevVal <= -1.0f || Ch4PrevVal <= -1.0f) {
        // The first packet after a capture started only records the Hall counts.
        Ch3PrevVal = CurChannel3;
        Ch4PrevVal = CurChannel4;
        return;
    }

    WheelVal1 = Word(FSetup->HallOutputStartIndex);
    const int cor = FSetup->RotationCorFactorStartIndex;
    // A fixed-point byte pair: byte cor + 1 is the integer part and byte cor the 1/256ths, so
    // bytes 0x80 and 0x01 give 1.5.
    RotationCorrectionFactor = FBytes[cor + 1] + FBytes[cor] / 256.0;
    // Read only for the V11 chip with its fields in the list; otherwise they keep their last
    // values.
    if (FKVR731_V11 && FSetup->V11Active) {
        WheelValFiltered = Word(FSetup->HallFilteredValueIndex);
        WheelIntervalValue = FBytes[FSetup->WheelIntervalIndex];
    }
    WheelValRaw = WheelVal1;

    // The first angle after a reset has no predecessor and passes unfiltered.
    if (PrevWheelVal != NoPrevWheelVal)
        FilterWheel();
    // Runs after filtering, so the lock compares the smoothed angle with its origin.
    if (WheelLock || WheelShouldLock)
        HoldWheelLock();

    // The predecessor stored is the smoothed and possibly pinned angle, so the smoothing builds up
    // from packet to packet.
    PrevWheelVal = WheelVal1;
    // Rounded to the nearest degree and folded once into 0..359: -0.6 rounds to -1 and becomes
    // 359, and 359.6 rounds to 360 and becomes 0.
    auto angle = static_cast<int32_t>(std::nearbyint(WheelVal1));
    if (angle < 0)
        angle += 360;
    if (angle >= 360)
        angle -= 360;
    FinalWheelVal = angle;

    Fire(OnWheelOutput);
}

void TStreamDecoder::FilterWheel()
{
    // WHEEL_BETA records the last blend weight used, and ends as 0.6 or 0.01.
    WHEEL_BETA = 0.8f;
    ActualWheelDelta = std::fabs(WheelVal1 - PrevWheelVal);
    bool wrapped = false;
    if (ActualWheelDelta > 180.0f) {
        // The angle went through 0/360: bring the previous angle to the same turn.
        PrevWheelVal += PrevWheelVal > 300.0f ? -360.0f : 360.0f;
        wrapped = true;
    }
    WheelVal1 = 0.8f * WheelVal1 + 0.2f * PrevWheelVal;
    // When no wrap happened, ActualWheelDelta stays the raw jump.
    if (wrapped)
        ActualWheelDelta = std::fabs(WheelVal1 - PrevWheelVal);

    // Follow real moves quickly and let jitter creep.
    if (std::fabs(WheelVal1 - PrevWheelVal) >= 1.0f) {
        WHEEL_BETA = 0.6f;
        // A second blend on the already blended angle. A remaining step of 1 degree or more moves
        // 60% of the way; a smaller one moves 1%, so previous 100 and blended 100.5 give 100.005.
        WheelVal1 = 0.6f * WheelVal1 + 0.4f * PrevWheelVal;
    } else {
        WHEEL_BETA = 0.01f;
        WheelVal1 = 0.01f * WheelVal1 + 0.99f * PrevWheelVal;
    }

    // A lock engages when the Hall byte reports no movement, the Lock box is ticked and no lock is
    // held or pending; the current smoothed angle becomes its origin.
    if (!FHallMov && !WheelLock && !WheelShouldLock && WheelLockTicked) {
        WheelLockStart = WheelVal1;
        WheelOri = WheelVal1;
        WheelLock = true;
        WheelShouldLock = false;
        Fire(OnWheelLockEngaged);
    }
}

void TStreamDecoder::HoldWheelLock()
{
    const float d = std::fabs(WheelOri - WheelVal1);
    // A difference near 360 also counts as unmoved: origin 0.5 and angle 359.5 give d 359, and
    // |359 - 360| = 1 is within tolerance.
    const bool unmoved = d <= LockTolerance || (d > 300.0f && std::fabs(d - 360.0f) <= LockTolerance);
    if (unmoved) {
        // Pins the output to the origin, so small drift while locked never reaches FinalWheelVal.
        WheelVal1 = WheelOri;
        if (WheelLock)
            Fire(OnWheelLockIndicator, true);
    } else if (WheelShouldLock) {
        // A pending lock that moved is dropped without an indicator change.
        WheelShouldLock = false;
    } else {
        // A held lock that moved is released, and the indicator turns off.
        WheelLock = false;
        Fire(OnWheelLockIndicator, false);
    }
}

void TStreamDecoder::SystemFlags()
{
    if (FSysFlags & SysAtiBusy) {
        FATIBusy = true;
    } else if (FATIBusy) {
        FATIBusy = false;
        // FWasATIBusy is set only on the falling edge of the busy bit; IdleActions clears it after
        // acting once.
        FWasATIBusy = true;
    }

    // Bits 3 and 4 give a mode of 0..3, so 0x18 gives 3; any non-zero mode counts as low power.
    FPowerMode = (FSysFlags >> SysPowerModeShift) & 0x03;
    if (FPowerMode != 0) {
        FLP = true;
    } else {
        if (FLP) {
            FLP = false;
            FWasLP = true;
        }
        // A soft reset asked for while the chip slept is given up a few packets after
        // it woke; the count is deliberately never started again.
        if (FWasLP && FSoftReset) {
            // With SoftResetLPPackets at 3, three normal-power packets are counted and the fourth
            // clears FSoftReset.
            if (FSoftResetLPCount >= SoftResetLPPackets)
                FSoftReset = false;
            else
                ++FSoftResetLPCount;
        }
    }

    FEGlobal = (FSysFlags & SysGlobalEvent) != 0;
    FSegNPActive = (FSysFlags & SysNormalPowerSegment) != 0;
    FShowReset = (FSysFlags & SysReset) != 0;
    // The events byte maps bits 0..7, in order, onto the event flags.
    FEPxs = Bit(FSysEvents, 0);
    FESAR = Bit(FSysEvents, 1);
    FEHall = Bit(FSysEvents, 2);
    FEMetal = Bit(FSysEvents, 3);
    FESys = Bit(FSysEvents, 4);
    FEPmu = Bit(FSysEvents, 5);
    FESarActive = Bit(FSysEvents, 6);
    FEHallClosed = Bit(FSysEvents, 7);

    if (FAckReset) {
        // Capped at the int maximum, so a long armed wait cannot overflow.
        if (FAckCount < std::numeric_limits<int>::max())
            ++FAckCount;
        if (FAckCount >= AckResetPackets && FShowReset) {
            // Reported once, because FAckReset is cleared. FReadDevice then has IdleActions read
            // the settings back, in this same packet when ATI is not busy.
            Fire(OnAckResetReported);
            FAckReset = false;
            Fire(OnMessage, ResetText, true);
            if (NotifyOnReset)
                Fire(OnWarningDialog, ResetText);
            FRequests->FReadDevice = true;
        }
    }
}

bool TStreamDecoder::ReadAllSettings()
{
    // An unassigned read hook counts as a successful read.
    if (!OnReadFromDevice || OnReadFromDevice())
        return true;
    // On failure, streaming is aborted and the error is shown; the false return ends the packet.
    Fire(OnAbortStreaming);
    Fire(OnWarningDialog, ReadErrorText);
    Fire(OnClearGraphBackImage);
    return false;
}

bool TStreamDecoder::IdleActions()
{
    if (FWasATIBusy) {
        if (UpdateAllAfterATI) {
            // An ATI caused by our own settings write is taken here without a read-back.
            if (FSettingsATIMessage) {
                FSettingsATIMessage = false;
            } else {
                if (!ReadAllSettings()) {
                    // The stream is gone; a later start must not take this ATI for a new one.
                    FWasATIBusy = false;
                    return false;
                }
                // A reset reported earlier is answered by this read-back, so FReadDevice is
                // cleared and the later read below does not run.
                if (FRequests->FReadDevice) {
                    FRequests->FReadDevice = false;
                    Fire(OnShowUpdatePanel);
                }
                Fire(OnResetChangeState);
            }
        }
        // With the hook unassigned, the panel counts as hidden.
        const bool errorPanelVisible = IsATIErrorPanelVisible && IsATIErrorPanelVisible();
        if (!errorPanelVisible) {
            // The error panel is shown only when it is not visible yet, the ATI was not our own
            // write's, and no full update replaces it.
            if (FSettingsATIMessage)
                FSettingsATIMessage = false;
            else if (!UpdateAllAfterATI)
                Fire(OnShowATIErrorPanel);
        }
        FWasATIBusy = false;
    }

    if (FRequests->FLoadSettings) {
        // FReadDevice is cleared first, so no read-back follows a load in this packet.
        FRequests->FReadDevice = false;
        FRequests->FLoadSettings = false;
        FRequests->FBlockDisplay = true;
        Fire(OnLoadSettings);
        Fire(OnClearGraphBackImage);
        FRequests->FBlockDisplay = false;
    }

    if (FRequests->FReadDevice) {
        FRequests->FReadDevice = false;
        if (!FRequests->FLoadSettings) {
            if (!ReadAllSettings())
                return false;
            Fire(OnMessage, ResetDefaultText, false);
            Fire(OnResetChangeState);
            Fire(OnStartWheelDemoTimer);
        }
    }

    // Reached on every pass that did not fail, whether or not any action ran.
    Fire(OnCheckApplySettings);
    return true;
}
