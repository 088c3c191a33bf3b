#pragma once
// Tool firmware knowledge of the setup window: the tools we support with the firmware
// shipped beside the program, version texts, and the judgement of a tool's firmware
// against the updater's minimum versions. No widgets, no tool access.

#include "link/ui/MinVer.h"

#include <QString>
#include <cstdint>
#include <optional>

// One supported tool model.
struct TCtModel {
    uint16_t ProductID;
    const char *Name;
    // Searched (as a substring) in the names of the shipped firmware files.
    const char *FileTag;
    // The firmware shipped with the program, packed as version << 16 | build << 8 | release.
    int32_t Shipped;
};

// A firmware version with its build and release, ordered in that sequence.
struct TFirmwareLevel {
    // Wide and signed: a plain minimum from minver.ini may be negative.
    int64_t Version = 0;
    int64_t Build = 0;
    int64_t Release = 0;
    auto operator<=>(const TFirmwareLevel &) const = default;
};

// The outcome of judging one tool's firmware.
enum class TFirmwareState { UpToDate, UpdateRecommended, Outdated, Unsupported };

struct TFirmwareJudgement {
    TFirmwareState State = TFirmwareState::Unsupported;
    bool Supported = false;
    // The updater's firmware for this tool as text, and the one we recommend.
    QString StableLabel;
    QString PreferredLabel;
    // The shipped firmware is at least as new as the updater's, or the same.
    bool FLocalPref = false;
    bool FSameVersion = false;
};

namespace CtFirmware {

constexpr uint16_t ToolVendorID = 0x2150;

// The model with this USB product ID; nothing for unsupported tools.
std::optional<TCtModel> ModelOf(uint16_t productId);

// 0x0106 gives "01.06".
QString VersionText(uint32_t version);
// 0x0106140B gives "V01.06 Build 20 Release 0B".
QString PackedVersionText(int32_t packed);
// 10 "Alpha", 11 "Beta", 12 "Customer", anything else "Custom".
QString ReleaseName(uint8_t release);
TFirmwareLevel Unpack(int32_t packed);

// The tool runs Level; MinVer comes from the updater.
TFirmwareJudgement Judge(uint16_t productId, const TFirmwareLevel &level, const TMinVer &minVer);

} // namespace CtFirmware
