/*
 * Checks THoverHints::Hint, which picks a hover tip's title and description from a menu item
 * number and a THoverHintState, with one parameterised test per table row. In the state, the first
 * field switches hints on or off and the second says whether streaming or logging is running. The
 * third and fourth carry the current pause and log captions. Together they choose between Start
 * and Stop, Pause and Resume, and Start and Stop Log.
 */
#include "app/HoverHints.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// name only labels the test; the other fields are the input and the expected title and
// description.
struct HintCase {
    const char *name;
    int item;
    THoverHintState state;
    const char *title;
    const char *description;
};

class HoverHintsTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(HoverHintsTest, FollowsTheStreamingStateAndTheMenuTick)
{
    const THoverHint hint = THoverHints::Hint(GetParam().item, GetParam().state);
    EXPECT_EQ(hint.Title, QString::fromUtf8(GetParam().title));
    EXPECT_EQ(hint.Description, QString::fromUtf8(GetParam().description));
}

// The generator turns each case's name into its test name, so names must be unique and valid
// identifiers. Item 13 has no hint and must give an empty title and description.
INSTANTIATE_TEST_SUITE_P(
    Cases, HoverHintsTest,
    ::testing::Values(
        HintCase{"StartWhileStopped", 1, {true, false, "Pause", ""}, "Start Streaming (F1)", "Start streaming the connected KVR731"},
        HintCase{"StopWhileStreaming", 1, {true, true, "Pause", ""}, "Stop Streaming (F1)", "Stop device streaming and power off"},
        HintCase{"PauseWhileStreaming", 2, {true, true, "Pause", ""}, "Pause Streaming (F2)", "Pause device data streaming (power remains on)"},
        HintCase{"ResumeWhilePaused", 2, {true, false, "Resume", ""}, "Resume Streaming (F2)", "Resume device data streaming"},
        HintCase{"StartLogWhileNotLogging", 8, {true, false, "Pause", "Start Log"}, "Start Data Log", "Log the raw USB data to a file"},
        HintCase{"StopLogWhileLogging", 8, {true, true, "Pause", "Stop Log"}, "Stop Data Log", "Stop logging and close the log file"},
        HintCase{"ExportMemoryMap", 12, {true, false, "Pause", ""}, "Export Memory Map", "Export the device memory map to a Tab seperated file"},
        HintCase{"HintsSwitchedOff", 3, {false, false, "Pause", ""}, "", ""}, // hints switched off: no tip
        HintCase{"ItemWithoutHint", 13, {true, false, "Pause", ""}, "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
