#pragma once
// The scope window's section "ScopeForm" of the app-state file: trace colours, axis
// fields, the trace boxes and the window placement. Colours are 0x00BBGGRR values,
// booleans "-1"/"0".

#include "platform/WindowPlacement.h"

#include <QList>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>

class IniFile;

struct TScopeSettings {
    static constexpr int ColorSlots = 10; // slot 9 is not used

    std::array<uint32_t, ColorSlots> Colors{16711680, 255, 32768, 65280, 8388736, 8421504, 11184640, 16711935, 33023, 0};
    int ScopeMin = 0;
    int ScopeMax = 1500;
    int YInc = 10;
    int XRange = 600;
    bool AutoScale = true;
    std::array<bool, 6> CS{true, true, false, false, false, false};
    std::array<bool, 2> LT{};
    bool Wheel = false;
    bool Wheel2 = false;
    bool WheelInterval = false;
    // Cursors and statistics under the chart; the cursors' sample numbers, -1 when they
    // have not been placed.
    bool Cursors = false;
    bool Statistics = true;
    std::array<int, 2> CursorX{-1, -1};
};

namespace ScopeSettingsFile {

inline constexpr const char *Section = "ScopeForm";

// Reads the section into Settings and the placement, key by key; keys that are absent keep
// the values Settings holds. False when a value does not convert: what was read before it
// is in Settings, the rest is as it was.
bool Read(const IniFile &Ini, TScopeSettings &Settings, const QRect &Current, const QList<QRect> &Monitors,
          Platform::TSavedPlacement &Placement);
// The "Counts" boxes (CS0..CS5) or the LTA boxes (LT0, LT1) alone, for the grayed "All" boxes.
bool ReadCountBoxes(const IniFile &Ini, std::array<bool, 6> &Boxes);
bool ReadLTABoxes(const IniFile &Ini, std::array<bool, 2> &Boxes);
// Writes every key; false when the file could not be written.
bool Write(IniFile &Ini, const TScopeSettings &Settings, const QRect &Geometry, bool Maximized);

} // namespace ScopeSettingsFile
