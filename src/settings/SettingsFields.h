#pragma once
// Field values of the register blocks, one member per control of the Settings window.
// Index fields hold the item of a radio group or drop-down (counted from 0); number
// fields hold the value of a number field. The initial member values are the
// controls' initial values, so packing a default record gives a fresh window's bytes.

#include <algorithm>
#include <array>

// The range of a number field; a value read from the chip or a file is shown clamped.
struct TFieldRange {
    int Min;
    int Max;
    constexpr int Clamp(int value) const { return std::clamp(value, Min, Max); }
};

namespace FieldRange {
inline constexpr TFieldRange Byte{0, 255};
inline constexpr TFieldRange Compensation{0, 1023};
inline constexpr TFieldRange AtiTarget{0, 63};
inline constexpr TFieldRange Threshold{1, 255};  // every Kinterra UI field
inline constexpr TFieldRange Beta{0, 7};          // SAR beta fields
inline constexpr TFieldRange Nibble{0, 15};
inline constexpr TFieldRange CounterThreshold{0, 7};
inline constexpr TFieldRange TimerPreload{0, 31};
inline constexpr TFieldRange WheelZeroOffset{0, 65535};
} // namespace FieldRange

// One Kinterra channel (0 or 1).
struct TPxsChannelFields {
    int SensorMode = 0;       // "Prox", "Hall", "External", "Temperature"
    int Inductive = 0;        // "L/C": "Capacitive", "Inductive"
    int Projected = 0;        // "Capacitance": "Self", "Projected"
    bool Tx0 = false;
    bool Tx1 = false;
    bool Rx0 = false;
    bool Rx1 = false;
    int AtiBase = 0;          // "75", "100", "150", "200"
    int AtiTarget = 4;        // "ATI Target x32"
    int Compensation = 4;
    int SensMultiplier = 0;   // "Sens : " item, multiplier 1..4
    int CompMultiplier = 0;   // "Comp : " item, multiplier 1..16

    bool operator==(const TPxsChannelFields &) const = default;
};

struct TPxsSetupFields {
    std::array<TPxsChannelFields, 2> Channel{};
    int HallPowerSave = 0;
    int CsCapSize = 0;
    int ChargeFrequencyDivider = 0;
    int ProjectedBias = 0;
    int AutoAtiMode = 0;
    int SarEnabled = 0;           // "SAR / PXS"
    int TwoSidedDetection = 0;
    int DisableAcFilter = 0;      // item 1 "AC Filter Disabled"
    int LtaBeta = 0;
    int AcFilterBeta = 0;

    bool operator==(const TPxsSetupFields &) const = default;
};

struct TPxsUIFields {
    std::array<int, 2> ProxThreshold{4, 16};   // per channel
    std::array<int, 2> TouchThreshold{16, 16};  // per channel, shown as value / 256 in percent
    int HaltTime = 4;                           // x 500 ms

    bool operator==(const TPxsUIFields &) const = default;
};

struct TSarUIFields {
    int QuickReleaseBeta = 0;
    int SlowMovementBetaOffset = 0;
    int LtaHaltTimeout = 0;          // x 500 ms
    int MovementThreshold = 0;
    int QuickReleaseThreshold = 0;   // x 4
    int FilterHaltThreshold = 0;
    int ProximityThreshold = 0;
    int QuickReleaseHaltTime = 0;    // x 500 ms

    bool operator==(const TSarUIFields &) const = default;
};

// One Hall channel pair: channels 2/3 or channels 4/5.
struct THallPairFields {
    int AtiBase = 0;
    int AtiTarget = 4;
    int Compensation = 4;
    int Coarse = 0;   // multiplier 1..4
    int Fine = 0;     // multiplier 1..16

    bool operator==(const THallPairFields &) const = default;
};

struct THallFields {
    // The four version 1.1 UI enables: item 0 "Disabled", item 1 "Enabled".
    int WheelUI = 0;
    int IntervalUI = 0;
    int WheelEvent = 0;
    int IntervalEvent = 0;
    int AutoCalibration = 0;
    int LtaNeverHalt = 0;
    int TouchWakeup = 0;
    int AcFilter = 0;          // version 1.1
    int MirrorsAndCs = 0;      // version 1.1
    int ChargeFrequencyDivider = 0;
    int AutoAtiMode = 0;
    std::array<THallPairFields, 2> Pair{};
    int ChangeDirection = 0;   // "Positive", "Negative"
    int SinPhase = 4;
    int CosPhase = 4;
    int WheelFilterBeta = 4;   // version 1.1
    int CounterThreshold = 4;  // version 1.1
    int TimerPreload = 4;      // version 1.1
    int IntervalUIDivider = 0; // version 1.1
    int WheelZeroOffset = 0;   // version 1.1

    bool operator==(const THallFields &) const = default;
};

struct TDeviceFields {
    int Mode = 0;              // "Streaming Mode", "Event Mode"
    int MainOscillator = 0;    // "16Mhz", "8Mhz"
    int CommsInAti = 0;
    int SmallAtiBand = 0;
    int NpSegmentAll = 0;
    int UltraLowPower = 0;
    int AutoModes = 0;         // item 0 "Enabled", item 1 "Disabled"
    int PowerModes = 0;
    int NpSegmentUpdateRate = 0;
    bool AlwaysStreamNormalPower = false;  // version 1.1

    bool operator==(const TDeviceFields &) const = default;
};

struct TTimFields {
    int NormalReportRate = 0;
    int LowPowerReportRate = 0;
    int UltraLowPowerReportRate = 0;  // x 16 ms
    int ModeTime = 0;                 // x 500 ms
    int ProxCfg1 = 0;
    int RdyTimeout = 0;               // x 0.32 ms, version 1.1

    bool operator==(const TTimFields &) const = default;
};
