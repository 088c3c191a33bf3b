#pragma once
// Titles and descriptions of the main window's twelve hover hints, worked out just
// before a hint shows, because three of them follow the caption or state of their control.

#include <QString>

struct THoverHint {
    QString Title;
    QString Description;
};

struct THoverHintState {
    bool ShowHints = true;     // menu "Show hover hints" ticked
    bool Streaming = false;    // FIsStreaming
    QString PauseCaption;      // the Pause button's caption ("Pause" or "Resume")
    QString Caption;           // the hovered button's own caption (the data log button: "Start Log" or "Stop Log")
};

class THoverHints {
public:
    static constexpr int ItemCount = 12;
    // Item 1..12; both texts empty (no hint) when hints are off or the item is unknown.
    static THoverHint Hint(int item, const THoverHintState &state);
};
