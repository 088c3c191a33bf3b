/*
 * Maps a hint item number to its title and description. Items 1, 2 and 8 follow the state of their
 * control, and the other items are fixed. When hints are switched off, or the item is unknown,
 * both texts are empty.
 */
#include "app/HoverHints.h"

THoverHint THoverHints::Hint(int item, const THoverHintState &state)
{
    if (!state.ShowHints)
        return {};
    switch (item) {
    case 1:
        return state.Streaming ? THoverHint{QStringLiteral("Stop Streaming (F1)"), QStringLiteral("Stop device streaming and power off")}
                               : THoverHint{QStringLiteral("Start Streaming (F1)"), QStringLiteral("Start streaming the connected KVR731")};
    case 2:
        // Any caption other than exactly "Pause", including an empty one, gives the Resume hint.
        return state.PauseCaption != QLatin1String("Pause")
                   ? THoverHint{QStringLiteral("Resume Streaming (F2)"), QStringLiteral("Resume device data streaming")}
                   : THoverHint{QStringLiteral("Pause Streaming (F2)"), QStringLiteral("Pause device data streaming (power remains on)")};
    case 3: return {QStringLiteral("Open Scope (F3)"), QStringLiteral("Open the scope window")};
    case 4: return {QStringLiteral("Device & Application Setup"), QStringLiteral("Setup the device and PC application settings")};
    case 5: return {QStringLiteral("Deltas Only"), QStringLiteral("ABS(LTA - Count)")};
    case 6: return {QStringLiteral("Minimum Mode"), QStringLiteral("Show only the biggest touch")};
    case 7: return {QStringLiteral("Start Up Read"), QStringLiteral("Update the application with the KVR731 setup after start up")};
    case 8:
        // Only the exact caption "Stop Log", which SetupLogging sets, gives the stop hint; any
        // other caption gives the start hint.
        return state.Caption == QLatin1String("Stop Log")
                   ? THoverHint{QStringLiteral("Stop Data Log"), QStringLiteral("Stop logging and close the log file")}
                   : THoverHint{QStringLiteral("Start Data Log"), QStringLiteral("Log the raw USB data to a file")};
    case 9: return {QStringLiteral("Apply Settings"), QStringLiteral("Apply device setup from the selected file")};
    case 10: return {QStringLiteral("Save Settings"), QStringLiteral("Save device setup to a file")};
    case 11: return {QStringLiteral("Load Settings"), QStringLiteral("Load settings from the selected file after start up")};
    case 12: return {QStringLiteral("Export Memory Map"), QStringLiteral("Export the device memory map to a Tab seperated file")};
    // This covers 0, negative numbers and anything above ItemCount.
    default: return {};
    }
}
