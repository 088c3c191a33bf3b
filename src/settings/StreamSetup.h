#pragma once
// The stream setup: the byte list that tells the configuration tool which chip
// registers to read for every streamed packet, and the packet offset at which each
// value the decoder wants will appear. List entry k comes back as packet byte k + 3;
// bytes 0..2 belong to the tool.
//
// A block of n consecutive registers from address A is the entry A followed by n - 1
// zero entries: the tool reads the register after the previous one for every zero.

#include "link/LinkTypes.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>

// The three "Streaming Setup" check boxes of the Settings window.
struct TStreamOptions {
    bool ProxTouch = true;         // "Prox && Touch"
    bool CountSamples = true;      // "Count Samples"
    bool LongTermAverages = true;  // "Long Term Averages (LTA)"

    bool operator==(const TStreamOptions &) const = default;
};

// The extra stream addresses as the user typed them: entries 0..19 are the Debug
// page's address fields, 20 and 21 the main window's two extra-bar address fields.
struct TEngineeringAddresses {
    static constexpr int Count = 22;
    static constexpr int DebugCount = 20;
    static constexpr int Bar1 = 20;
    static constexpr int Bar2 = 21;

    std::array<QString, Count> Texts;
    bool CH6Check = false;  // extra bar 1 shown
    bool CH7Check = false;  // extra bar 2 shown
};

class TStreamSetup {
public:
    // Packet offsets of the first block, the same for every list.
    static constexpr int SysFlagsStartIndex = 3;
    static constexpr int SysEventsIndex = 4;
    static constexpr int PTStartIndex = 5;
    static constexpr int HallStartIndex = 7;
    // Bytes the tool puts in front of the list's values.
    static constexpr int PacketHeaderBytes = 3;

    static constexpr const char *NoSelectionText = "At least 1 selection must be active in Streaming Setup!";
    static constexpr const char *ConfiguredText = "Streaming setup configured";

    TStreamSetup();

    // Builds the list and every offset from the option boxes, the engineering
    // addresses and the chip version. Every address text is checked first: one that is
    // not a hexadecimal number leaves the previous list and offsets untouched, returns
    // false and puts the reason in Error.
    bool SetupStreaming(const TStreamOptions &Options, const TEngineeringAddresses &Addresses, bool KVR731_V11,
                        QString *Error = nullptr);

    // Whether the last successful build produced a list other than the one before it
    // (its length or any entry), so a caller can tell whether the tool must get it again.
    bool ListChanged() const { return FListChanged; }

    // The used part of the list, as sent with SetLongStreamingLength/StartLongStreaming.
    std::span<const uint8_t> List() const { return {FStreamBytes.data(), static_cast<size_t>(FStreamLength)}; }
    // Bytes in a packet of this list, tool bytes included.
    int PacketLength() const { return FStreamLength + PacketHeaderBytes; }

    // The option byte: bit 1 "Prox && Touch", bit 2 "Count Samples", bit 3 LTAs.
    static uint8_t OptionByte(const TStreamOptions &Options);
    // The boxes a given option byte ticks (for Cancel: SetStreamingSetup(FPrevSetup)).
    static TStreamOptions SetStreamingSetup(uint8_t Data);
    // FCurSetup := the option byte of the boxes; returns it.
    uint8_t GetStreamingSetup(const TStreamOptions &Boxes);
    // A click on one of the three boxes: whether they now differ from the setup last
    // applied (FStreamSetupChanged), for the window's change indicator.
    bool StreamChangeClick(const TStreamOptions &Boxes);

    // An apply needs at least one box ticked; otherwise the window shows
    // NoSelectionText, ticks "Count Samples" and stops.
    static bool HasSelection(const TStreamOptions &Options);
    // Error lines for a bar graph that shows deltas only while a block it needs is not
    // streamed (also said by the baseline view when it is switched on).
    static QStringList DeltaErrors(const TStreamOptions &Options);
    // Applying a changed setup, between the window's StopStreaming and RestartStreaming:
    // rebuilds the list and takes the boxes as the applied setup. False, with the reason
    // in Error and nothing changed, when no box is ticked or an address is rejected.
    bool ApplyStreamingSetup(const TStreamOptions &Options, const TEngineeringAddresses &Addresses, bool KVR731_V11,
                             QString *Error = nullptr);

    // The stream setup list; entries beyond FStreamLength are 0.
    TTvxByteArray FStreamBytes{};
    int32_t FStreamLength = 0;

    bool SysFlagsActive = false;  // set by the first build
    bool PTActive = false;
    bool CSActive = false;
    bool LTAActive = false;
    // The list carries the version 1.1 values (filtered wheel value, wheel interval).
    bool V11Active = false;

    int HallFilteredValueIndex = 0;  // 0 unless V11Active
    int WheelIntervalIndex = 0;      // 0 unless V11Active
    int CSStartIndex = 0;            // 0 unless CSActive
    int LTAStartIndex = 0;           // 0 unless LTAActive
    int HallOutputStartIndex = 0;
    int RotationCorFactorStartIndex = 0;

    std::array<bool, TEngineeringAddresses::Count> AdrActiveArray{};
    std::array<int, TEngineeringAddresses::Count> AdrStartIndexArray{};

    uint8_t FCurSetup = 0;
    uint8_t FPrevSetup = 0;
    bool FStreamSetupChanged = false;

private:
    bool FListChanged = false;
};
