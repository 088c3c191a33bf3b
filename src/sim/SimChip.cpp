#include "sim/SimChip.h"

#include <algorithm>
#include <cmath>

namespace {

// Trim coefficients of the two Hall pairs (left: channels 2/3, right: 4/5), by trim
// value 1..15; an untrimmed chip behaves like trim 6.
constexpr double LeftTrim[16] = {10.516, 10.516, 12.878, 15.24, 17.602, 19.964, 10.516, 12.878, 15.24,
                                 17.602, 19.964, 10.516, 12.878, 15.24, 17.602, 19.964};
constexpr double RightTrim[16] = {10.208, 8.9, 10.899, 12.898, 14.897, 16.896, 10.208, 12.5, 14.793,
                                  17.086, 19.379, 11.966, 14.654, 17.342, 20.03, 22.717};

constexpr double AtiBaseValue[4] = {75.0, 100.0, 150.0, 200.0};

// ATI lands near, not exactly on, the target; each channel keeps its own small offset.
constexpr double AtiLanding[SimChip::ChannelCount] = {1.004, 0.997, 1.0, 1.0, 1.0, 1.0};

// Power-on defaults of the configuration registers.
struct DefaultRun {
    uint8_t start;
    uint8_t bytes[16];
    int length;
};
constexpr DefaultRun Defaults[] = {
    // Kinterra sensor settings: prox mode, full ATI, base 100, target 32 x 32 counts.
    {0x40, {0x05, 0x0A, 0x03, 0x60, 0x60, 0x04, 0x00, 0x00, 0x00, 0x00}, 10},
    // Kinterra UI: prox 20 counts, touch 32/256 of the LTA, halt 10 s.
    {0x50, {0x14, 0x20, 0x14, 0x20, 0x14}, 5},
    // SAR UI.
    {0x60, {0x23, 0x45, 0x10, 0x20, 0x30, 0x14}, 6},
    // Hall: full ATI, base 200 and target 16 x 32 counts per pair, phase bytes for 45°,
    // filter beta, wake preload, interval divider 16, zero offset 0.
    {0x70, {0x00, 0x13, 0xD0, 0xD0, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB4, 0xB4, 0xC0, 0x84, 0x10, 0x00, 0x00}, 16},
    // System: all channels on, automatic power modes, 10 ms / 48 ms / 8 x 16 ms
    // report rates, mode time 20 s, RDY timeout.
    {0xD0, {0x00, 0x3F, 0x00, 0x0A, 0x30, 0x08, 0x28, 0x00, 0x20, 0x00}, 10},
};

double WrapDiff(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0)
        d -= 360.0;
    if (d < -180.0)
        d += 360.0;
    return d;
}

double Wrap360(double a)
{
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

} // namespace

SimChip::SimChip()
{
    FFuse[3] = DefaultTrim;
    FLatched = FFuse;
}

void SimChip::PowerOn(bool testMode)
{
    FSoftware = FBoardSoftware;
    for (int b = 0; b < FuseBankCount; ++b)
        FLatched[b] = FFuse[b];
    FAddress = BaseAddress | (FLatched[0] & 0x0B);
    FPowered = true;
    FTestMode = testMode;
    FPointer = 0;
    FFuseControl = FFuseLatch = FFuseDataIn = 0;
    FBurnStage = 0;
    FInternal.fill(0);
    FCount.fill(0.0);
    FBase.fill(0.0);
    FFingerNow.fill(0.0);
    FUiCount.fill(0.0);
    FUiLta.fill(0.0);
    FHaltMs.fill(0.0);
    LoadDefaults();
    if (testMode) {
        FAtiRemainingMs = 0;
        return;
    }
    SoftReset();
}

void SimChip::PowerOff()
{
    FPowered = false;
    FTestMode = false;
    FAtiRemainingMs = 0;
    FRegs.fill(0);
}

void SimChip::LoadDefaults()
{
    FRegs.fill(0);
    FRegs[0x00] = ProductNumber;
    FRegs[0x01] = FSoftware;
    FRegs[0x02] = HardwareNumber;
    for (const DefaultRun &run : Defaults)
        for (int i = 0; i < run.length; ++i)
            FRegs[run.start + i] = run.bytes[i];
    if (!IsV11()) {
        FRegs[0x70] &= 0x07;
        FRegs[0x71] &= 0x33;
        for (int r = 0x7B; r <= 0x7F; ++r)
            FRegs[r] = 0;
        FRegs[0xD8] = 0;
    }
    for (const auto &[address, value] : FStartImage)
        FRegs[address] = value;
}

void SimChip::SetStartImage(std::vector<std::pair<uint8_t, uint8_t>> image)
{
    FStartImage = std::move(image);
    for (const auto &[address, value] : FStartImage)
        FRegs[address] = value;
}

void SimChip::SoftReset()
{
    LoadDefaults();
    FRegs[0x10] |= 0x80; // reset seen, until acknowledged
    FPendingSystemEvent = true;
    FIdleMs = 0.0;
    FModeNow = 0;
    FWheelSeen = false;
    FMsToConversion = ReportPeriodMs();
    StartAti();
}

void SimChip::StartAti()
{
    // ATI tunes every channel towards its target; the counts climb there while it runs.
    FAtiRemainingMs = FAtiDurationMs;
    FRegs[0x10] |= 0x04;
    for (int ch = 0; ch < 2; ++ch)
        FBase[ch] = std::max(32.0, (FRegs[0x43 + ch] & 0x3F) * 32.0) * AtiLanding[ch];
    for (int ch = 2; ch < ChannelCount; ++ch)
        FBase[ch] = std::max(32.0, (FRegs[0x72 + (ch - 2) / 2] & 0x3F) * 32.0);
}

void SimChip::FinishAti()
{
    FAtiRemainingMs = 0;
    FRegs[0x10] &= ~0x04;
    for (int ch = 0; ch < FingerChannels; ++ch) {
        FUiCount[ch] = FBase[ch] - FFingerNow[ch];
        FUiLta[ch] = FBase[ch];
        FHaltMs[ch] = 0.0;
    }
    FPendingSystemEvent = true;
}

bool SimChip::EventMode() const
{
    return (FRegs[0xD0] & 0x20) != 0;
}

int SimChip::ReportPeriodMs() const
{
    if (!FPowered || FTestMode)
        return 0;
    const bool alwaysNormal = IsV11() && (FRegs[0xD9] & 0x20);
    switch (alwaysNormal ? 0 : FModeNow) {
    case 0: return std::max<int>(1, FRegs[0xD3]);
    case 1: return std::max<int>(1, FRegs[0xD4]);
    case 2: return std::max<int>(16, FRegs[0xD5] * 16);
    default: return 0; // halt: no conversions until woken by a register write
    }
}

void SimChip::SetSoftwareNumber(uint8_t number)
{
    FBoardSoftware = number;
}

void SimChip::SetFinger(int channel, double level)
{
    if (channel < 0 || channel >= FingerChannels)
        return;
    FFingerLevel[channel] = std::clamp(level, 0.0, 2.0);
    FFingerCounts[channel] = 0.0;
}

void SimChip::SetFingerStrength(int channel, double counts)
{
    if (channel < 0 || channel >= FingerChannels)
        return;
    FFingerCounts[channel] = std::clamp(counts, 0.0, 65535.0);
    FFingerLevel[channel] = 0.0;
}

double SimChip::FingerStrength(int channel) const
{
    return channel >= 0 && channel < FingerChannels ? FFingerCounts[channel] : 0.0;
}

double SimChip::Finger(int channel) const
{
    return channel >= 0 && channel < FingerChannels ? FFingerLevel[channel] : 0.0;
}

void SimChip::SetFactoryFuse(int bank, uint8_t value)
{
    if (bank < 0 || bank >= FuseBankCount)
        return;
    FFuse[bank] = value;
    FWeak[bank] = 0;
    if (!FPowered)
        FLatched[bank] = value;
}

uint8_t SimChip::FuseBank(int bank) const
{
    return bank >= 0 && bank < FuseBankCount ? FFuse[bank] : 0;
}

void SimChip::SetWeakFuseBits(int bank, uint8_t mask)
{
    if (bank >= 0 && bank < FuseBankCount)
        FWeakPending[bank] |= mask;
}

void SimChip::SetMarginReadFault(int bank, uint8_t mask)
{
    if (bank >= 0 && bank < FuseBankCount)
        FMarginFault[bank] = mask;
}

double SimChip::TrimCoefficient(int pair) const
{
    const int trim = TrimValue();
    return pair == 0 ? LeftTrim[trim] : RightTrim[trim];
}

// ---- registers ---------------------------------------------------------------------

bool SimChip::RegisterExists(uint8_t reg) const
{
    if (IsV11())
        return true;
    // The earlier chip has no filtered wheel value or interval, no Hall registers
    // after the cosine phase and no RDY timeout.
    return !((reg >= 0x16 && reg <= 0x19) || (reg >= 0x7B && reg <= 0x7F) || reg == 0xD8);
}

uint8_t SimChip::ReadNext()
{
    const uint8_t value = ReadRegister(FPointer);
    FPointer = uint8_t(FPointer + 1);
    return value;
}

void SimChip::WriteNext(uint8_t value)
{
    WriteRegister(FPointer, value);
    FPointer = uint8_t(FPointer + 1);
}

uint8_t SimChip::ReadRegister(uint8_t reg) const
{
    if (!FPowered)
        return 0;
    if (FTestMode) {
        switch (reg) {
        case 0x0A: return FFuseControl;
        case 0x0B: return FFuseLatch;
        case 0x0F: return TestModeMarker;
        case 0x2B: return FFuseDataIn;
        default: break;
        }
    }
    if (!RegisterExists(reg))
        return 0;
    if (reg == 0xF1) {
        const uint8_t internal = FRegs[0xF0];
        // Internal 0x10..0x13 are the fuse banks as latched at power-on: the address
        // bits in bank 0, the trim value in bank 3.
        if (internal >= 0x10 && internal <= 0x13)
            return FLatched[internal - 0x10];
        return FInternal[internal];
    }
    return FRegs[reg];
}

void SimChip::WriteRegister(uint8_t reg, uint8_t value)
{
    if (!FPowered)
        return;
    if (FTestMode && (reg == 0x0A || reg == 0x0B || reg == 0x0E || reg == 0x0F || reg == 0x2B || reg == 0xE1)) {
        WriteTestRegister(reg, value);
        return;
    }
    if (!RegisterExists(reg))
        return;
    if ((reg >= 0x40 && reg <= 0x49) || (reg >= 0x50 && reg <= 0x58) || (reg >= 0x60 && reg <= 0x65)
        || (reg >= 0x72 && reg <= 0x7F) || (reg >= 0xD3 && reg <= 0xD8) || reg == 0xF0) {
        FRegs[reg] = value;
        return;
    }
    switch (reg) {
    case 0x70:
        if (!IsV11()) {
            FRegs[reg] = value & 0x07;
        } else {
            FRegs[reg] = value & ~0x20;
            if (value & 0x20) {
                // Zero wheel: the present position becomes 0°.
                const unsigned offset = unsigned(std::lround(FWheel.ChipAngle(FRegs[0x79], FRegs[0x7A], FRegs[0x78] & 0x08))) % 360;
                FRegs[0x7E] = offset & 0xFF;
                FRegs[0x7F] = offset >> 8;
            }
        }
        break;
    case 0x71: FRegs[reg] = IsV11() ? value : value & 0x33; break;
    case 0xD0: WriteSystemSettings(value); break;
    case 0xD1: FRegs[reg] = value & 0x3F; break;
    case 0xD2:
        FRegs[reg] = value;
        if (FModeNow == 3 && ((value & 0x20) == 0 || ((value >> 3) & 3) != 3)) {
            // Leaving halt by a new setting restarts the report timer.
            FModeNow = 0;
            FIdleMs = 0.0;
            FMsToConversion = ReportPeriodMs();
        }
        break;
    case 0xD9: FRegs[reg] = IsV11() ? value : value & ~0x20; break;
    case 0xF1:
        if (FRegs[0xF0] < 0x10 || FRegs[0xF0] > 0x13)
            FInternal[FRegs[0xF0]] = value;
        break;
    default:
        break; // flags, counts, versions and outputs are read-only
    }
}

void SimChip::WriteSystemSettings(uint8_t value)
{
    FRegs[0xD0] = value & 0x3C; // bits 0, 1, 6 and 7 are commands and read back as 0
    if (value & 0x80) {
        SoftReset();
        return;
    }
    if (value & 0x40)
        FRegs[0x10] &= ~0x80;
    if (value & 0x02)
        StartAti();
    if (value & 0x01)
        for (int ch = 0; ch < FingerChannels; ++ch)
            FUiLta[ch] = FUiCount[ch];
}

void SimChip::WriteTestRegister(uint8_t reg, uint8_t value)
{
    switch (reg) {
    case 0x0A: {
        FFuseControl = value;
        const int bank = value & 0x03;
        switch (value & 0xFC) {
        case 0x00: FBurnStage = 0; break;
        case 0x10: FFuseLatch = FFuse[bank]; break;
        case 0x48: FBurnStage = 1; break;
        case 0x68: FBurnStage = FBurnStage == 1 ? 2 : 0; break;
        case 0xD0: FFuseLatch = uint8_t((FFuse[bank] & ~FWeak[bank]) ^ FMarginFault[bank]); break;
        default: break;
        }
        break;
    }
    case 0x2B: FFuseDataIn = value; break;
    default: FRegs[reg] = value; break; // margin-read setup bytes
    }
}

// The tool's burn pulse: programs the data-in byte into the bank armed by the control
// register. Burnt bits stay burnt.
void SimChip::FuseBurnPulse()
{
    if (!FPowered)
        return;
    ++FBurnPulses;
    if (!FTestMode || FBurnStage != 2)
        return;
    const int bank = FFuseControl & 0x03;
    const uint8_t fresh = FFuseDataIn & ~FFuse[bank];
    const uint8_t reburnt = FFuseDataIn & FWeak[bank];
    FWeak[bank] &= ~reburnt;
    FWeak[bank] |= fresh & FWeakPending[bank];
    FWeakPending[bank] &= ~fresh;
    FFuse[bank] |= FFuseDataIn;
}

// ---- sensing ------------------------------------------------------------------------

int SimChip::Advance(int ms)
{
    int conversions = 0;
    for (int i = 0; i < ms; ++i) {
        FWheel.Advance(1.0);
        if (!FPowered || FTestMode)
            continue;
        if (FAtiRemainingMs > 0 && --FAtiRemainingMs == 0)
            FinishAti();
        if (ReportPeriodMs() == 0)
            continue;
        if (--FMsToConversion <= 0) {
            Convert();
            ++conversions;
            FMsToConversion = ReportPeriodMs();
        }
    }
    return conversions;
}

void SimChip::Convert()
{
    if (!FPowered || FTestMode)
        return;
    const double dt = std::max(1, ReportPeriodMs());
    ++FConversions;
    UpdateChannels(dt);
    uint8_t events = 0;
    const uint8_t proxTouch = UpdateProxTouch(dt);
    if (proxTouch != FRegs[0x12])
        events |= 0x01;
    FRegs[0x12] = proxTouch;
    if (UpdateWheel())
        events |= 0x04;
    if (FPendingSystemEvent) {
        events |= 0x10;
        FPendingSystemEvent = false;
    }
    const bool active = proxTouch != 0 || (FRegs[0x14] & 0x80);
    if (UpdatePowerMode(dt, active))
        events |= 0x20;
    FRegs[0x11] = events;

    uint8_t flags = FRegs[0x10] & 0x84; // reset seen, ATI busy
    if (events)
        flags |= 0x02;
    flags |= FModeNow << 3;
    const uint8_t pmu = FRegs[0xD2];
    if (FModeNow == 2 && ((pmu & 0x80) || FConversions % (2u << (pmu & 7)) == 0))
        flags |= 0x01; // a normal-power segment inside ultra-low power
    FRegs[0x10] = flags;
}

double SimChip::NoiseSample(double peak)
{
    FSeed = FSeed * 1664525u + 1013904223u;
    return ((FSeed >> 8) / double(1u << 24) * 2.0 - 1.0) * peak;
}

void SimChip::Put16(uint8_t reg, unsigned value)
{
    FRegs[reg] = value & 0xFF;
    FRegs[uint8_t(reg + 1)] = (value >> 8) & 0xFF;
}

void SimChip::UpdateChannels(double dtMs)
{
    const uint8_t enabled = FRegs[0xD1];
    const double ramp = AtiBusy() ? 1.0 - 0.5 * FAtiRemainingMs / double(FAtiDurationMs) : 1.0;
    const double follow = 1.0 - std::exp(-dtMs / 25.0);
    for (int ch = 0; ch < FingerChannels; ++ch) {
        // A finger takes counts away: the chip reports LTA - count as the delta.
        const double finger = FFingerCounts[ch] > 0.0 ? FFingerCounts[ch] : FFingerLevel[ch] * 0.25 * FBase[ch];
        FFingerNow[ch] += (finger - FFingerNow[ch]) * follow;
        FUiCount[ch] = FBase[ch] * ramp - FFingerNow[ch] + NoiseSample(FNoisePeakToPeak / 2.0);
    }
    for (int ch = 0; ch < ChannelCount; ++ch) {
        double count = 0.0;
        if (ch < 2) {
            count = FUiCount[ch];
        } else {
            const uint8_t ati = FRegs[0x72 + (ch - 2) / 2];
            count = FWheel.Count(ch - 2, AtiBaseValue[ati >> 6], FBase[ch] * ramp, TrimCoefficient((ch - 2) / 2))
                    + NoiseSample(FNoisePeakToPeak / 2.0);
            if (ch < FingerChannels)
                count -= FFingerNow[ch];
        }
        FCount[ch] = (enabled & (1 << ch)) ? std::clamp(count, 0.0, 65535.0) : 0.0;
        Put16(0x20 + 2 * ch, unsigned(std::lround(FCount[ch])));
    }
}

uint8_t SimChip::UpdateProxTouch(double dtMs)
{
    uint8_t prox = 0;
    uint8_t touch = 0;
    const int beta = 7 + ((FRegs[0x45] >> 2) & 3);
    const double haltLimit = FRegs[0x54] * 500.0;
    for (int ch = 0; ch < FingerChannels; ++ch) {
        if (!(FRegs[0xD1] & (1 << ch))) {
            FHaltMs[ch] = 0.0;
            continue;
        }
        // Channels 2 and 3 carry the wheel as well; their touch detection works on the
        // part of the count that is not the magnet's.
        const double lta = FUiLta[ch];
        const double delta = lta - FUiCount[ch];
        const int pair = ch & 1;
        const bool isProx = delta > std::max<int>(1, FRegs[0x50 + 2 * pair]);
        const bool isTouch = delta > std::max(1.0, lta * FRegs[0x51 + 2 * pair] / 256.0);
        if (isProx)
            prox |= 1 << ch;
        if (isTouch)
            touch |= 1 << ch;
        // The LTA follows slowly, but halts while something is near until the halt
        // time has passed; a finger held longer becomes the new baseline.
        bool halted = false;
        if (isProx) {
            FHaltMs[ch] += dtMs;
            halted = FHaltMs[ch] <= haltLimit;
        } else {
            FHaltMs[ch] = 0.0;
        }
        if (!halted && !AtiBusy())
            FUiLta[ch] += (FUiCount[ch] - lta) / double(1 << beta);
    }
    for (int ch = 0; ch < 2; ++ch)
        Put16(0x30 + 2 * ch, (FRegs[0xD1] & (1 << ch)) ? unsigned(std::lround(std::clamp(FUiLta[ch], 0.0, 65535.0))) : 0);
    return uint8_t(prox | (touch << 4));
}

bool SimChip::UpdateWheel()
{
    const uint8_t sinPhase = FRegs[0x79];
    const unsigned correction = sinPhase ? std::min(65535L, std::lround(256.0 * 255.0 / sinPhase)) : 65535;
    Put16(0x88, correction); // 8.8: fraction at 0x88, integer part at 0x89

    uint8_t flags = 0;
    bool event = false;
    const bool hallOn = (FRegs[0xD1] & 0x3C) == 0x3C;
    if (hallOn && !AtiBusy()) {
        double out = FWheel.ChipAngle(sinPhase, FRegs[0x7A], FRegs[0x78] & 0x08);
        if (FNoisePeakToPeak > 0.0)
            out += NoiseSample(0.2);
        if (IsV11())
            out -= (FRegs[0x7E] | (FRegs[0x7F] << 8)) % 360;
        out = Wrap360(out);
        bool moved = false;
        if (FWheelSeen) {
            const double step = WrapDiff(out, FWheelOut);
            moved = std::fabs(step) >= 0.5;
            if (moved)
                flags = step > 0 ? 0xC0 : 0x80;
        } else {
            FWheelFiltered = out;
        }
        FWheelOut = out;
        FWheelSeen = true;
        Put16(0x80, unsigned(std::lround(out)) % 360);
        if (IsV11()) {
            const double keep = FRegs[0x7B] / 256.0;
            FWheelFiltered = Wrap360(FWheelFiltered + WrapDiff(out, FWheelFiltered) * (1.0 - keep));
            Put16(0x16, unsigned(std::lround(FWheelFiltered)) % 360);
            const int divider = std::max<int>(1, FRegs[0x7D]);
            // A little hysteresis, so a wheel resting on a boundary stays in one interval.
            auto intervalAt = [divider](double a) { return uint8_t(int(Wrap360(a) * divider / 360.0)); };
            const uint8_t interval = intervalAt(FWheelFiltered);
            const bool intervalChanged = interval != FInterval && intervalAt(FWheelFiltered - 0.5) == interval
                                         && intervalAt(FWheelFiltered + 0.5) == interval;
            if (intervalChanged)
                FInterval = interval;
            FRegs[0x18] = FInterval;
            // The wheel and interval events are enabled by a 0 bit.
            event = (moved && !(FRegs[0x70] & 0x10)) || (intervalChanged && !(FRegs[0x70] & 0x08));
        } else {
            event = moved;
        }
    }
    FRegs[0x14] = flags;
    return event;
}

bool SimChip::UpdatePowerMode(double dtMs, bool active)
{
    const uint8_t pmu = FRegs[0xD2];
    uint8_t mode = 0;
    if (pmu & 0x20) {
        mode = (pmu >> 3) & 3; // automatic modes off: the chosen mode
    } else {
        // Automatic: drop to low power after one mode time without activity, to
        // ultra-low power (when allowed) after another; activity wakes at once.
        FIdleMs = active ? 0.0 : FIdleMs + dtMs;
        const double modeTime = FRegs[0xD6] * 500.0;
        if (modeTime <= 0.0 || FIdleMs < modeTime)
            mode = 0;
        else if (FIdleMs < 2 * modeTime || !(pmu & 0x40))
            mode = 1;
        else
            mode = 2;
    }
    const bool changed = mode != FModeNow;
    FModeNow = mode;
    return changed;
}
