// The version list as the server sends it, and how installed, offered and downloaded
// versions decide what is offered.

#include "update/CompareVersions.h"
#include "update/VersionList.h"

#include <gtest/gtest.h>

namespace {

// Seven items in record order: RegName, AppName, WebVersion, WebLink, then Exstra1 to Exstra3. Own
// is the KVR731 record that the parser puts first.
const QByteArray Own = "Tolvex_KVR731~Tolvex KVR731~V1.0.3.0~http://x/kvr.zip~New#10things~ABC~c";
const QByteArray Other = "Tolvex_DfuWriter~Tolvex DfuWriter~V2.0.0.0~http://x/dfu.zip~~temp~c";

// The header "2~7~" announces two records of seven items. The html around VSTART and VEND is
// ignored, and the own record moves to index 0 although it comes second in the text.
TEST(VersionList, ReadsRecordsOwnProgramFirst)
{
    // The own record is listed second; a line feed inside the text is dropped.
    const auto list = ParseVersionList("<html>VSTART\n2~7~" + Other + "~\n" + Own + "VEND</html>");
    ASSERT_TRUE(list.Success);
    ASSERT_EQ(list.RecordCount, 2);
    ASSERT_EQ(list.Records.size(), 2u);
    EXPECT_EQ(list.Records[0].RegName, "Tolvex_KVR731");
    EXPECT_EQ(list.Records[0].WebVersion, "V1.0.3.0");
    EXPECT_EQ(list.Records[0].WebLink, "http://x/kvr.zip");
    EXPECT_EQ(list.Records[0].Exstra1, "New#10things");
    EXPECT_EQ(list.Records[0].Exstra2, "ABC");
    EXPECT_EQ(list.Records[1].RegName, "Tolvex_DfuWriter");
    EXPECT_EQ(list.Records[1].AppName, "Tolvex DfuWriter");
    EXPECT_EQ(list.Records[1].Exstra2, "temp");
}

TEST(VersionList, ItemsBeyondTheSeventhAreSkipped)
{
    // With eight items per record, the eighth of each record ("extra", "more") is passed over. The
    // second record's Exstra3 is still "c", so only the first seven are read.
    const auto list = ParseVersionList("VSTART2~8~" + Own + "~extra~" + Other + "~moreVEND");
    ASSERT_TRUE(list.Success);
    EXPECT_EQ(list.Records[0].RegName, "Tolvex_KVR731");
    EXPECT_EQ(list.Records[1].RegName, "Tolvex_DfuWriter");
    EXPECT_EQ(list.Records[1].Exstra3, "c");
}

TEST(VersionList, UnusableListsFail)
{
    const struct {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"no VSTART", "2~7~" + Own + "VEND"},
        {"no VEND", "VSTART1~7~" + Own},
        {"VEND before VSTART only", "VEND VSTART1~7~" + Own},
        {"count not a number", "VSTARTtwo~7~" + Own + "VEND"},
        {"items per record not a number", "VSTART1~seven~" + Own + "VEND"},
        {"negative count", "VSTART-1~7~" + Own + "VEND"},
        {"records overlap (fewer than seven items)", "VSTART1~0~" + Own + "VEND"},
        {"empty", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ParseVersionList(c.text).Success);
    }
}

// Records is sized to the announced count of 3. Slots with no record in the text stay equal to a
// default TUpdateRecord rather than being dropped.
TEST(VersionList, FewerItemsThanAnnouncedLeavesEmptySlots)
{
    const auto list = ParseVersionList("VSTART3~7~" + Own + "~" + Other + "VEND");
    ASSERT_TRUE(list.Success);
    ASSERT_EQ(list.Records.size(), 3u);
    EXPECT_EQ(list.Records[1].RegName, "Tolvex_DfuWriter");
    EXPECT_EQ(list.Records[2], TUpdateRecord{});
    // A half record at the end is not read.
    const auto cut = ParseVersionList("VSTART2~7~" + Own + "~Tolvex_Cut~Cut~V1.0.0.0VEND");
    EXPECT_EQ(cut.Records[1], TUpdateRecord{});
}

// Without the own program's record the parse still succeeds, but nothing is copied, so Other is
// not read into the single slot.
TEST(VersionList, WithoutOwnRecordNothingIsRead)
{
    const auto list = ParseVersionList("VSTART1~7~" + Other + "VEND");
    EXPECT_TRUE(list.Success);
    ASSERT_EQ(list.Records.size(), 1u);
    EXPECT_EQ(list.Records[0], TUpdateRecord{});
}

// A count of two billion does not reserve two billion records: the size stays at most 9, bounded
// by what the text can hold.
TEST(VersionList, WildCountReservesNoMoreThanTheItems)
{
    const auto list = ParseVersionList("VSTART2000000000~7~" + Own + "VEND");
    ASSERT_TRUE(list.Success);
    EXPECT_LE(list.Records.size(), 9u);
    EXPECT_EQ(list.Records[0].RegName, "Tolvex_KVR731");
}

TEST(VersionList, FallbackIsOwnProgramOnly)
{
    // These are the records a failed list check falls back to: the own program with no web
    // version, so nothing is offered from the web.
    const TUpdateRecords records = FallbackRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].RegName, "Tolvex_KVR731");
    EXPECT_EQ(records[0].AppName, "Tolvex KVR731");
    EXPECT_TRUE(records[0].WebVersion.isEmpty());
}

// The accepted form is one leading character (V or x here) followed by exactly four dot-separated
// non-negative numbers. Missing prefix, three or five parts, an empty or non-numeric part, a
// number too large to hold and trailing space are all refused.
TEST(Versions, ParseFollowsTheFormat)
{
    EXPECT_EQ(ParseVersion("V1.0.2.18"), (TVersionNumbers{1, 0, 2, 18}));
    EXPECT_EQ(ParseVersion("x10.0.0.7"), (TVersionNumbers{10, 0, 0, 7}));
    for (const char *bad : {"", "V", "1.0.2.18", "V1.0.2", "V1.0.2.18.1", "V1..2.3", "V1.0.2.a", "V1.0.2.-1",
                            "V1.0.2.99999999999999999999999", "V1.0.2.18 "})
        EXPECT_FALSE(ParseVersion(bad)) << bad;
}

struct Case {
    const char *name;
    // current is the installed version, web the offered one and local the downloaded one; an empty
    // string means none.
    const char *current, *web, *local;
    bool required, installOnly, notAvailable;
};

TEST(Versions, CompareDecidesEachRecord)
{
    const Case cases[] = {
        {"newer on the web, nothing downloaded", "V1.0.2.18", "V1.0.3.0", "", true, false, false},
        {"newer on the web, that one downloaded", "V1.0.2.18", "V1.0.3.0", "V1.0.3.0", true, true, false},
        {"downloaded is newer than the web", "V1.0.2.18", "V1.0.3.0", "V1.0.4.0", true, true, false},
        {"downloaded is older than the web", "V1.0.2.18", "V1.0.3.0", "V1.0.2.20", true, false, false},
        {"equal versions", "V1.0.2.18", "V1.0.2.18", "", false, false, true},
        {"installed newer than the web", "V1.0.3.0", "V1.0.2.18", "V1.0.3.0", false, false, true},
        {"numbers, not text", "V1.2.0.0", "V1.10.0.0", "", true, false, false},
        {"server down, newer download", "V1.0.2.18", "", "V1.0.3.0", true, true, false},
        {"server down, old download", "V1.0.2.18", "", "V1.0.2.18", false, false, true},
        {"nothing offered or downloaded", "V1.0.2.18", "", "", false, false, true},
        {"malformed download stops the walk", "V1.0.2.18", "V1.0.3.0", "V1.0.3.0 beta", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One record per case, so a stopped walk only shows on that record.
        TUpdateRecords records(1);
        records[0].CurrentVersion = c.current;
        records[0].WebVersion = c.web;
        records[0].LocalVersion = c.local;
        CompareVersions(records);
        EXPECT_EQ(records[0].UpdateRequired, c.required);
        EXPECT_EQ(records[0].InstallOnly, c.installOnly);
        EXPECT_EQ(records[0].NotAvailable, c.notAvailable);
    }
}

TEST(Versions, MalformedVersionStopsTheRest)
{
    TUpdateRecords records(4);
    auto set = [&](int i, const char *c, const char *w, bool notAvailable = false) {
        records[i].CurrentVersion = c;
        records[i].WebVersion = w;
        records[i].NotAvailable = notAvailable;
    };
    set(0, "V1.0.0.0", "V1.0.0.1");
    set(1, "", "V9.0.0.0", true); // not installed: skipped, does not stop anything
    set(2, "V1.0.0.0", "1.0.0.1");
    set(3, "V1.0.0.0", "V2.0.0.0");
    CompareVersions(records);
    EXPECT_TRUE(records[0].UpdateRequired);
    EXPECT_FALSE(records[1].UpdateRequired);
    EXPECT_FALSE(records[2].UpdateRequired);
    EXPECT_FALSE(records[2].NotAvailable);
    EXPECT_FALSE(records[3].UpdateRequired);
}

} // namespace
