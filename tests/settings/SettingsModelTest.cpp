/*
 * Checks how the model packs each settings block between edited field structs and register byte
 * arrays, and back. Each block gets a table of rows. ExpectRoundTrips packs a row's fields into a
 * fresh model and compares the bytes, then unpacks those bytes into fresh fields and packs them
 * again, so one table tests both directions. The Defaults tests tie the packed initial controls to
 * the register map's reset values for both chip versions. They also check that a new model holds
 * only zeros and no change flags.
 */
#include "settings/SettingsModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// One row of a block's table: field values edited from the initial controls, and the
// register bytes they must pack to.
template <class F, size_t N>
struct TRoundTrip {
    const char *name;
    // The edit starts from default-constructed fields, so an empty lambda gives the
    // initial-controls row.
    std::function<void(F &)> edit;
    std::array<int32_t, N> bytes;
};

// Packs the row's fields, then unpacks its bytes into fresh fields on a fresh model:
// the fields must come back unchanged and pack to the same bytes again.
template <class F, size_t N, class Pack, class Unpack>
void ExpectRoundTrips(const std::vector<TRoundTrip<F, N>> &rows, std::array<int32_t, N> TSettingsModel::*values,
                      Pack pack, Unpack unpack)
{
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        F fields;
        row.edit(fields);
        TSettingsModel packed;
        pack(packed, fields);
        // The member pointer picks the block's byte array, so this one helper serves every block.
        EXPECT_EQ(packed.*values, row.bytes);

        // A separate model and a separate field struct for the unpack stop values left by the pack
        // from hiding a field that unpack fails to set.
        TSettingsModel back;
        F shown;
        unpack(back, row.bytes, shown);
        EXPECT_TRUE(shown == fields);
        // Packing the unpacked fields again catches bits that unpack drops but pack still writes.
        pack(back, shown);
        EXPECT_EQ(back.*values, row.bytes);
    }
}

} // namespace

TEST(RoundTrip, KinterraSensor)
{
    using F = TPxsSetupFields;
    // Each row edits one group of fields, so any byte that differs from the initial row belongs to
    // that group.
    const std::vector<TRoundTrip<F, 10>> rows = {
        {"initial controls", [](F &) {}, {0x00, 0x00, 0x00, 0x04, 0x04, 0x00, 0x04, 0x04, 0x00, 0x00}},
        {"channel 0 mode and routing",
         [](F &f) {
             // The sensor mode sits in the top two bits of the channel byte, with the routing and
             // option flags below it.
             auto &c = f.Channel[0];
             c.SensorMode = 3, c.Inductive = 1, c.Projected = 1, c.Tx1 = true, c.Rx0 = true;
         },
         {0xF9, 0x00, 0x00, 0x04, 0x04, 0x00, 0x04, 0x04, 0x00, 0x00}},
        {"channel 1 mode and routing",
         [](F &f) {
             auto &c = f.Channel[1];
             c.SensorMode = 1, c.Tx0 = true, c.Rx1 = true;
         },
         {0x00, 0x46, 0x00, 0x04, 0x04, 0x00, 0x04, 0x04, 0x00, 0x00}},
        {"global options",
         [](F &f) {
             f.HallPowerSave = 1, f.CsCapSize = 1, f.ChargeFrequencyDivider = 3, f.ProjectedBias = 2;
             f.AutoAtiMode = 3, f.SarEnabled = 1, f.TwoSidedDetection = 1, f.DisableAcFilter = 1;
             f.LtaBeta = 2, f.AcFilterBeta = 1;
         },
         {0x00, 0x00, 0xFB, 0x04, 0x04, 0xB9, 0x04, 0x04, 0x00, 0x00}},
        {"channel 0 ATI, compensation and multipliers",
         [](F &f) {
             auto &c = f.Channel[0];
             // Byte 3 holds the ATI base in its top two bits over the target: 2<<6 | 63 = 0xBF.
             // Compensation 1023 splits in two: the low byte 0xFF goes to byte 6, and the top two
             // bits move to bits 7:6 of byte 8. They sit beside SensMultiplier<<4 and
             // CompMultiplier, so 0xC0 | 0x30 | 0x0F = 0xFF.
             c.AtiBase = 2, c.AtiTarget = 63, c.Compensation = 1023, c.SensMultiplier = 3, c.CompMultiplier = 15;
         },
         {0x00, 0x00, 0x00, 0xBF, 0x04, 0x00, 0xFF, 0x04, 0xFF, 0x00}},
        {"channel 1 ATI, compensation and multipliers",
         [](F &f) {
             auto &c = f.Channel[1];
             // For 0x2A5 the low byte 0xA5 lands in byte 7. In byte 9, (0x2A5 & 0x300) >> 2 = 0x80
             // combines with 1<<4 and 2 to give 0x92; byte 4 is 1<<6 | 10 = 0x4A.
             c.AtiBase = 1, c.AtiTarget = 10, c.Compensation = 0x2A5, c.SensMultiplier = 1, c.CompMultiplier = 2;
         },
         {0x00, 0x00, 0x00, 0x04, 0x4A, 0x00, 0x04, 0xA5, 0x00, 0x92}},
    };
    ExpectRoundTrips<F, 10>(
        rows, &TSettingsModel::FPXSSetupValues, [](TSettingsModel &m, const F &f) { m.GetPxsSetupValues(f); },
        [](TSettingsModel &m, const std::array<int32_t, 10> &d, F &f) { m.SetPxsSetupValues(d, f); });
}

TEST(RoundTrip, KinterraUI)
{
    using F = TPxsUIFields;
    const std::vector<TRoundTrip<F, 5>> rows = {
        {"initial controls", [](F &) {}, {0x04, 0x10, 0x10, 0x10, 0x04}},
        {"register order is prox 0, touch 0, prox 1, touch 1, halt",
         [](F &f) {
             // The pairs are indexed by channel, but the bytes interleave them per channel, so {1,
             // 255} and {2, 128} pack as 1, 2, 255, 128.
             f.ProxThreshold = {1, 255};
             f.TouchThreshold = {2, 128};
             f.HaltTime = 200;
         },
         {1, 2, 255, 128, 200}},
    };
    ExpectRoundTrips<F, 5>(
        rows, &TSettingsModel::FPxsUIValues, [](TSettingsModel &m, const F &f) { m.GetPxsUIValues(f); },
        [](TSettingsModel &m, const std::array<int32_t, 5> &d, F &f) { m.SetPxsUIValues(d, f); });
}

TEST(RoundTrip, SarUI)
{
    using F = TSarUIFields;
    const std::vector<TRoundTrip<F, 6>> rows = {
        {"initial controls", [](F &) {}, {0, 0, 0, 0, 0, 0}},
        {"upper limits",
         [](F &f) {
             // The first four fields are packed as nibble pairs, so 7 and 7 give 0x77, and 15 and
             // 15 give 0xFF.
             f.QuickReleaseBeta = 7, f.SlowMovementBetaOffset = 7, f.LtaHaltTimeout = 15, f.MovementThreshold = 15;
             f.QuickReleaseThreshold = 255, f.FilterHaltThreshold = 255, f.ProximityThreshold = 255;
             f.QuickReleaseHaltTime = 255;
         },
         {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"mixed",
         [](F &f) {
             // The first field of each nibble pair takes the high nibble: 1 and 5 give 0x15, and 9
             // and 2 give 0x92. Each of the last four fields fills a whole byte (200 = 0xC8).
             f.QuickReleaseBeta = 1, f.SlowMovementBetaOffset = 5, f.LtaHaltTimeout = 9, f.MovementThreshold = 2;
             f.QuickReleaseThreshold = 200, f.FilterHaltThreshold = 17, f.ProximityThreshold = 34;
             f.QuickReleaseHaltTime = 3;
         },
         {0x15, 0x92, 0xC8, 0x11, 0x22, 0x03}},
    };
    ExpectRoundTrips<F, 6>(
        rows, &TSettingsModel::FSarUIValues, [](TSettingsModel &m, const F &f) { m.GetSarUIValues(f); },
        [](TSettingsModel &m, const std::array<int32_t, 6> &d, F &f) { m.SetSarUIValues(d, f); });
}

TEST(RoundTrip, HallOnVersion11)
{
    using F = THallFields;
    const std::vector<TRoundTrip<F, 16>> rows = {
        {"initial controls", [](F &) {},
         {0xD8, 0x00, 0x04, 0x04, 0x04, 0x04, 0x00, 0x00, 0x00, 0x04, 0x04, 0x04, 0x84, 0x00, 0x00, 0x00}},
        {"every UI option enabled",
         [](F &f) {
             f.WheelUI = 1, f.IntervalUI = 1, f.WheelEvent = 1, f.IntervalEvent = 1;
             f.AutoCalibration = 1, f.LtaNeverHalt = 1, f.TouchWakeup = 1;
         },
         {0x07, 0x00, 0x04, 0x04, 0x04, 0x04, 0x00, 0x00, 0x00, 0x04, 0x04, 0x04, 0x84, 0x00, 0x00, 0x00}},
        {"sensing options",
         [](F &f) { f.AcFilter = 1, f.MirrorsAndCs = 1, f.ChargeFrequencyDivider = 2, f.AutoAtiMode = 1; },
         {0xD8, 0xE1, 0x04, 0x04, 0x04, 0x04, 0x00, 0x00, 0x00, 0x04, 0x04, 0x04, 0x84, 0x00, 0x00, 0x00}},
        {"both channel pairs",
         [](F &f) {
             // Each pair packs like a sensor channel. The first two values share one byte, so 3<<6
             // | 5 = 0xC5 in byte 2. The low byte of 300, 0x2C, goes in byte 4, and 0x40 | 2<<4 |
             // 9 = 0x69 goes in byte 6. The second pair's 512 has a zero low byte and gives 0x80 |
             // 15 = 0x8F.
             f.Pair[0] = {3, 5, 300, 2, 9};
             f.Pair[1] = {1, 0, 512, 0, 15};
         },
         {0xD8, 0x00, 0xC5, 0x40, 0x2C, 0x00, 0x69, 0x8F, 0x00, 0x04, 0x04, 0x04, 0x84, 0x00, 0x00, 0x00}},
        {"phase, direction and wheel",
         [](F &f) {
             f.ChangeDirection = 1, f.SinPhase = 128, f.CosPhase = 221, f.WheelFilterBeta = 200;
             // WheelZeroOffset is stored low byte first, so 0xBEEF becomes 0xEF then 0xBE in bytes
             // 14 and 15. CounterThreshold and TimerPreload share byte 12 as counter<<5 | preload:
             // 7 and 31 give 0xFF, and 5 and 1 give 0xA1.
             f.CounterThreshold = 7, f.TimerPreload = 31, f.IntervalUIDivider = 9, f.WheelZeroOffset = 0xBEEF;
         },
         {0xD8, 0x00, 0x04, 0x04, 0x04, 0x04, 0x00, 0x00, 0x08, 0x80, 0xDD, 0xC8, 0xFF, 0x09, 0xEF, 0xBE}},
        {"wake preload fields apart",
         [](F &f) { f.CounterThreshold = 5, f.TimerPreload = 1; },
         {0xD8, 0x00, 0x04, 0x04, 0x04, 0x04, 0x00, 0x00, 0x00, 0x04, 0x04, 0x04, 0xA1, 0x00, 0x00, 0x00}},
    };
    // The version flag is true for both the pack and the unpack, so all sixteen registers take
    // part.
    ExpectRoundTrips<F, 16>(
        rows, &TSettingsModel::FHallSetValues, [](TSettingsModel &m, const F &f) { m.GetHallSetValues(f, true); },
        [](TSettingsModel &m, const std::array<int32_t, 16> &d, F &f) { m.SetHallSetValues(d, true, f); });
}

TEST(RoundTrip, DeviceOnVersion11)
{
    using F = TDeviceFields;
    const std::vector<TRoundTrip<F, 3>> rows = {
        {"initial controls", [](F &) {}, {0x00, 0x00, 0x00}},
        {"system settings", [](F &f) { f.Mode = 1, f.MainOscillator = 1, f.CommsInAti = 1, f.SmallAtiBand = 1; },
         {0x3C, 0x00, 0x00}},
        {"every PMU option and the stream option",
         [](F &f) {
             // The three PMU flags together fill the top three bits of byte 1. PowerModes sits at
             // bits 4:3 and NpSegmentUpdateRate at bits 2:0, so 0xE0 | 3<<3 | 7 = 0xFF; the next
             // row checks 2<<3 | 5 = 0x15. The stream option alone sets 0x20 in byte 2.
             f.NpSegmentAll = 1, f.UltraLowPower = 1, f.AutoModes = 1, f.PowerModes = 3, f.NpSegmentUpdateRate = 7;
             f.AlwaysStreamNormalPower = true;
         },
         {0x00, 0xFF, 0x20}},
        {"power mode and segment rate apart", [](F &f) { f.PowerModes = 2, f.NpSegmentUpdateRate = 5; },
         {0x00, 0x15, 0x00}},
    };
    ExpectRoundTrips<F, 3>(
        rows, &TSettingsModel::FDeviceSetValues,
        [](TSettingsModel &m, const F &f) { m.GetDeviceSetValues(f, true); },
        [](TSettingsModel &m, const std::array<int32_t, 3> &d, F &f) { m.SetDeviceSetValues(d, true, f); });
}

TEST(RoundTrip, TimingsOnVersion11)
{
    using F = TTimFields;
    const std::vector<TRoundTrip<F, 6>> rows = {
        {"initial controls", [](F &) {}, {0, 0, 0, 0, 0, 0}},
        {"each row in its register", [](F &f) { f = {1, 2, 3, 4, 5, 6}; }, {1, 2, 3, 4, 5, 6}},
        {"upper limit", [](F &f) { f = {255, 255, 255, 255, 255, 255}; }, {255, 255, 255, 255, 255, 255}},
    };
    // Every timing field maps unchanged onto its own register, up to 255.
    ExpectRoundTrips<F, 6>(
        rows, &TSettingsModel::FTimValues, [](TSettingsModel &m, const F &f) { m.GetTimValues(f, true); },
        [](TSettingsModel &m, const std::array<int32_t, 6> &d, F &f) { m.SetTimValues(d, true, f); });
}

namespace {

// Packs a block's initial controls, as a fresh window's change check would.
std::vector<int32_t> PackInitial(TSettingsBlock block, bool v11)
{
    TSettingsModel m;
    switch (block) {
    // Empty braces give default-constructed fields, which stand for the initial controls.
    case TSettingsBlock::sbPxsSetup: m.GetPxsSetupValues({}); break;
    case TSettingsBlock::sbPxsUI: m.GetPxsUIValues({}); break;
    case TSettingsBlock::sbSarUI: m.GetSarUIValues({}); break;
    case TSettingsBlock::sbHall: m.GetHallSetValues({}, v11); break;
    case TSettingsBlock::sbTiming: m.GetTimValues({}, v11); break;
    case TSettingsBlock::sbDevice: m.GetDeviceSetValues({}, v11); break;
    default: break;  // register-less arrays have nothing to pack
    }
    // Copying the block's values into a vector lets blocks of any length be compared with
    // ResetValues.
    const TModelBlockRef b = m.Block(block);
    return {b.Values.begin(), b.Values.end()};
}

} // namespace

// A powered-up chip and a fresh window must agree, or the first read would show changes.
TEST(Defaults, InitialControlsPackToTheResetValues)
{
    // Every block index is checked on both versions. PackInitial leaves register-less blocks
    // unpacked, so for them the model's array as constructed is what gets compared.
    for (bool v11 : {false, true})
        for (int i = 0; i < kModelBlockCount; ++i) {
            // The index is cast straight to the enum, so block values are taken to run from 0 to
            // kModelBlockCount - 1 without gaps.
            const auto block = TSettingsBlock(i);
            SCOPED_TRACE(testing::Message() << "block " << i << (v11 ? " v1.1" : " earlier"));
            EXPECT_EQ(PackInitial(block, v11), RegisterMap::ResetValues(block, v11));
        }
}

TEST(Defaults, VersionDependentResetValues)
{
    struct Case { uint8_t address; bool v11; uint8_t value; };
    const Case cases[] = {
        {0x70, true, 0xD8}, {0x70, false, 0x00}, {0x7C, true, 0x84}, {0x71, false, 0x00}, {0xD1, false, 0x3F},
    };
    // The pointer from Find is dereferenced without a check, so every listed address has to be in
    // the map.
    for (const Case &c : cases)
        EXPECT_EQ(RegisterMap::Find(c.address)->ResetFor(c.v11), c.value) << int(c.address) << " " << c.v11;
    // Registers an earlier chip lacks read as 0 in its reset image.
    EXPECT_EQ(RegisterMap::ResetValues(TSettingsBlock::sbHall, false)[12], 0);
    EXPECT_EQ(RegisterMap::ResetValues(TSettingsBlock::sbTiming, false)[5], 0);
}

TEST(Defaults, ModelStartsZero)
{
    TSettingsModel m;
    for (int i = 0; i < kModelBlockCount; ++i) {
        const TModelBlockRef b = m.Block(TSettingsBlock(i));
        EXPECT_FALSE(b.Values.empty());
        for (size_t k = 0; k < b.Values.size(); ++k)
            EXPECT_EQ(b.Values[k] | b.Prev[k], 0);
        EXPECT_FALSE(b.Changed);
        // Each model array is exactly as long as the register map's ModelLength for that block.
        EXPECT_EQ(b.Values.size(), size_t(RegisterMap::Block(TSettingsBlock(i)).ModelLength));
    }
    EXPECT_FALSE(m.AnyChanged());
}
