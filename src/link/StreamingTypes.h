#pragma once
// The small vocabulary between the streaming controller, the packet handler, the chip
// transfers and the windows that show them: the Settings window's connection options, the
// stream setup list, the packet handler's pending requests, and the names of the controls
// the controller switches.

#include "link/LinkTypes.h"

#include <QString>
#include <array>
#include <cstdint>

// Items of the Settings window's "Comms Type:" choice, in its order.
enum class TCommsChoice { ccRdyActiveLow, ccRdyActiveHigh, ccPolling };

// What the controller needs of the Settings window, filled by the caller on each request.
struct TStreamingOptions {
    QString I2CAddressText = QStringLiteral("44");  // "I2C Adres", hexadecimal
    bool Voltage2V = false;                          // "Voltage Select:" is "2.0 V"
    TCommsChoice Comms = TCommsChoice::ccRdyActiveLow;
    TCommsSpeed CommsSpeed = TCommsSpeed::csFast;    // "Comms Speed:"
    QString PollingPeriodText = QStringLiteral("60"); // "Polling Speed (ms)"
    bool LoadSettingsOnStartup = false;              // "Load settings on start up"
    bool LoadDefaultAfterStartup = true;             // "Load default setup after start-up"
};

// The stream setup list as the Settings window keeps it: the bytes and the used length.
struct TStreamSetupList {
    const TTvxByteArray *Bytes = nullptr;
    int32_t Length = 0;
};

// What Start and the stop/restart bracket leave for the packet handler. The streaming
// controller owns the one instance; the packet handler works on it packet by packet.
struct TPacketRequests {
    bool FLoadSettings = false;  // apply the selected settings file at the first idle packet
    bool FReadDevice = false;    // read all settings at the first idle packet
    bool FBlockDisplay = false;  // no display refresh while the settings file is pending
    // Packets to drop after a restart: while set, the count runs down to 0, then this
    // packet too is dropped and the flag cleared (six packets after a count of 5).
    bool FStreamingRestart = false;
    int32_t FStreamingRestartCount = 0;
};

enum class TMessageKind { aInfo, aError };

// The three buttons whose caption the controller decides.
enum class TStreamButton { sbStart, sbPause, sbPower };

// Picture indices of a button: normal, hot, pressed (-1 for a button without pictures).
using TButtonImages = std::array<int, 3>;

// Controls the controller switches on and off. Buttons and menu items are enabled or
// disabled, labels and panels shown or hidden, timers started or stopped.
enum class TStreamControl {
    // enabled / disabled
    scStartButton,
    scPauseButton,
    scToolSetupButton,
    scExportHFile,
    scCalibrationButton,
    scSaveCalibration,
    scDemoSettingsButton,
    scOpenDemo,
    scSaveSettings,
    scApplySettings,
    scCalculateTableValues,
    scApplyTargetsAndBase,
    scWriteAddress,
    scReadAddress,
    // shown / hidden
    scDemoLabel,
    scCalibrationPanel,
    scCalibrationProgress,
    scDataMissedLabel,
    // running / stopped
    scBarTimer,
    scWheelTimer,
    scScopeTimer,
};
constexpr int StreamControlCount = static_cast<int>(TStreamControl::scScopeTimer) + 1;
