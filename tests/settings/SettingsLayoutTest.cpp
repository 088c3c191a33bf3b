/*
 * Checks TSettingsModel's conversion between the field structs the pages show and the register
 * arrays sent to the chip. Set*Values unpacks a read into fields and keeps the read bytes in
 * F*Values. Get*Values then packs the fields into those same arrays, so bits the window does not
 * own survive from the last read. The version flag decides which Hall, timing and device bits are
 * touched, out-of-range numbers are clamped before packing, and SetPrevious, UpdateChanged and
 * TakeAsPrevious handle the baseline.
 */
#include "settings/SettingsModel.h"

#include <gtest/gtest.h>

namespace {

// Builds a sixteen-register Hall read from a fixed baseline, then overrides the listed indices,
// which must be 0..15.
std::array<int32_t, 16> HallRead(std::initializer_list<std::pair<int, int32_t>> bytes)
{
    std::array<int32_t, 16> data = {0xD8, 0x00, 0x04, 0x04, 0x04, 0x04, 0x00, 0x00,
                                    0x00, 0x04, 0x04, 0x04, 0x84, 0x00, 0x00, 0x00};
    for (auto [index, value] : bytes)
        data[size_t(index)] = value;
    return data;
}

} // namespace

// All four enable bits are set in 0xD8, which a fresh model packs from default fields. Each case
// clears only its own bit when that field reads Enabled; for Wheel UI, bit 7, 0xD8 becomes 0x58.
// Unpacking runs the other way: a set bit shows as 0, Disabled.
TEST(InvertedEnables, DisabledIsAOneOnTheChip)
{
    struct Case { const char *name; int THallFields::*field; int bit; };
    const Case cases[] = {
        {"Wheel UI", &THallFields::WheelUI, 7},
        {"Interval UI", &THallFields::IntervalUI, 6},
        {"Wheel Event", &THallFields::WheelEvent, 4},
        {"Interval Event", &THallFields::IntervalEvent, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        THallFields f;
        f.*c.field = 1;  // "Enabled"
        TSettingsModel m;
        m.GetHallSetValues(f, true);
        EXPECT_EQ(m.FHallSetValues[0], 0xD8 & ~(1 << c.bit));

        THallFields shown;
        shown.*c.field = 1;
        m.SetHallSetValues(HallRead({{0, 0xD8}}), true, shown);
        EXPECT_EQ(shown.*c.field, 0) << "a 1 reads as Disabled";
        m.SetHallSetValues(HallRead({{0, 0xD8 & ~(1 << c.bit)}}), true, shown);
        EXPECT_EQ(shown.*c.field, 1);
    }
}

// Each ten-bit compensation is split over two registers. The low eight bits go to one, and bits
// 9..8 go to bits 7:6 of the other, OR'd with the multiplier bits 0x25. For 768 that gives 0x00
// and (3 << 6) | 0x25 = 0xE5; for 256 it gives 0x65. The values cross every 256 boundary, and the
// round trip must return each one.
TEST(SplitCompensation, TenBitsOverTwoRegisters)
{
    // Each place a compensation lives: its low-byte register and the register whose
    // bits 7:6 take bits 9..8 beside the multipliers (coarse 2, fine 5 = 0x25 here).
    struct Place {
        const char *name;
        bool hall;
        int channel;
        size_t low;
        size_t high;
    };
    const Place places[] = {
        {"Kinterra channel 0", false, 0, 6, 8},
        {"Kinterra channel 1", false, 1, 7, 9},
        {"Hall channels 2/3", true, 0, 4, 6},
        {"Hall channels 4/5", true, 1, 5, 7},
    };
    for (const Place &p : places)
        for (int value : {0, 4, 255, 256, 511, 512, 767, 768, 1023}) {
            SCOPED_TRACE(testing::Message() << p.name << " " << value);
            TSettingsModel m;
            std::array<int32_t, 16> bytes{};
            int back = -1;
            if (p.hall) {
                THallFields f;
                f.Pair[size_t(p.channel)] = {0, 4, value, 2, 5};
                m.GetHallSetValues(f, true);
                std::copy(m.FHallSetValues.begin(), m.FHallSetValues.end(), bytes.begin());
                THallFields shown;
                m.SetHallSetValues(m.FHallSetValues, true, shown);
                back = shown.Pair[size_t(p.channel)].Compensation;
            } else {
                TPxsSetupFields f;
                auto &c = f.Channel[size_t(p.channel)];
                c.Compensation = value, c.SensMultiplier = 2, c.CompMultiplier = 5;
                m.GetPxsSetupValues(f);
                std::copy(m.FPXSSetupValues.begin(), m.FPXSSetupValues.end(), bytes.begin());
                TPxsSetupFields shown;
                m.SetPxsSetupValues(m.FPXSSetupValues, shown);
                back = shown.Channel[size_t(p.channel)].Compensation;
            }
            EXPECT_EQ(bytes[p.low], value & 0xFF);
            EXPECT_EQ(bytes[p.high], ((value >> 8) << 6) | 0x25);
            EXPECT_EQ(back, value);
        }
}

// Only the owned bit may change; the rest comes from the read. Hall register 8 at 0xF7 with
// Negative gives 0xFF, and 0x00 gives 0x08. A version 1.1 chip writes bit 5 of device byte 2 (0xC0
// to 0xE0, 0xFF to 0xDF), while an earlier chip returns the read byte whatever the box says.
TEST(PreservedBits, OnlyTheEditedBitChanges)
{
    struct Case { const char *name; bool v11; int32_t read; bool set; int32_t packed; };
    // HALL_SETTINGS_8: only bit 3, "Change direction (Cos)", belongs to the window.
    const Case hall8[] = {
        {"0xF7 with Negative", true, 0xF7, true, 0xFF},
        {"0xF7 with Positive", true, 0xF7, false, 0xF7},
        {"0xFF with Positive", true, 0xFF, false, 0xF7},
        {"0x00 with Negative", true, 0x00, true, 0x08},
        {"earlier chip alike", false, 0xF7, true, 0xFF},
    };
    for (const Case &c : hall8) {
        SCOPED_TRACE(c.name);
        TSettingsModel m;
        THallFields f;
        m.SetHallSetValues(HallRead({{8, c.read}}), c.v11, f);
        EXPECT_EQ(f.ChangeDirection, (c.read >> 3) & 1);
        f.ChangeDirection = c.set;
        m.GetHallSetValues(f, c.v11);
        EXPECT_EQ(m.FHallSetValues[8], c.packed);
    }
    // Stream options (0xD9): only bit 5, and only on a version 1.1 chip.
    const Case streamOptions[] = {
        {"v1.1 on", true, 0xC0, true, 0xE0},
        {"v1.1 off", true, 0xFF, false, 0xDF},
        {"earlier chip keeps the byte", false, 0xFF, false, 0xFF},
        {"earlier chip ignores the box", false, 0x00, true, 0x00},
    };
    for (const Case &c : streamOptions) {
        SCOPED_TRACE(c.name);
        TSettingsModel m;
        TDeviceFields f;
        m.SetDeviceSetValues({0, 0, c.read}, c.v11, f);
        f.AlwaysStreamNormalPower = c.set;
        m.GetDeviceSetValues(f, c.v11);
        EXPECT_EQ(m.FDeviceSetValues[2], c.packed);
    }
}

// Command bits are masked off on pack, even after a read of all ones. Device byte 0 keeps only
// 0xFF & 0x3C, losing bits 0, 1, 6 and 7. Hall register 0 loses bit 5, so 0xFF becomes 0xDF.
TEST(PreservedBits, CommandBitsNeverComeBackFromTheModel)
{
    TSettingsModel m;
    TDeviceFields device;
    m.SetDeviceSetValues({0xFF, 0x00, 0x00}, true, device);
    m.GetDeviceSetValues(device, true);
    EXPECT_EQ(m.FDeviceSetValues[0], 0x3C) << "reset, acknowledge, redo-ATI and reseed bits dropped";

    THallFields hall;
    m.SetHallSetValues(HallRead({{0, 0xFF}}), true, hall);
    m.GetHallSetValues(hall, true);
    EXPECT_EQ(m.FHallSetValues[0], 0xDF) << "zero-wheel bit dropped";
}

// The sixteen-bit offset is stored low byte first in registers 14 and 15, so 0x1234 becomes 0x34
// then 0x12, and it reads back unchanged.
TEST(WheelZeroOffset, LowByteFirst)
{
    struct Case { int value; int32_t low; int32_t high; };
    const Case cases[] = {
        {0, 0x00, 0x00}, {1, 0x01, 0x00}, {255, 0xFF, 0x00}, {256, 0x00, 0x01}, {0x1234, 0x34, 0x12},
        {65535, 0xFF, 0xFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        TSettingsModel m;
        THallFields f;
        f.WheelZeroOffset = c.value;
        m.GetHallSetValues(f, true);
        EXPECT_EQ(m.FHallSetValues[14], c.low);
        EXPECT_EQ(m.FHallSetValues[15], c.high);
        THallFields shown;
        m.SetHallSetValues(m.FHallSetValues, true, shown);
        EXPECT_EQ(shown.WheelZeroOffset, c.value);
    }
}

// The read array is copied as it is, so a 0 stays in FPxsUIValues until Get*Values packs the shown
// field clamped up to 1. In the SarUI case, a read of 0x7F shows both fields as 7 and packs back
// as 0x77, with the clamped values replacing the read bits.
TEST(Clamping, OutOfRangeBytesShowClampedAndPackClamped)
{
    // Each Kinterra UI field has minimum 1: a 0 from the chip shows as 1.
    for (size_t index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        std::array<int32_t, 5> read = {4, 16, 16, 16, 4};
        read[index] = 0;
        TSettingsModel m;
        TPxsUIFields f;
        m.SetPxsUIValues(read, f);
        EXPECT_EQ(m.FPxsUIValues[index], 0) << "the copied bytes stay as read until the next pack";
        m.GetPxsUIValues(f);
        EXPECT_EQ(m.FPxsUIValues[index], 1);
    }

    // "Slow Movement Filter Beta Offset" has four register bits but the window edits 0..7.
    TSettingsModel m;
    TSarUIFields sar;
    m.SetSarUIValues({0x7F, 0, 0, 0, 0, 0}, sar);
    EXPECT_EQ(sar.QuickReleaseBeta, 7);
    EXPECT_EQ(sar.SlowMovementBetaOffset, 7);
    m.GetSarUIValues(sar);
    EXPECT_EQ(m.FSarUIValues[0], 0x77);
}

// A threshold of 0 read from the chip: the window then holds 1 as current and previous
// value once the read is taken as the new baseline, while the chip keeps its 0.
TEST(Clamping, ReadOfZeroThresholdBecomesTheBaselineOne)
{
    // Showing a previous 0 is not a change. After packing and TakeAsPrevious, both the current and
    // the previous value hold 1, and the flag stays down.
    TSettingsModel m;
    TPxsUIFields f;
    m.SetPrevious(TSettingsBlock::sbPxsUI, std::vector<int32_t>{0, 16, 16, 16, 4});
    m.SetPxsUIValues(m.FPrevPxsUIValues, f);
    EXPECT_FALSE(m.UpdateChanged(TSettingsBlock::sbPxsUI));
    m.GetPxsUIValues(f);
    m.TakeAsPrevious(TSettingsBlock::sbPxsUI);
    EXPECT_EQ(m.FPxsUIValues[0], 1);
    EXPECT_EQ(m.FPrevPxsUIValues[0], 1);
    EXPECT_FALSE(m.FPxsUISetupChanged);
}

// Compensation 5000 packs as the ten-bit maximum: 0xFF low, and 0xC0 high with the multiplier bits
// at 0. AtiTarget 200 packs as 0x3F. WheelZeroOffset 70000 packs as 0xFFFF rather than 70000 &
// 0xFFFF. The oversize preload and negative threshold leave register 12 at 0x1F.
TEST(Clamping, NumberFieldsNeverSpillIntoNeighbours)
{
    // Values outside a control's range (from code, not the user) pack as the clamped
    // value instead of wrapping into the bits next to them.
    TSettingsModel m;
    TPxsSetupFields pxs;
    pxs.Channel[0].Compensation = 5000;
    pxs.Channel[0].AtiTarget = 200;
    m.GetPxsSetupValues(pxs);
    EXPECT_EQ(m.FPXSSetupValues[3], 0x3F);
    EXPECT_EQ(m.FPXSSetupValues[6], 0xFF);
    EXPECT_EQ(m.FPXSSetupValues[8], 0xC0);

    THallFields hall;
    hall.TimerPreload = 40;
    hall.CounterThreshold = -3;
    hall.WheelZeroOffset = 70000;
    m.GetHallSetValues(hall, true);
    EXPECT_EQ(m.FHallSetValues[12], 0x1F);
    EXPECT_EQ(m.FHallSetValues[14], 0xFF);
    EXPECT_EQ(m.FHallSetValues[15], 0xFF);
}

TEST(Version11, HallPackingOnAnEarlierChip)
{
    // Fields set to what a version 1.1 chip would pack differently.
    THallFields f;
    f.WheelUI = 1, f.IntervalUI = 0, f.AcFilter = 1, f.MirrorsAndCs = 1, f.ChargeFrequencyDivider = 3;
    f.AutoAtiMode = 2, f.AutoCalibration = 1, f.WheelFilterBeta = 200, f.CounterThreshold = 1;
    f.TimerPreload = 2, f.IntervalUIDivider = 3, f.WheelZeroOffset = 0x4321;

    struct Case { const char *name; bool v11; std::array<int32_t, 16> packed; };
    const Case cases[] = {
        // Only bits 2:0 and 5:4, 1:0; registers 11..15 keep the bytes read.
        {"earlier chip", false,
         {0x04, 0x32, 0x04, 0x04, 0x04, 0x04, 0x00, 0x00, 0x00, 0x04, 0x04, 0x11, 0x22, 0x33, 0x44, 0x55}},
        {"version 1.1", true,
         {0xDC & ~0x80, 0xF2, 0x04, 0x04, 0x04, 0x04, 0x00, 0x00, 0x00, 0x04, 0x04, 200, 0x22, 0x03, 0x21, 0x43}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSettingsModel m;
        THallFields ignored;
        m.SetHallSetValues(HallRead({{11, 0x11}, {12, 0x22}, {13, 0x33}, {14, 0x44}, {15, 0x55}}), c.v11, ignored);
        m.GetHallSetValues(f, c.v11);
        EXPECT_EQ(m.FHallSetValues, c.packed);
    }
}

// On an earlier chip, unpacking leaves the version 1.1 fields untouched but still reads the common
// ones. The timing pack keeps the read byte 0x99 until it is called as version 1.1, which writes
// the field's 5. The device unpack likewise leaves AlwaysStreamNormalPower unchanged.
TEST(Version11, EarlierChipLeavesTheNewFieldsAlone)
{
    TSettingsModel m;
    THallFields hall;
    hall.WheelUI = 1, hall.AcFilter = 1, hall.WheelFilterBeta = 99, hall.WheelZeroOffset = 7;
    const THallFields before = hall;
    m.SetHallSetValues({0x00, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x55, 0xFF, 0x66, 0x77, 0x88}, false, hall);
    EXPECT_EQ(hall.WheelUI, before.WheelUI);
    EXPECT_EQ(hall.AcFilter, before.AcFilter);
    EXPECT_EQ(hall.MirrorsAndCs, before.MirrorsAndCs);
    EXPECT_EQ(hall.WheelFilterBeta, before.WheelFilterBeta);
    EXPECT_EQ(hall.CounterThreshold, before.CounterThreshold);
    EXPECT_EQ(hall.IntervalUIDivider, before.IntervalUIDivider);
    EXPECT_EQ(hall.WheelZeroOffset, before.WheelZeroOffset);
    EXPECT_EQ(hall.Pair[0].Compensation, 0) << "the common fields are still read";

    TTimFields tim;
    tim.RdyTimeout = 9;
    m.SetTimValues({1, 2, 3, 4, 5, 0x99}, false, tim);
    EXPECT_EQ(tim.RdyTimeout, 9);
    tim.RdyTimeout = 5;
    m.GetTimValues(tim, false);
    EXPECT_EQ(m.FTimValues, (std::array<int32_t, 6>{1, 2, 3, 4, 5, 0x99})) << "the RDY byte stays as read";
    m.GetTimValues(tim, true);
    EXPECT_EQ(m.FTimValues[5], 5);

    TDeviceFields device;
    device.AlwaysStreamNormalPower = true;
    m.SetDeviceSetValues({0, 0, 0x00}, false, device);
    EXPECT_TRUE(device.AlwaysStreamNormalPower);
}
