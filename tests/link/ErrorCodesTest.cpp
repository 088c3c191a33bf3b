#include "link/HIDToolsErrorCodes.h"

#include <gtest/gtest.h>
#include <set>

TEST(ToolErrorText, LookupRules)
{
    struct Case { uint16_t code; const char *text; };
    const Case cases[] = {
        {0x0C05, "Power not on yet"},
        {0x12FF, "Invalid Command"},        // general codes go by their low byte
        {0x0CFE, "Invalid Parameter"},
        {0x33FD, "RF Comms Timeout"},
        {0x00FF, "Invalid Command"},
        {0x0C06, "Unknown error code"},
        {0x0000, "Unknown error code"},     // the empty entries never give an empty text
        {0xFFFF, "Invalid Command"},
        {0x0100, "Unknown error code"},
        {0x0003, "Timeout during operation"},
        {8449, "DUT Voltage invalid"},
        {0x2101, "DUT Voltage invalid"},
        {0x0E05, "Power to device is not switched ON yet"},
        {0xC202, "I/O test failed while IO should have been high"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ToolErrorText(c.code), QString::fromLatin1(c.text)) << std::hex << c.code;
}

TEST(ToolErrorText, TableShape)
{
    const auto table = ErrorTable();
    int filled = 0;
    std::set<uint16_t> codes;
    for (const TErrorRecord &e : table) {
        if (e.ErrorCode == 0) {
            EXPECT_STREQ(e.Text, "");
            continue;
        }
        ++filled;
        EXPECT_TRUE(codes.insert(e.ErrorCode).second) << "duplicate code " << e.ErrorCode;
        EXPECT_STRNE(e.Text, "");
        // Every filled entry is found again by its own code.
        EXPECT_EQ(ToolErrorText(e.ErrorCode), QString::fromLatin1(e.Text));
        // Host codes, general codes, or command code * 256 + error number.
        const uint8_t low = e.ErrorCode & 0xFF;
        EXPECT_TRUE(e.ErrorCode <= 0x0F || (e.ErrorCode >= 0xFD && e.ErrorCode <= 0xFF) || (e.ErrorCode > 0xFF && low >= 1 && low < 0xFD))
            << e.ErrorCode;
    }
    EXPECT_EQ(filled, 103);
}
