/*
 * Converts between the settings window's fields and the model's per-block register arrays. The Get
 * methods pack fields into the current arrays through the helpers below, with each value clamped
 * or masked to its bit field. The Set methods store a read or loaded array and unpack it into
 * fields. Block hands out one block's current array, previous array and changed flag as a single
 * reference. UpdateChanged, TakeAsPrevious and SetPrevious use that reference to track whether the
 * controls differ from what was last read, written or loaded.
 */
#include "settings/SettingsModel.h"

#include <algorithm>

namespace {

// A field of the given width placed at bit shift; a value wider than the field is
// cut to it so it cannot spill into its neighbours.
int32_t Put(int value, int shift, int width = 1)
{
    // The value is masked to width bits before the shift; for example Put(5, 4, 2) keeps 5 & 3 = 1
    // and returns 0x10.
    return (value & ((1 << width) - 1)) << shift;
}

int Take(int32_t reg, int shift, int width = 1)
{
    // The inverse of Put: Take(0xB4, 4, 2) shifts down to 0xB and masks it to 3.
    return (reg >> shift) & ((1 << width) - 1);
}

int32_t PutBool(bool value, int shift)
{
    return value ? (1 << shift) : 0;
}

// Version 1.1 UI enables are stored inverted: "Disabled" (item 0) is a 1 on the chip.
int32_t PutInverted(int item, int shift)
{
    return item == 0 ? (1 << shift) : 0;
}

int TakeInverted(int32_t reg, int shift)
{
    // A set bit reads back as item 0 ("Disabled") and a clear bit as item 1; PutInverted writes a
    // 0 bit for any item other than 0.
    return Take(reg, shift) ? 0 : 1;
}

int Byte(int32_t reg)
{
    // Only the low eight bits count, so anything above them is dropped when a register is unpacked
    // into a field.
    return reg & 0xFF;
}

// A 10-bit compensation: low byte in one register, bits 9..8 in bits 7:6 of another
// that also carries the two multipliers.
int32_t CompensationLow(int compensation)
{
    return FieldRange::Compensation.Clamp(compensation) & 0xFF;
}

int32_t CompensationAndMultipliers(int compensation, int coarse, int fine)
{
    // Bits 9..8 of the clamped value move down by two to bits 7:6, coarse goes to bits 5:4 and
    // fine to bits 3:0.
    return ((FieldRange::Compensation.Clamp(compensation) & 0x300) >> 2) | Put(coarse, 4, 2) | Put(fine, 0, 4);
}

int TakeCompensation(int32_t low, int32_t high)
{
    // (high & 0xC0) * 4 moves bits 7:6 back up to 9:8. For 700 (0x2BC), if it lies within the
    // range, the low register holds 0xBC and the high one 0x80, which gives 188 + 512 = 700.
    return FieldRange::Compensation.Clamp(Byte(low) + (high & 0xC0) * 4);
}

int32_t AtiBaseAndTarget(int base, int target)
{
    // The ATI base goes in bits 7:6, and the target fills the low bits after being clamped to its
    // own range.
    return Put(base, 6, 2) | FieldRange::AtiTarget.Clamp(target);
}

constexpr uint8_t kChangeDirectionBit = 3;  // the only bit of HALL_SETTINGS_8 the window edits
constexpr uint8_t kAlwaysStreamBit = 5;     // the only bit of the stream-option byte the window edits

int32_t WithBit(int32_t kept, int bit, bool on)
{
    // The other bits of kept survive, so bits the window does not edit go back as they were read
    // or loaded.
    return (Byte(kept) & ~(1 << bit)) | PutBool(on, bit);
}

} // namespace

void TSettingsModel::GetPxsSetupValues(const TPxsSetupFields &f)
{
    // Array layout: 0 and 1 are each channel's mode register, 2 and 5 are shared, 3 and 4 are each
    // channel's ATI, 6 and 7 are the compensation low bytes, and 8 and 9 hold the compensation
    // high bits with the multipliers.
    auto &v = FPXSSetupValues;
    for (int ch = 0; ch < 2; ++ch) {
        const TPxsChannelFields &c = f.Channel[size_t(ch)];
        v[size_t(ch)] = Put(c.SensorMode, 6, 2) | Put(c.Inductive, 5) | Put(c.Projected, 4) | PutBool(c.Tx1, 3)
                        | PutBool(c.Tx0, 2) | PutBool(c.Rx1, 1) | PutBool(c.Rx0, 0);
        v[size_t(3 + ch)] = AtiBaseAndTarget(c.AtiBase, c.AtiTarget);
        v[size_t(6 + ch)] = CompensationLow(c.Compensation);
        v[size_t(8 + ch)] = CompensationAndMultipliers(c.Compensation, c.SensMultiplier, c.CompMultiplier);
    }
    v[2] = Put(f.HallPowerSave, 7) | Put(f.CsCapSize, 6) | Put(f.ChargeFrequencyDivider, 4, 2)
           | Put(f.ProjectedBias, 2, 2) | Put(f.AutoAtiMode, 0, 2);
    // Bit 6 is not edited and goes out as 0.
    v[5] = Put(f.SarEnabled, 7) | Put(f.TwoSidedDetection, 5) | Put(f.DisableAcFilter, 4) | Put(f.LtaBeta, 2, 2)
           | Put(f.AcFilterBeta, 0, 2);
}

void TSettingsModel::SetPxsSetupValues(const std::array<int32_t, 10> &Data, TPxsSetupFields &f)
{
    // The array is stored as given before unpacking, so the model keeps any bits the fields cannot
    // show.
    FPXSSetupValues = Data;
    const auto &v = FPXSSetupValues;
    for (int ch = 0; ch < 2; ++ch) {
        TPxsChannelFields &c = f.Channel[size_t(ch)];
        const int32_t mode = v[size_t(ch)];
        c.SensorMode = Take(mode, 6, 2);
        c.Inductive = Take(mode, 5);
        c.Projected = Take(mode, 4);
        c.Tx1 = Take(mode, 3);
        c.Tx0 = Take(mode, 2);
        c.Rx1 = Take(mode, 1);
        c.Rx0 = Take(mode, 0);
        c.AtiBase = Take(v[size_t(3 + ch)], 6, 2);
        c.AtiTarget = Take(v[size_t(3 + ch)], 0, 6);
        c.Compensation = TakeCompensation(v[size_t(6 + ch)], v[size_t(8 + ch)]);
        c.SensMultiplier = Take(v[size_t(8 + ch)], 4, 2);
        c.CompMultiplier = Take(v[size_t(8 + ch)], 0, 4);
    }
    f.HallPowerSave = Take(v[2], 7);
    f.CsCapSize = Take(v[2], 6);
    f.ChargeFrequencyDivider = Take(v[2], 4, 2);
    f.ProjectedBias = Take(v[2], 2, 2);
    f.AutoAtiMode = Take(v[2], 0, 2);
    f.SarEnabled = Take(v[5], 7);
    f.TwoSidedDetection = Take(v[5], 5);
    f.DisableAcFilter = Take(v[5], 4);
    f.LtaBeta = Take(v[5], 2, 2);
    f.AcFilterBeta = Take(v[5], 0, 2);
}

void TSettingsModel::GetPxsUIValues(const TPxsUIFields &f)
{
    const TFieldRange r = FieldRange::Threshold;
    // Values interleave by channel: prox then touch of channel 0, then prox then touch of channel
    // 1, then the halt time, all clamped to the threshold range.
    FPxsUIValues = {r.Clamp(f.ProxThreshold[0]), r.Clamp(f.TouchThreshold[0]), r.Clamp(f.ProxThreshold[1]),
                    r.Clamp(f.TouchThreshold[1]), r.Clamp(f.HaltTime)};
}

void TSettingsModel::SetPxsUIValues(const std::array<int32_t, 5> &Data, TPxsUIFields &f)
{
    FPxsUIValues = Data;
    const TFieldRange r = FieldRange::Threshold;
    const auto &v = FPxsUIValues;
    // Only the low byte of each element is used, and it is then clamped to the threshold range.
    f.ProxThreshold = {r.Clamp(Byte(v[0])), r.Clamp(Byte(v[2]))};
    f.TouchThreshold = {r.Clamp(Byte(v[1])), r.Clamp(Byte(v[3]))};
    f.HaltTime = r.Clamp(Byte(v[4]));
}

void TSettingsModel::GetSarUIValues(const TSarUIFields &f)
{
    // Register 0 holds the quick-release beta in bits 6:4 and the slow-movement offset below it.
    // Register 1 holds the halt timeout in the high nibble and the movement threshold in the low
    // one. The other four registers are whole bytes.
    const TFieldRange byte = FieldRange::Byte;
    // Bit 7 of the first register is not edited and goes out as 0.
    FSarUIValues = {
        Put(FieldRange::Beta.Clamp(f.QuickReleaseBeta), 4, 3) | FieldRange::Beta.Clamp(f.SlowMovementBetaOffset),
        Put(FieldRange::Nibble.Clamp(f.LtaHaltTimeout), 4, 4) | FieldRange::Nibble.Clamp(f.MovementThreshold),
        byte.Clamp(f.QuickReleaseThreshold),
        byte.Clamp(f.FilterHaltThreshold),
        byte.Clamp(f.ProximityThreshold),
        byte.Clamp(f.QuickReleaseHaltTime),
    };
}

void TSettingsModel::SetSarUIValues(const std::array<int32_t, 6> &Data, TSarUIFields &f)
{
    FSarUIValues = Data;
    const auto &v = FSarUIValues;
    f.QuickReleaseBeta = Take(v[0], 4, 3);
    // The register field has four bits but the window edits 0..7.
    f.SlowMovementBetaOffset = FieldRange::Beta.Clamp(Take(v[0], 0, 4));
    f.LtaHaltTimeout = Take(v[1], 4, 4);
    f.MovementThreshold = Take(v[1], 0, 4);
    f.QuickReleaseThreshold = Byte(v[2]);
    f.FilterHaltThreshold = Byte(v[3]);
    f.ProximityThreshold = Byte(v[4]);
    f.QuickReleaseHaltTime = Byte(v[5]);
}

void TSettingsModel::GetHallSetValues(const THallFields &f, bool v11)
{
    auto &v = FHallSetValues;
    // Bits 7, 6, 4 and 3 are the inverted enables; no field sets bit 5.
    v[0] = PutInverted(f.WheelUI, 7) | PutInverted(f.IntervalUI, 6) | PutInverted(f.WheelEvent, 4)
           | PutInverted(f.IntervalEvent, 3) | Put(f.AutoCalibration, 2) | Put(f.LtaNeverHalt, 1)
           | Put(f.TouchWakeup, 0);
    v[1] = Put(f.AcFilter, 7) | Put(f.MirrorsAndCs, 6) | Put(f.ChargeFrequencyDivider, 4, 2) | Put(f.AutoAtiMode, 0, 2);
    // Before version 1.1 only the bits in kHall0EarlyBits and kHall1EarlyBits are kept, and every
    // other bit goes out as 0.
    if (!v11) {
        v[0] &= kHall0EarlyBits;
        v[1] &= kHall1EarlyBits;
    }
    for (int p = 0; p < 2; ++p) {
        const THallPairFields &pair = f.Pair[size_t(p)];
        v[size_t(2 + p)] = AtiBaseAndTarget(pair.AtiBase, pair.AtiTarget);
        v[size_t(4 + p)] = CompensationLow(pair.Compensation);
        v[size_t(6 + p)] = CompensationAndMultipliers(pair.Compensation, pair.Coarse, pair.Fine);
    }
    // Only bit 3 comes from the field; the rest of element 8 is whatever it already held.
    v[8] = WithBit(v[8], kChangeDirectionBit, f.ChangeDirection & 1);
    v[9] = FieldRange::Byte.Clamp(f.SinPhase);
    v[10] = FieldRange::Byte.Clamp(f.CosPhase);
    if (!v11)
        return;  // the later registers do not exist; they keep what was read or loaded
    v[11] = FieldRange::Byte.Clamp(f.WheelFilterBeta);
    v[12] = Put(FieldRange::CounterThreshold.Clamp(f.CounterThreshold), 5, 3)
            | FieldRange::TimerPreload.Clamp(f.TimerPreload);
    v[13] = FieldRange::Byte.Clamp(f.IntervalUIDivider);
    // The clamped offset is split into two bytes; 300 becomes 44 in element 14 and 1 in element
    // 15.
    const int offset = FieldRange::WheelZeroOffset.Clamp(f.WheelZeroOffset);
    v[14] = offset & 0xFF;
    v[15] = (offset >> 8) & 0xFF;
}

void TSettingsModel::SetHallSetValues(const std::array<int32_t, 16> &Data, bool v11, THallFields &f)
{
    FHallSetValues = Data;
    const auto &v = FHallSetValues;
    f.AutoCalibration = Take(v[0], 2);
    f.LtaNeverHalt = Take(v[0], 1);
    f.TouchWakeup = Take(v[0], 0);
    f.ChargeFrequencyDivider = Take(v[1], 4, 2);
    f.AutoAtiMode = Take(v[1], 0, 2);
    for (int p = 0; p < 2; ++p) {
        THallPairFields &pair = f.Pair[size_t(p)];
        pair.AtiBase = Take(v[size_t(2 + p)], 6, 2);
        pair.AtiTarget = Take(v[size_t(2 + p)], 0, 6);
        pair.Compensation = TakeCompensation(v[size_t(4 + p)], v[size_t(6 + p)]);
        pair.Coarse = Take(v[size_t(6 + p)], 4, 2);
        pair.Fine = Take(v[size_t(6 + p)], 0, 4);
    }
    f.ChangeDirection = Take(v[8], kChangeDirectionBit);
    f.SinPhase = Byte(v[9]);
    f.CosPhase = Byte(v[10]);
    // On an earlier chip the version 1.1 fields keep their current values.
    if (!v11)
        return;
    f.WheelUI = TakeInverted(v[0], 7);
    f.IntervalUI = TakeInverted(v[0], 6);
    f.WheelEvent = TakeInverted(v[0], 4);
    f.IntervalEvent = TakeInverted(v[0], 3);
    f.AcFilter = Take(v[1], 7);
    f.MirrorsAndCs = Take(v[1], 6);
    f.WheelFilterBeta = Byte(v[11]);
    f.CounterThreshold = Take(v[12], 5, 3);
    f.TimerPreload = Take(v[12], 0, 5);
    f.IntervalUIDivider = Byte(v[13]);
    // Reassembles the two bytes written by GetHallSetValues: 44 + 256 * 1 = 300.
    f.WheelZeroOffset = Byte(v[14]) + 256 * Byte(v[15]);
}

void TSettingsModel::GetDeviceSetValues(const TDeviceFields &f, bool v11)
{
    auto &v = FDeviceSetValues;
    // Bits 7, 6, 1 and 0 are commands; only the write that issues one sets it.
    v[0] = Put(f.Mode, 5) | Put(f.MainOscillator, 4) | Put(f.CommsInAti, 3) | Put(f.SmallAtiBand, 2);
    v[1] = Put(f.NpSegmentAll, 7) | Put(f.UltraLowPower, 6) | Put(f.AutoModes, 5) | Put(f.PowerModes, 3, 2)
           | Put(f.NpSegmentUpdateRate, 0, 3);
    // Before version 1.1 the third register is left exactly as it is held.
    if (v11)
        v[2] = WithBit(v[2], kAlwaysStreamBit, f.AlwaysStreamNormalPower);
}

void TSettingsModel::SetDeviceSetValues(const std::array<int32_t, 3> &Data, bool v11, TDeviceFields &f)
{
    FDeviceSetValues = Data;
    const auto &v = FDeviceSetValues;
    f.Mode = Take(v[0], 5);
    f.MainOscillator = Take(v[0], 4);
    f.CommsInAti = Take(v[0], 3);
    f.SmallAtiBand = Take(v[0], 2);
    f.NpSegmentAll = Take(v[1], 7);
    f.UltraLowPower = Take(v[1], 6);
    f.AutoModes = Take(v[1], 5);
    f.PowerModes = Take(v[1], 3, 2);
    f.NpSegmentUpdateRate = Take(v[1], 0, 3);
    if (v11)
        f.AlwaysStreamNormalPower = Take(v[2], kAlwaysStreamBit);
}

void TSettingsModel::GetTimValues(const TTimFields &f, bool v11)
{
    const TFieldRange r = FieldRange::Byte;
    auto &v = FTimValues;
    v[0] = r.Clamp(f.NormalReportRate);
    v[1] = r.Clamp(f.LowPowerReportRate);
    v[2] = r.Clamp(f.UltraLowPowerReportRate);
    v[3] = r.Clamp(f.ModeTime);
    v[4] = r.Clamp(f.ProxCfg1);
    // RdyTimeout reaches the array only on a version 1.1 chip; otherwise element 5 keeps its
    // value.
    if (v11)
        v[5] = r.Clamp(f.RdyTimeout);
}

void TSettingsModel::SetTimValues(const std::array<int32_t, 6> &Data, bool v11, TTimFields &f)
{
    FTimValues = Data;
    const auto &v = FTimValues;
    f.NormalReportRate = Byte(v[0]);
    f.LowPowerReportRate = Byte(v[1]);
    f.UltraLowPowerReportRate = Byte(v[2]);
    f.ModeTime = Byte(v[3]);
    f.ProxCfg1 = Byte(v[4]);
    if (v11)
        f.RdyTimeout = Byte(v[5]);
}

void TSettingsModel::SetThrValues(const std::array<int32_t, 4> &Data)
{
    // Stored without unpacking; no fields are tied to this block here.
    FThrValues = Data;
}

TModelBlockRef TSettingsModel::Block(TSettingsBlock block)
{
    // The switch has no default; sbChannels breaks out to the empty block below.
    switch (block) {
    case TSettingsBlock::sbPxsSetup: return {FPXSSetupValues, FPrevPXSSetupValues, FPXSSetupChanged};
    case TSettingsBlock::sbPxsUI: return {FPxsUIValues, FPrevPxsUIValues, FPxsUISetupChanged};
    case TSettingsBlock::sbSarUI: return {FSarUIValues, FPrevSarUIValues, FSarUISetupChanged};
    case TSettingsBlock::sbHall: return {FHallSetValues, FPrevHallSetValues, FHallSetupChanged};
    case TSettingsBlock::sbAls: return {FAlsSetValues, FPrevAlsSetValues, FAlsSetupChanged};
    case TSettingsBlock::sbAcIR: return {FAcIRValues, FPrevAcIRValues, FAcIRSetupChanged};
    case TSettingsBlock::sbThr: return {FThrValues, FPrevThrValues, FThrSetupChanged};
    case TSettingsBlock::sbTiming: return {FTimValues, FPrevTimValues, FTimSetupChanged};
    case TSettingsBlock::sbDevice: return {FDeviceSetValues, FPrevDeviceSetValues, FDeviceSetChanged};
    case TSettingsBlock::sbChannels: break;
    }
    // The channel register has no model array: an empty block that never changes.
    FNoBlockChanged = false;
    return {{}, {}, FNoBlockChanged};
}

bool TSettingsModel::UpdateChanged(TSettingsBlock block)
{
    TModelBlockRef b = Block(block);
    // Both spans of a block have the same length. For the empty block, std::equal over no elements
    // is true, so its flag stays false.
    b.Changed = !std::equal(b.Values.begin(), b.Values.end(), b.Prev.begin());
    return b.Changed;
}

void TSettingsModel::TakeAsPrevious(TSettingsBlock block)
{
    TModelBlockRef b = Block(block);
    // After this copy, UpdateChanged reports no change until a control is edited.
    std::copy(b.Values.begin(), b.Values.end(), b.Prev.begin());
    b.Changed = false;
}

void TSettingsModel::SetPrevious(TSettingsBlock block, std::span<const int32_t> values)
{
    TModelBlockRef b = Block(block);
    const size_t n = std::min(values.size(), b.Prev.size());
    // The zero fill comes first so a short span leaves no stale tail; three values copied into a
    // ten-element block set elements 3..9 to 0.
    std::fill(b.Prev.begin(), b.Prev.end(), 0);
    std::copy_n(values.begin(), n, b.Prev.begin());
}

bool TSettingsModel::AnyChanged() const
{
    // Each flag is read as last stored; a flag is only current after UpdateChanged or
    // TakeAsPrevious has run for its block.
    return FPXSSetupChanged || FPxsUISetupChanged || FSarUISetupChanged || FHallSetupChanged || FAlsSetupChanged
           || FAcIRSetupChanged || FThrSetupChanged || FDeviceSetChanged || FTimSetupChanged;
}

// Assigning a new model also resets FNoBlockChanged.
void TSettingsModel::Clear()
{
    *this = TSettingsModel{};
}
