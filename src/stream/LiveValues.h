#pragma once
// The decoded values the live display shows, as the packet handler leaves them after a
// packet. The main window copies them from its decoder before each display refresh; the
// display never reads the decoder itself.

#include <array>
#include <cstdint>

// Which blocks the packets carry, from the last stream setup build.
struct TStreamBlocks {
    bool SysFlagsActive = false;
    bool PTActive = false;   // "Prox && Touch"
    bool CSActive = false;   // "Count Samples"
    bool LTAActive = false;  // "Long Term Averages (LTA)"
};

struct TLiveValues {
    static constexpr int ChannelCount = 6;

    std::array<int32_t, ChannelCount> FCurrentChs{};
    // Channels 2..5 carry copies of their counts.
    std::array<int32_t, ChannelCount> FLTAChs{};
    // Channel 0 while a low-power mode is in force.
    int32_t FLPcsCH = 0;
    int32_t FLPltaCH = 0;
    // Only channels 0..3 are ever set.
    std::array<bool, ChannelCount> FProxBools{};
    std::array<bool, ChannelCount> FTouchBools{};

    // The two extra bars of engineering mode; CS6Lbl/CS7Lbl read "N/A" unless shown.
    uint16_t Bar1Val = 0;
    uint16_t Bar2Val = 0;
    bool Bar1Shown = false;
    bool Bar2Shown = false;

    uint8_t FPowerMode = 0;  // 0 normal, 1 low power, 2 ultra-low power, 3 halt
    bool FLP = false;
    bool FATIBusy = false;
    bool FSegNPActive = false;
    bool FShowReset = false;

    bool FEGlobal = false;
    bool FEPxs = false;
    bool FESAR = false;
    bool FEHall = false;
    bool FEMetal = false;
    bool FESys = false;
    bool FEPmu = false;
    bool FESarActive = false;
    bool FEHallClosed = false;

    // Fed to the scope only.
    float WheelValRaw = 0;
    float WheelValFiltered = 0;
    float WheelIntervalValue = 0;
};
