#pragma once
// The streaming controller over the fake HID layer: each fake tool answers like a tool
// with a KVR731 on its I2C bus (a chip at one address, version registers, register 0xD0),
// records every command it gets, and fails the commands a test asks it to fail. The
// window side is a recorder of every hook call. Waits run on the rig's fake clock.

#include "stream/StreamingController.h"
#include "link/HIDToolsErrorCodes.h"
#include "link/HidToolRig.h"
#include "link/TolvexKVR562.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ControlTest {

using Bytes = std::vector<uint8_t>;

// A tool with a chip behind it, answering byte by byte.
struct ChipTool {
    explicit ChipTool(FakeHid::FakeDevice *d) : Dev(d)
    {
        Dev->Replier = [this](const FakeHid::Report &w) { return std::vector<FakeHid::Report>{Answer(w)}; };
    }

    FakeHid::FakeDevice *Dev;
    std::optional<uint8_t> ChipAddress = 0x44; // none: no chip answers
    uint8_t Product = 90;
    uint8_t Software = 12;
    uint8_t Hardware = 1;
    uint8_t RegD0 = 0x21;
    uint8_t ConfiguredAddress = 0;

    // Command bodies from the code byte on: code, count, parameters.
    std::vector<Bytes> Commands;

    // Fail the nth (1-based) report with this command code with the error code; 0 = every one.
    void FailOn(uint8_t code, uint16_t error, int nth = 1) { Failures[code] = {error, nth, 0}; }
    void ClearFailures() { Failures.clear(); }
    std::vector<uint8_t> Codes() const
    {
        std::vector<uint8_t> out;
        for (const Bytes &c : Commands)
            out.push_back(c[0]);
        return out;
    }
    // The I2C addresses probed: each ConfigI2C followed by a read of register 0.
    std::vector<uint8_t> ProbedAddresses() const
    {
        std::vector<uint8_t> out;
        for (size_t i = 0; i + 1 < Commands.size(); ++i)
            if (Commands[i][0] == 0x0F && Commands[i + 1][0] == 0x12 && Commands[i + 1][2] == 0 &&
                Commands[i + 1][3] == 2)
                out.push_back(Commands[i][4]);
        return out;
    }

private:
    struct Failure {
        uint16_t Error;
        int Nth;
        int Seen;
    };
    std::map<uint8_t, Failure> Failures;

    FakeHid::Report Answer(const FakeHid::Report &w)
    {
        const uint8_t code = w[2];
        Commands.emplace_back(w.begin() + 2, w.begin() + 40);
        if (auto f = Failures.find(code); f != Failures.end()) {
            Failure &fail = f->second;
            ++fail.Seen;
            if (fail.Nth == 0 || fail.Nth == fail.Seen)
                return Error(w, fail.Error);
        }
        switch (code) {
        case 0x09: // firmware version, build, release
            return Dev->MakeReply(w[1], 0x0, 0, {0x01, 0x06, 0x00, 0x00, 0x14, 0x0B});
        case 0x0F:
            ConfiguredAddress = w[6];
            break;
        case 0x12: {
            if (!ChipAddress || ConfiguredAddress != *ChipAddress)
                return Error(w, 0x1203);
            const uint8_t reg = w[4];
            if (reg == 0x00)
                return Dev->MakeReply(w[1], 0x0, 0, {Product, Software, Hardware});
            if (reg == 0xD0)
                return Dev->MakeReply(w[1], 0x0, 0, {RegD0});
            break;
        }
        case 0x0B: {
            if (!ChipAddress || ConfiguredAddress != *ChipAddress)
                return Error(w, 0x0B03);
            if (w[3] == 2 && w[4] == 0xD0)
                RegD0 = w[5];
            FakeHid::Report r = Dev->MakeReply(w[1]);
            std::copy(w.begin() + 4, w.begin() + 4 + w[3], r.begin() + 4);
            return r;
        }
        default:
            break;
        }
        return Dev->MakeReply(w[1]);
    }
    FakeHid::Report Error(const FakeHid::Report &w, uint16_t code) const
    {
        return Dev->MakeReply(w[1], 0xE, 0, {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF)});
    }
};

// Compare a recorded command with the expected bytes (code, count, parameters); every
// byte after them must be zero.
inline ::testing::AssertionResult SameCommand(const Bytes &got, const Bytes &want)
{
    for (size_t i = 0; i < got.size(); ++i) {
        const uint8_t w = i < want.size() ? want[i] : 0;
        if (got[i] != w)
            return ::testing::AssertionFailure() << "byte " << i << " is 0x" << std::hex << int(got[i])
                                                 << ", expected 0x" << int(w) << " (command 0x" << int(got[0])
                                                 << ")";
    }
    return ::testing::AssertionSuccess();
}

struct Line {
    QString Text;
    TMessageKind Kind;
    bool operator==(const Line &o) const { return Text == o.Text && Kind == o.Kind; }
};
inline Line Info(const QString &t) { return {t, TMessageKind::aInfo}; }
inline Line Err(const QString &t) { return {t, TMessageKind::aError}; }

// The controller bound to a device list with `tools` fake tools (serials S1, S2, ...).
struct ControlRig {
    explicit ControlRig(int tools = 1) : Rig(tools)
    {
        Device.SetHIDTool(Rig.Tool.get());
        ApplyDeviceDesignValues(Device);
        for (FakeHid::FakeDevice *d : Rig.Devices)
            Chips.push_back(std::make_unique<ChipTool>(d));
        Controller = std::make_unique<TStreamingController>(*Rig.List, *Rig.Tool, Device);
        // The design stream setup: system block, counts, LTAs, Hall output, correction factor.
        List[0] = 0x10;
        List[6] = 0x20;
        List[18] = 0x30;
        List[22] = 0x80;
        List[24] = 0x88;
        ListLength = 26;
        Hook();
    }
    ~ControlRig() { Controller.reset(); }

    void Hook()
    {
        TStreamingController &c = *Controller;
        c.OnMessage = [this](const QString &t, TMessageKind k) { Messages.push_back({t, k}); };
        c.OnWarning = [this](const QString &t) { Warnings.push_back(t); };
        c.OnButton = [this](TStreamButton b, const QString &cap, const TButtonImages &img) {
            Faces[b] = {cap, img};
        };
        c.OnControl = [this](TStreamControl ctl, bool on) { Controls[ctl] = on; };
        c.OnToolLabel = [this](const QString &t, bool noDevice) {
            ToolLabel = t;
            ToolLabelNoDevice = noDevice;
        };
        c.OnRefreshToolList = [this] { ++ListRefreshes; };
        c.OnClearToolList = [this] { ++ListClears; };
        c.OnToolSetupAttention = [this] { return Attention; };
        c.OnShowToolSetup = [this] { ++SetupShown; };
        c.OnResetLiveValues = [this] { ++LiveResets; };
        c.OnGraphBackground = [this](bool wait) { Background.push_back(wait); };
        c.OnStopCalibrationCapture = [this] { ++CaptureStops; };
        c.OnReadHallTrim = [this] { ++TrimReads; };
        c.OnVersionControls = [this](bool v11) { V11Controls = v11; };
        c.OnVersionText = [this](const QString &t) { VersionLabel = t; };
        c.OnChipPoweredOff = [this] { ++PoweredOff; };
        c.OnBuildStreamSetup = [this] { ++ListBuilds; };
        c.OnGetStreamSetup = [this] { return TStreamSetupList{&List, ListLength}; };
        c.OnGetOptions = [this] { return Options; };
    }

    ChipTool &Chip(size_t i = 0) { return *Chips.at(i); }
    void SelectTools() { Controller->TolvexDevList1DeviceChange(nullptr, false); }
    // A tool selected and streaming, with the command and message records cleared.
    void StartStreaming()
    {
        SelectTools();
        Controller->StartButtonClick();
        ClearRecords();
    }
    void ClearRecords()
    {
        for (auto &chip : Chips)
            chip->Commands.clear();
        Messages.clear();
        Warnings.clear();
        Background.clear();
        CaptureStops = 0;
        PoweredOff = 0;
    }
    bool HasMessage(const Line &l) const { return std::find(Messages.begin(), Messages.end(), l) != Messages.end(); }

    HidToolRig Rig;
    TKVR562Device Device;
    std::vector<std::unique_ptr<ChipTool>> Chips;
    std::unique_ptr<TStreamingController> Controller;
    TStreamingOptions Options;
    TTvxByteArray List{};
    int32_t ListLength = 0;

    struct Face {
        QString Caption;
        TButtonImages Images;
    };
    std::vector<Line> Messages;
    std::vector<QString> Warnings;
    std::map<TStreamButton, Face> Faces;
    std::map<TStreamControl, bool> Controls;
    QString ToolLabel;
    bool ToolLabelNoDevice = false;
    bool Attention = false;
    int ListRefreshes = 0;
    int ListClears = 0;
    int SetupShown = 0;
    int LiveResets = 0;
    std::vector<bool> Background;
    int CaptureStops = 0;
    int TrimReads = 0;
    std::optional<bool> V11Controls;
    QString VersionLabel;
    int PoweredOff = 0;
    int ListBuilds = 0;
};

} // namespace ControlTest
