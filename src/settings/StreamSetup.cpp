#include "settings/StreamSetup.h"

#include "core/Tolvex.h"

#include <algorithm>

namespace {

constexpr uint8_t SystemBlockStart = 0x10;
constexpr int SystemBlockEntries = 6;      // 0x10..0x15
constexpr int SystemBlockEntriesV11 = 10;  // 0x10..0x19
constexpr int FilteredValueIndexV11 = 9;   // registers 0x16, 0x17
constexpr int WheelIntervalIndexV11 = 11;  // register 0x18
constexpr uint8_t CountsStart = 0x20;
constexpr int CountsEntries = 12;  // six channels of two bytes
constexpr uint8_t LtaStart = 0x30;
constexpr int LtaEntries = 4;  // channels 0 and 1, two bytes each
constexpr uint8_t HallOutputStart = 0x80;
constexpr uint8_t RotationCorFactorStart = 0x88;

constexpr uint8_t ProxTouchBit = 1 << 1;
constexpr uint8_t CountSamplesBit = 1 << 2;
constexpr uint8_t LtaBit = 1 << 3;

// Where the user finds the field, for the rejection message.
QString AddressPlace(int j)
{
    if (j == TEngineeringAddresses::Bar1)
        return QStringLiteral("Extra bar 1 address");
    if (j == TEngineeringAddresses::Bar2)
        return QStringLiteral("Extra bar 2 address");
    return QStringLiteral("Debug address %1").arg(j + 1);
}

} // namespace

TStreamSetup::TStreamSetup()
{
    // The boxes are all ticked when the Settings window is created.
    FCurSetup = FPrevSetup = OptionByte(TStreamOptions{});
}

bool TStreamSetup::SetupStreaming(const TStreamOptions &Options, const TEngineeringAddresses &Addresses,
                                  bool KVR731_V11, QString *Error)
{
    // Read every address before touching the list, so a typing error cannot leave a
    // half-built list whose offsets no longer match what the tool streams.
    std::array<int, TEngineeringAddresses::Count> address{};
    std::array<bool, TEngineeringAddresses::Count> wanted{};
    for (int j = 0; j < TEngineeringAddresses::Count; ++j) {
        const QString &text = Addresses.Texts[static_cast<size_t>(j)];
        const bool shown = j < TEngineeringAddresses::DebugCount
            || (j == TEngineeringAddresses::Bar1 ? Addresses.CH6Check : Addresses.CH7Check);
        // Blanks only count as an empty field.
        if (text.trimmed().isEmpty() || !shown)
            continue;
        try {
            address[static_cast<size_t>(j)] = Tolvex::HexTextToInt(text) & 0xFF;
        } catch (const Tolvex::EConvertError &) {
            if (Error)
                *Error = QStringLiteral("%1 \"%2\" is not a hexadecimal register address; the streaming setup was not changed")
                             .arg(AddressPlace(j), text);
            return false;
        }
        wanted[static_cast<size_t>(j)] = true;
    }

    const TTvxByteArray before = FStreamBytes;
    const int32_t lengthBefore = FStreamLength;

    FStreamBytes.fill(0);
    SysFlagsActive = true;

    int i = 0;
    FStreamBytes[0] = SystemBlockStart;
    V11Active = KVR731_V11;
    if (KVR731_V11) {
        HallFilteredValueIndex = FilteredValueIndexV11;
        WheelIntervalIndex = WheelIntervalIndexV11;
        i = SystemBlockEntriesV11;
    } else {
        HallFilteredValueIndex = 0;
        WheelIntervalIndex = 0;
        i = SystemBlockEntries;
    }

    // The proximity/touch byte is part of the system block.
    PTActive = Options.ProxTouch;

    CSActive = Options.CountSamples;
    CSStartIndex = 0;
    if (CSActive) {
        FStreamBytes[static_cast<size_t>(i)] = CountsStart;
        CSStartIndex = i + PacketHeaderBytes;
        i += CountsEntries;
    }

    LTAActive = Options.LongTermAverages;
    LTAStartIndex = 0;
    if (LTAActive) {
        FStreamBytes[static_cast<size_t>(i)] = LtaStart;
        LTAStartIndex = i + PacketHeaderBytes;
        i += LtaEntries;
    }

    FStreamBytes[static_cast<size_t>(i)] = HallOutputStart;
    HallOutputStartIndex = i + PacketHeaderBytes;
    i += 2;

    FStreamBytes[static_cast<size_t>(i)] = RotationCorFactorStart;
    RotationCorFactorStartIndex = i + PacketHeaderBytes;
    i += 2;

    for (int j = 0; j < TEngineeringAddresses::Count; ++j) {
        const auto k = static_cast<size_t>(j);
        AdrActiveArray[k] = wanted[k];
        if (!wanted[k]) {
            AdrStartIndexArray[k] = 0;
            continue;
        }
        // An address of 0 gives a zero entry, which the tool reads as "the next
        // register": that is how the list convention works, so it is kept as typed.
        FStreamBytes[static_cast<size_t>(i)] = static_cast<uint8_t>(address[k]);
        AdrStartIndexArray[k] = i + PacketHeaderBytes;
        // The extra bars are 16-bit values: their register and the one after it.
        i += j < TEngineeringAddresses::DebugCount ? 1 : 2;
    }

    FStreamLength = i;
    FListChanged = lengthBefore != FStreamLength
        || !std::equal(before.begin(), before.begin() + FStreamLength, FStreamBytes.begin());
    return true;
}

uint8_t TStreamSetup::OptionByte(const TStreamOptions &Options)
{
    uint8_t b = 0;
    if (Options.ProxTouch)
        b |= ProxTouchBit;
    if (Options.CountSamples)
        b |= CountSamplesBit;
    if (Options.LongTermAverages)
        b |= LtaBit;
    return b;
}

TStreamOptions TStreamSetup::SetStreamingSetup(uint8_t Data)
{
    return TStreamOptions{(Data & ProxTouchBit) != 0, (Data & CountSamplesBit) != 0, (Data & LtaBit) != 0};
}

uint8_t TStreamSetup::GetStreamingSetup(const TStreamOptions &Boxes)
{
    FCurSetup = OptionByte(Boxes);
    return FCurSetup;
}

bool TStreamSetup::StreamChangeClick(const TStreamOptions &Boxes)
{
    GetStreamingSetup(Boxes);
    FStreamSetupChanged = FPrevSetup != FCurSetup;
    return FStreamSetupChanged;
}

bool TStreamSetup::HasSelection(const TStreamOptions &Options)
{
    return Options.ProxTouch || Options.CountSamples || Options.LongTermAverages;
}

QStringList TStreamSetup::DeltaErrors(const TStreamOptions &Options)
{
    QStringList lines;
    if (!Options.CountSamples)
        lines << QStringLiteral("Count Samples are disabled") << QStringLiteral("Unable to calculate deltas!");
    if (!Options.LongTermAverages)
        lines << QStringLiteral("Long Term Averages are disabled") << QStringLiteral("Unable to calculate deltas!");
    return lines;
}

bool TStreamSetup::ApplyStreamingSetup(const TStreamOptions &Options, const TEngineeringAddresses &Addresses,
                                       bool KVR731_V11, QString *Error)
{
    if (!HasSelection(Options)) {
        if (Error)
            *Error = QString::fromLatin1(NoSelectionText);
        return false;
    }
    if (!SetupStreaming(Options, Addresses, KVR731_V11, Error))
        return false;
    GetStreamingSetup(Options);
    FPrevSetup = FCurSetup;
    FStreamSetupChanged = false;
    return true;
}
