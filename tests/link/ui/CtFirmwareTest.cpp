/*
 * Table tests for CtFirmware: version text, model lookup by product ID, and Judge, which rates a
 * tool's firmware level against the minimum versions in a TMinVer and the model's shipped
 * firmware. A packed value holds the version in its high 16 bits, the build in the next byte and
 * the release in the low byte, so 0x0106140B reads "V01.06 Build 20 Release 0B" (0x14 is 20). When
 * no packed minimum is given, Judge falls back to a plain version without build or release.
 */
#include "link/ui/CtFirmware.h"

#include <gtest/gtest.h>

namespace {

TEST(CtFirmwareText, VersionsAndReleaseNames)
{
    // Each byte as two hex digits with a dot between: 0x1AFF gives "1A.FF".
    EXPECT_EQ(CtFirmware::VersionText(0x0106), "01.06");
    EXPECT_EQ(CtFirmware::VersionText(0x1AFF), "1A.FF");
    // The build prints in decimal and the release in hex: 0x14 becomes 20, while 0x0B stays 0B.
    EXPECT_EQ(CtFirmware::PackedVersionText(0x0106140B), "V01.06 Build 20 Release 0B");
    EXPECT_EQ(CtFirmware::PackedVersionText(0x0127020A), "V01.27 Build 2 Release 0A");
    EXPECT_EQ(CtFirmware::PackedVersionText(0x0100FFFF), "V01.00 Build 255 Release FF");

    // Only releases 10, 11 and 12 have names; every other value, 0 and 0xFF included, is "Custom".
    const std::pair<uint8_t, const char *> names[] = {
        {10, "Alpha"}, {11, "Beta"}, {12, "Customer"}, {0, "Custom"}, {9, "Custom"}, {13, "Custom"}, {0xFF, "Custom"}};
    for (const auto &[release, name] : names)
        EXPECT_EQ(CtFirmware::ReleaseName(release), name) << int(release);
}

TEST(CtFirmwareModels, SupportedTools)
{
    // ModelOf returns a pointer that is null for product IDs it does not know.
    ASSERT_TRUE(CtFirmware::ModelOf(0x0108));
    EXPECT_STREQ(CtFirmware::ModelOf(0x0108)->FileTag, "LK410");
    EXPECT_EQ(CtFirmware::ModelOf(0x0107)->Shipped, 0x0100010B);
    EXPECT_EQ(CtFirmware::ModelOf(0x0103)->Shipped, 0x0127020A);
    EXPECT_FALSE(CtFirmware::ModelOf(0x0110));
    EXPECT_FALSE(CtFirmware::ModelOf(0x0105));
}

// tool is {version, build, release}; stable and preferred are the expected labels, and localPref
// and sameVersion the expected flags.
struct JudgeCase {
    const char *what;
    uint16_t pid;
    TMinVer minVer;
    TFirmwareLevel tool;
    TFirmwareState state;
    const char *stable;
    const char *preferred;
    bool localPref;
    bool sameVersion;
};

// Sets only the packed LK410N and plain LK410 fields; every other field keeps its TMinVer default.
TMinVer LK410N(int32_t packed, int32_t plain = 0)
{
    TMinVer m;
    m.LK410N = packed;
    m.LK410 = plain;
    return m;
}

TMinVer LK410A(int32_t packed)
{
    TMinVer m;
    m.LK410A = packed;
    return m;
}

TMinVer RM300(int32_t packed, int32_t plain)
{
    TMinVer m;
    m.RM300N = packed;
    m.RM300 = plain;
    return m;
}

// Label of packed 0x0106140B, which the "same as shipped" cases treat as the LK410's shipped
// firmware.
const char *const Shipped410 = "V01.06 Build 20 Release 0B";

// A lower version is Outdated. The same version with an older build or release is
// UpdateRecommended. A newer build is UpToDate. A packed minimum below the shipped one keeps the
// shipped label as preferred.
const JudgeCase JudgeCases[] = {
    // The updater's firmware equals the shipped one.
    {"same as shipped, tool at it", 0x0108, LK410N(0x0106140B), {0x0106, 20, 0x0B}, TFirmwareState::UpToDate,
     Shipped410, Shipped410, true, true},
    {"same as shipped, older build", 0x0108, LK410N(0x0106140B), {0x0106, 19, 0x0B}, TFirmwareState::UpdateRecommended,
     Shipped410, Shipped410, true, true},
    {"same as shipped, older release", 0x0108, LK410N(0x0106140B), {0x0106, 20, 0x0A},
     TFirmwareState::UpdateRecommended, Shipped410, Shipped410, true, true},
    {"same as shipped, newer build", 0x0108, LK410N(0x0106140B), {0x0106, 21, 0x00}, TFirmwareState::UpToDate,
     Shipped410, Shipped410, true, true},
    {"below the minimum version", 0x0108, LK410N(0x0106140B), {0x0105, 99, 0x0C}, TFirmwareState::Outdated,
     Shipped410, Shipped410, true, true},
    {"above the minimum version", 0x0108, LK410N(0x0106140B), {0x0107, 0, 0}, TFirmwareState::UpToDate, Shipped410,
     Shipped410, true, true},
    // Updater older than shipped: the shipped firmware is the reference.
    {"updater older than shipped", 0x0108, LK410N(0x0106100B), {0x0106, 0x10, 0x0B},
     TFirmwareState::UpdateRecommended, "V01.06 Build 16 Release 0B", Shipped410, true, false},
    // Updater newer than shipped: its firmware is the reference.
    {"updater newer than shipped", 0x0108, LK410N(0x0107010A), {0x0106, 20, 0x0B}, TFirmwareState::Outdated,
     "V01.07 Build 1 Release 0A", "V01.07 Build 1 Release 0A", false, false},
    {"updater newer build", 0x0108, LK410N(0x0106150C), {0x0106, 20, 0x0B}, TFirmwareState::UpdateRecommended,
     "V01.06 Build 21 Release 0C", "V01.06 Build 21 Release 0C", false, false},
    // No packed value: the plain LK410 field, without build or release.
    {"plain minimum, below", 0x0108, LK410N(0, 0x0105), {0x0104, 50, 0x0C}, TFirmwareState::Outdated, "01.05",
     "01.05", false, false},
    {"plain minimum, at it", 0x0108, LK410N(0, 0x0105), {0x0105, 0, 0}, TFirmwareState::UpToDate, "01.05", "01.05",
     false, false},
    {"no minver values", 0x0108, TMinVer{}, {0, 0, 0}, TFirmwareState::UpToDate, "00.00", "00.00", false, false},
    {"LK410A at shipped", 0x0107, LK410A(0x0100010B), {0x0100, 1, 0x0B}, TFirmwareState::UpToDate,
     "V01.00 Build 1 Release 0B", "V01.00 Build 1 Release 0B", true, true},
    {"LK410A outdated", 0x0107, LK410A(0x0101000A), {0x0100, 1, 0x0B}, TFirmwareState::Outdated,
     "V01.01 Build 0 Release 0A", "V01.01 Build 0 Release 0A", false, false},
    {"RM300 uses its own fields", 0x0103, RM300(0x0127020A, 0x0200), {0x0127, 2, 0x0A}, TFirmwareState::UpToDate,
     "V01.27 Build 2 Release 0A", "V01.27 Build 2 Release 0A", true, true},
    {"RM300 plain fallback", 0x0103, RM300(0, 0x0128), {0x0127, 2, 0x0A}, TFirmwareState::Outdated, "01.28", "01.28",
     false, false},
    {"unsupported tool", 0x0110, LK410N(0x7FFFFFFF), {0, 0, 0}, TFirmwareState::Unsupported, "", "", false, false},
};

TEST(CtFirmwareJudge, Table)
{
    for (const JudgeCase &c : JudgeCases) {
        SCOPED_TRACE(c.what);
        // Each row is judged by product ID, the tool's level and the minimum values.
        const TFirmwareJudgement j = CtFirmware::Judge(c.pid, c.tool, c.minVer);
        EXPECT_EQ(j.State, c.state);
        // Supported is false only when the state is Unsupported.
        EXPECT_EQ(j.Supported, c.state != TFirmwareState::Unsupported);
        EXPECT_EQ(j.StableLabel, c.stable);
        EXPECT_EQ(j.PreferredLabel, c.preferred);
        EXPECT_EQ(j.FLocalPref, c.localPref);
        EXPECT_EQ(j.FSameVersion, c.sameVersion);
    }
}

// A negative plain value (FFFFFFFF in minver.ini) is no minimum at all.
TEST(CtFirmwareJudge, NegativePlainMinimum)
{
    // Even a tool reporting 00.00 build 0 is up to date when the plain minimum is -1.
    EXPECT_EQ(CtFirmware::Judge(0x0108, {0, 0, 0}, LK410N(0, -1)).State, TFirmwareState::UpToDate);
}

} // namespace
