#include "link/hid/ReportDescriptor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Hid;

namespace {

// A vendor-defined tool: 64-byte input and output reports, no report IDs.
const std::vector<uint8_t> VendorTool = {
    0x06, 0x00, 0xFF, // usage page (vendor)
    0x09, 0x01,       // usage
    0xA1, 0x01,       // collection (application)
    0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, // logical 0..255, report size 8
    0x95, 0x40, 0x09, 0x01, 0x81, 0x02,       // report count 64, input
    0x95, 0x40, 0x09, 0x01, 0x91, 0x02,       // report count 64, output
    0xC0,
};

// Report 1: 8 input bytes; report 2: 16 input bits * 8 and a 4-byte output; a push/pop
// around report 3's feature so that its size does not leak into report 2.
const std::vector<uint8_t> Numbered = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,
    0x85, 0x01, 0x75, 0x08, 0x95, 0x08, 0x81, 0x02,
    0xA4, 0x85, 0x03, 0x75, 0x10, 0x95, 0x20, 0xB1, 0x02, 0xB4,
    0x85, 0x02, 0x75, 0x10, 0x95, 0x08, 0x81, 0x02,
    0x75, 0x08, 0x95, 0x04, 0x91, 0x02,
    0xC0,
};

} // namespace

TEST(ReportDescriptor, LengthsCountTheReportIdByte)
{
    const struct {
        const char *name;
        std::vector<uint8_t> descriptor;
        int input, output, feature;
        bool numbered;
    } cases[] = {
        {"vendor tool", VendorTool, 65, 65, 0, false},
        {"numbered reports", Numbered, 17, 5, 65, true},
        {"cut in the middle of an item", std::vector<uint8_t>(VendorTool.begin(), VendorTool.begin() + 21), 65, 0, 0, false},
        {"long item skipped", {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02}, 3, 0, 0, false},
        {"long item running off the end", {0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0xFE, 0xF0, 0x10}, 3, 0, 0, false},
        {"pop without push", {0xB4, 0x75, 0x01, 0x95, 0x03, 0x81, 0x02}, 2, 0, 0, false},
        {"absurd sizes are capped", {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02, 0x81, 0x02}, (1 << 21) + 1, 0, 0, false},
        {"empty", {}, 0, 0, 0, false},
    };
    for (const auto &c : cases) {
        const ReportLayout layout = ReportDescriptor::Parse(c.descriptor.data(), int(c.descriptor.size()));
        EXPECT_EQ(layout.InputReportLength, c.input) << c.name;
        EXPECT_EQ(layout.OutputReportLength, c.output) << c.name;
        EXPECT_EQ(layout.FeatureReportLength, c.feature) << c.name;
        EXPECT_EQ(layout.Numbered, c.numbered) << c.name;
    }
    EXPECT_EQ(ReportDescriptor::Parse(nullptr, 10).InputReportLength, 0);
}
