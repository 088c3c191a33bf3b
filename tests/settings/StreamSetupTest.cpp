/*
 * Tests TStreamSetup, which turns three stream options, a version flag and a set of engineering
 * address texts into a stream list of register start entries, and records where each block's data
 * lands in a packet. The list is rebuilt by each SetupStreaming call. That call either succeeds or
 * returns false with an error and leaves every field as it was. StreamChangeClick and
 * ApplyStreamingSetup compare the ticked boxes with the last applied option byte, FPrevSetup, and
 * only a successful apply replaces it. ListChanged compares each new list with the one before.
 */
#include "settings/StreamSetup.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Copies the used list into a vector, so whole lists can be compared with EXPECT_EQ and saved
// before a call that should fail.
std::vector<uint8_t> ListOf(const TStreamSetup &s)
{
    return {s.List().begin(), s.List().end()};
}

// The non-zero entries of the list, by index.
std::map<int, uint8_t> Starts(const TStreamSetup &s)
{
    std::map<int, uint8_t> m;
    // Only indices below FStreamLength are read, so the zero padding past the used length never
    // appears in the map.
    for (int i = 0; i < s.FStreamLength; ++i)
        if (s.FStreamBytes[static_cast<size_t>(i)] != 0)
            m[i] = s.FStreamBytes[static_cast<size_t>(i)];
    return m;
}

TEST(StreamSetup, DesignOptionsGiveTheDocumentedList)
{
    TStreamSetup s;
    // Default options stream all three blocks, so this is the same layout as the "all" row of the
    // table below.
    ASSERT_TRUE(s.SetupStreaming(TStreamOptions{}, TEngineeringAddresses{}, false));
    // The blocks run 0x10 over entries 0..5, 0x20 over 6..17, 0x30 over 18..21, 0x80 over 22..23
    // and 0x88 over 24..25. Each start register is followed by zeros until the next block begins.
    const std::vector<uint8_t> expected{0x10, 0, 0, 0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0x30, 0, 0, 0, 0x80, 0, 0x88, 0};
    EXPECT_EQ(ListOf(s), expected);
    EXPECT_EQ(s.FStreamLength, 26);
    // The packet is three bytes longer than the list, the same 3 that separates a list entry from
    // its data offset below: counts start at entry 6 and offset 9.
    EXPECT_EQ(s.PacketLength(), 29);
    EXPECT_TRUE(s.SysFlagsActive && s.PTActive && s.CSActive && s.LTAActive);
    EXPECT_FALSE(s.V11Active);
    // Entries past the used length stay zero.
    EXPECT_EQ(s.FStreamBytes[26], 0);
}

struct TOffsetCase {
    const char *name;
    TStreamOptions options;
    bool v11;
    // length is the expected FStreamLength.
    int counts, ltas, hall, cor, length;  // 0 = block not streamed
};

TEST(StreamSetup, OffsetsForEveryOptionAndVersion)
{
    // Dropping LTAs removes 4 entries, so Hall goes from 25 to 21 and the length from 26 to 22.
    // Dropping counts removes 12 entries, which puts LTAs at 9. With v11 the first block gains
    // four entries, so every later offset grows by 4, for example counts go from 9 to 13.
    // Prox/touch never moves anything, so "counts and prox" matches "counts only".
    const std::vector<TOffsetCase> cases{
        {"all", {true, true, true}, false, 9, 21, 25, 27, 26},
        {"counts only", {false, true, false}, false, 9, 0, 21, 23, 22},
        {"ltas only", {false, false, true}, false, 0, 9, 13, 15, 14},
        {"prox and touch only", {true, false, false}, false, 0, 0, 9, 11, 10},
        {"counts and prox", {true, true, false}, false, 9, 0, 21, 23, 22},
        {"all v11", {true, true, true}, true, 13, 25, 29, 31, 30},
        {"counts only v11", {false, true, false}, true, 13, 0, 25, 27, 26},
        {"ltas only v11", {false, false, true}, true, 0, 13, 17, 19, 18},
        {"prox and touch only v11", {true, false, false}, true, 0, 0, 13, 15, 14},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TStreamSetup s;
        ASSERT_TRUE(s.SetupStreaming(c.options, TEngineeringAddresses{}, c.v11));
        EXPECT_EQ(s.CSActive, c.counts != 0);
        EXPECT_EQ(s.LTAActive, c.ltas != 0);
        // PTActive simply follows the option, because prox/touch lives inside the first block,
        // which is always streamed.
        EXPECT_EQ(s.PTActive, c.options.ProxTouch);
        EXPECT_EQ(s.CSStartIndex, c.counts);
        EXPECT_EQ(s.LTAStartIndex, c.ltas);
        EXPECT_EQ(s.HallOutputStartIndex, c.hall);
        EXPECT_EQ(s.RotationCorFactorStartIndex, c.cor);
        EXPECT_EQ(s.FStreamLength, c.length);
        // Both indices only exist in the longer v11 first block, and each sits inside that block
        // before the counts at 13.
        EXPECT_EQ(s.HallFilteredValueIndex, c.v11 ? 9 : 0);
        EXPECT_EQ(s.WheelIntervalIndex, c.v11 ? 11 : 0);

        // Each block is its start register at (offset - 3) followed by zeros.
        std::map<int, uint8_t> expected{{0, 0x10}, {c.hall - 3, 0x80}, {c.cor - 3, 0x88}};
        // Blocks that are not streamed add no entry, so their expected starts are left out.
        if (c.counts)
            expected[c.counts - 3] = 0x20;
        if (c.ltas)
            expected[c.ltas - 3] = 0x30;
        EXPECT_EQ(Starts(s), expected);
    }
    // These first-block offsets are static and the same for every option and version.
    EXPECT_EQ(TStreamSetup::SysFlagsStartIndex, 3);
    EXPECT_EQ(TStreamSetup::PTStartIndex, 5);
    EXPECT_EQ(TStreamSetup::HallStartIndex, 7);
}

// Filled address slots are appended after the cor block in slot order, one entry each. Hex is read
// without regard to case, and text of only blanks counts as empty.
TEST(StreamSetup, EngineeringAddressesFollowTheLastBlockInOrder)
{
    TStreamSetup s;
    TEngineeringAddresses a;
    a.Texts[3] = "4A";
    a.Texts[7] = "d0";
    a.Texts[12] = "  ";  // blanks are an empty field
    ASSERT_TRUE(s.SetupStreaming(TStreamOptions{}, a, false));
    // 26 from the default layout plus the two filled slots; slot 12's blanks add nothing.
    EXPECT_EQ(s.FStreamLength, 28);
    EXPECT_EQ(s.FStreamBytes[26], 0x4A);
    EXPECT_EQ(s.FStreamBytes[27], 0xD0);
    for (int j = 0; j < TEngineeringAddresses::Count; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(s.AdrActiveArray[static_cast<size_t>(j)], j == 3 || j == 7);
    }
    // Each start index is the entry position plus 3: entry 26 gives 29 and entry 27 gives 30.
    EXPECT_EQ(s.AdrStartIndexArray[3], 29);
    EXPECT_EQ(s.AdrStartIndexArray[7], 30);
}

// "00" is an active address that streams a zero entry. It cannot be told from padding by value,
// only by FStreamLength.
TEST(StreamSetup, ZeroAddressIsAZeroEntryAndLongTextKeepsTheLowByte)
{
    TStreamSetup s;
    TEngineeringAddresses a;
    a.Texts[0] = "00";
    a.Texts[1] = "1FF";
    ASSERT_TRUE(s.SetupStreaming({false, false, true}, a, false));
    EXPECT_TRUE(s.AdrActiveArray[0]);
    // With LTAs only, the list ends at 14, so slot 0 lands at entry 14 and its data at 17.
    EXPECT_EQ(s.FStreamBytes[14], 0x00);
    EXPECT_EQ(s.AdrStartIndexArray[0], 17);
    EXPECT_EQ(s.FStreamBytes[15], 0xFF);
    EXPECT_EQ(s.FStreamLength, 16);
}

// A bar address is only read and parsed when its box is ticked. That is why the unticked Bar2 text
// "zz" never fails the call.
TEST(StreamSetup, ExtraBarsStreamTwoBytesOnlyWhenTicked)
{
    TEngineeringAddresses a;
    a.Texts[TEngineeringAddresses::Bar1] = "20";
    a.Texts[TEngineeringAddresses::Bar2] = "zz";  // not streamed, so not checked
    TStreamSetup s;
    ASSERT_TRUE(s.SetupStreaming(TStreamOptions{}, a, false));
    EXPECT_FALSE(s.AdrActiveArray[TEngineeringAddresses::Bar1]);
    // While CH6Check is off, Bar1 adds nothing, so the list keeps the default 26 entries.
    EXPECT_EQ(s.FStreamLength, 26);

    a.CH6Check = true;
    a.Texts[5] = "13";
    ASSERT_TRUE(s.SetupStreaming(TStreamOptions{}, a, false));
    EXPECT_TRUE(s.AdrActiveArray[TEngineeringAddresses::Bar1]);
    EXPECT_FALSE(s.AdrActiveArray[TEngineeringAddresses::Bar2]);
    // Debug addresses come first, then the bar's register and one zero entry.
    EXPECT_EQ(s.FStreamBytes[26], 0x13);
    EXPECT_EQ(s.FStreamBytes[27], 0x20);
    EXPECT_EQ(s.FStreamBytes[28], 0x00);
    // The bar's data starts at entry 27 plus 3. The list ends at 29: 26 + 1 debug entry + 2 bar
    // entries.
    EXPECT_EQ(s.AdrStartIndexArray[TEngineeringAddresses::Bar1], 30);
    EXPECT_EQ(s.FStreamLength, 29);
}

// Each case first builds a good v11 setup, then calls again with different options, no v11 and one
// bad text. The second call must fail without touching anything the first one set.
TEST(StreamSetup, RejectsAnAddressThatIsNotHexAndKeepsThePreviousList)
{
    struct TBad {
        int index;
        const char *text;
        const char *place;
    };
    // The error numbers slots from 1: slot 4 is reported as "Debug address 5". A "0x" prefix and a
    // minus sign are both rejected.
    const std::vector<TBad> cases{
        {4, "4G", "Debug address 5"},
        {19, "0x12", "Debug address 20"},
        {TEngineeringAddresses::Bar2, "-1", "Extra bar 2 address"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TStreamSetup s;
        TEngineeringAddresses good;
        good.Texts[2] = "44";
        ASSERT_TRUE(s.SetupStreaming(TStreamOptions{}, good, true));
        const auto list = ListOf(s);
        const auto active = s.AdrActiveArray;

        TEngineeringAddresses bad = good;
        // Ticking Bar2 makes its text get checked, so the third case can reach the "-1".
        bad.CH7Check = true;
        bad.Texts[static_cast<size_t>(c.index)] = c.text;
        QString error;
        EXPECT_FALSE(s.SetupStreaming({false, true, false}, bad, false, &error));
        EXPECT_TRUE(error.contains(c.place)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString("\"%1\"").arg(c.text))) << error.toStdString();
        EXPECT_EQ(ListOf(s), list);
        EXPECT_EQ(s.AdrActiveArray, active);
        EXPECT_TRUE(s.LTAActive);
        EXPECT_TRUE(s.V11Active);
        // 29 is the v11 "all" Hall offset from the table. The failing counts-only call would have
        // given 21.
        EXPECT_EQ(s.HallOutputStartIndex, 29);
    }
}

// ListChanged is true on the first call, and afterwards only when the list bytes differ from the
// previous call's list.
TEST(StreamSetup, ListChangedTellsWhetherTheToolNeedsTheListAgain)
{
    TStreamSetup s;
    ASSERT_TRUE(s.SetupStreaming(TStreamOptions{}, {}, false));
    EXPECT_TRUE(s.ListChanged());
    ASSERT_TRUE(s.SetupStreaming(TStreamOptions{}, {}, false));
    EXPECT_FALSE(s.ListChanged());
    // Prox/touch is part of the first block: the list stays the same.
    ASSERT_TRUE(s.SetupStreaming({false, true, true}, {}, false));
    EXPECT_FALSE(s.ListChanged());
    TEngineeringAddresses a;
    a.Texts[0] = "00";
    // The "00" slot appends a zero entry. The length grows by one, so the list differs even though
    // no non-zero start changed.
    ASSERT_TRUE(s.SetupStreaming({false, true, true}, a, false));
    EXPECT_TRUE(s.ListChanged());
    a.Texts[0] = "";
    a.Texts[1] = "00";
    ASSERT_TRUE(s.SetupStreaming({false, true, true}, a, false));
    // Moving "00" from slot 0 to slot 1 produces the same bytes. The comparison is on the list,
    // not on which slot supplied it.
    EXPECT_FALSE(s.ListChanged());
}

TEST(StreamSetup, OptionByte)
{
    // ProxTouch is bit 1 (0x02), counts bit 2 (0x04) and LTAs bit 3 (0x08). For example, all three
    // give 0x0E. SetStreamingSetup is the inverse mapping.
    const std::vector<std::pair<TStreamOptions, uint8_t>> cases{
        {{false, false, false}, 0x00}, {{true, false, false}, 0x02}, {{false, true, false}, 0x04},
        {{false, false, true}, 0x08},  {{true, true, true}, 0x0E},
    };
    for (const auto &[options, byte] : cases) {
        SCOPED_TRACE(byte);
        EXPECT_EQ(TStreamSetup::OptionByte(options), byte);
        EXPECT_EQ(TStreamSetup::SetStreamingSetup(byte), options);
    }
    // Bits outside 1..3 tick nothing.
    EXPECT_EQ(TStreamSetup::SetStreamingSetup(0xF1), (TStreamOptions{false, false, false}));
}

// FPrevSetup starts as 0x0E, all three ticked. {true,false,true} gives 0x02|0x08 = 0x0A, which
// differs, so the click reports a change. Re-ticking all three matches 0x0E again and clears the
// flag.
TEST(StreamSetup, ChangeClickComparesWithTheAppliedSetup)
{
    TStreamSetup s;
    EXPECT_EQ(s.FPrevSetup, 0x0E);
    EXPECT_TRUE(s.StreamChangeClick({true, false, true}));
    EXPECT_EQ(s.FCurSetup, 0x0A);
    EXPECT_TRUE(s.FStreamSetupChanged);
    EXPECT_FALSE(s.StreamChangeClick({true, true, true}));
    EXPECT_FALSE(s.FStreamSetupChanged);
}

TEST(StreamSetup, ApplyNeedsASelectionAndTakesTheBoxesAsApplied)
{
    TStreamSetup s;
    ASSERT_TRUE(s.SetupStreaming(TStreamOptions{}, {}, false));
    const auto list = ListOf(s);
    s.StreamChangeClick({false, false, false});
    QString error;
    // An empty selection is refused before any list is built, so both the list and the applied
    // byte stay as they were.
    EXPECT_FALSE(s.ApplyStreamingSetup({false, false, false}, {}, false, &error));
    EXPECT_EQ(error, "At least 1 selection must be active in Streaming Setup!");
    EXPECT_EQ(ListOf(s), list);
    EXPECT_EQ(s.FPrevSetup, 0x0E);

    s.StreamChangeClick({false, true, false});
    // A successful apply makes the boxes the applied setup, 0x04, and clears the changed flag. The
    // list then matches the counts-only row, 22 long.
    ASSERT_TRUE(s.ApplyStreamingSetup({false, true, false}, {}, false));
    EXPECT_EQ(s.FPrevSetup, 0x04);
    EXPECT_FALSE(s.FStreamSetupChanged);
    EXPECT_FALSE(s.LTAActive);
    EXPECT_EQ(s.FStreamLength, 22);

    TEngineeringAddresses bad;
    bad.Texts[0] = "xy";
    // The click sets the changed flag, because 0x0E differs from 0x04. The failed apply must leave
    // both that flag and FPrevSetup alone.
    s.StreamChangeClick({true, true, true});
    EXPECT_FALSE(s.ApplyStreamingSetup({true, true, true}, bad, false));
    EXPECT_EQ(s.FPrevSetup, 0x04);
    EXPECT_TRUE(s.FStreamSetupChanged);
}

// Returns nothing when counts and LTAs are both on. Each disabled block adds its own line followed
// by the shared "Unable to calculate deltas!", counts before LTAs.
TEST(StreamSetup, DeltaErrorsNameEveryMissingBlock)
{
    EXPECT_TRUE(TStreamSetup::DeltaErrors({true, true, true}).isEmpty());
    EXPECT_EQ(TStreamSetup::DeltaErrors({true, false, true}),
              QStringList({"Count Samples are disabled", "Unable to calculate deltas!"}));
    EXPECT_EQ(TStreamSetup::DeltaErrors({true, false, false}),
              QStringList({"Count Samples are disabled", "Unable to calculate deltas!",
                           "Long Term Averages are disabled", "Unable to calculate deltas!"}));
}

} // namespace
