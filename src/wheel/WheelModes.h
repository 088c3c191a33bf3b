#pragma once
// The wheel modes without a window: turns the decoded wheel angle into steps ("Absolute",
// "Hold To Scroll", "Relative"), keeps the step counters, cycles the mode on a channel-1
// touch or a click on a mode label, and keeps what the 3D wheel view shows (the wheel's
// pitch and texture, the label sprites' textures and opacity, the centred text). Scroll
// amounts go to a scroll sink, times come from the program's clock.
//
// Two entry points: WheelOutput() for every packet once a calibration is in force, and
// Progress() every 20 ms (and after the main window scrolled).

#include "live/LiveDisplayModel.h"  // TRecourceStatus

#include <array>
#include <cstdint>
#include <string>

namespace Platform { class IScrollSink; }

enum class TActiveMode : uint8_t { amOff, amAuto, amHTSc, amFly };

// What the wheel view draws. Version changes with every visible change, so the view
// repaints only then.
struct TWheelScene {
    // The label groups, left column first.
    enum TGroup { sgMovement, sgChannel1, sgChannel2, sgAbsolute, sgHoldToScroll, sgRelative, GroupCount };
    static constexpr int AlphaSteps = 4;  // opacity moves by a quarter per refresh

    double Pitch = 0;  // degrees
    TRecourceStatus WheelTexture = TRecourceStatus::rsNone;
    std::array<TRecourceStatus, 2> SpriteTextures{};   // "Channel 1" and "Channel 2" sprites
    std::array<int, GroupCount> Alpha{};               // active sprites, 0..AlphaSteps
    std::string DegText = "0";                         // UTF-8
    TActiveMode Mode = TActiveMode::amAuto;             // the mode in force
    uint32_t Version = 0;

    double Opacity(TGroup Group) const { return Alpha[Group] / double(AlphaSteps); }
};

// The decoded values the modes read, copied from the packet handler.
struct TWheelInputs {
    int32_t FinalWheelVal = 0;
    bool FHallMov = false;
    bool FHallDir = false;
    bool Touch0 = false, Touch1 = false;  // channel 0 and 1 touch
    bool Prox0 = false, Prox1 = false;    // channel 0 and 1 proximity
};

class TWheelModes {
public:
    static constexpr int StepDegrees = 15;
    static constexpr uint32_t HoldDelayMs = 500;
    static constexpr uint32_t SlowHoldMs = 75;
    static constexpr double FastHoldMs = 300.0;  // divided by the speed squared
    static constexpr int ScrollStep = 100;
    static constexpr int HoldStepLarge = 50;
    static constexpr int HoldStepSmall = 3;

    // Scroll amounts go to Sink (none: counted only).
    void SetScrollSink(Platform::IScrollSink *Sink) { FSink = Sink; }

    TWheelInputs In;
    bool SimScroll = false;  // "Simulate Windows Scroll" ticked

    // The per-packet step, by the mode in force.
    void WheelOutput();
    // The 20 ms refresh: pitch and text, sprites, mode change, hold scrolling.
    void Progress();
    // Start: both modes "Absolute", plain wheel texture, channel sprites cleared.
    void Start();
    void ResetWheelModes();
    // A click on a mode label: that mode, or none when it was already requested.
    void ModeClick(TActiveMode Mode);

    const TWheelScene &Scene() const { return FScene; }

    // State, under the names the rest of the program knows them by.
    TActiveMode FActiveMode = TActiveMode::amAuto;
    TActiveMode FActiveModeCur = TActiveMode::amAuto;
    std::array<TRecourceStatus, 2> FSpriteResources{};  // touch state of the two channel sprites
    int32_t PrevFinalWheel = 0;
    int32_t FinalWheelDelta = 0;
    bool HTScActive = false;
    bool HTScMov = false;
    bool HTScMovStart = false;
    int32_t HTScOri = 0, HTScCur = 0;
    int32_t HTScSpeed = 0;
    int32_t HTScTickCount = 0, HTScPrevTickCount = 0;
    uint32_t HTScSysTicks = 0, HTScMovStartTicks = 0;
    bool FlyMov = false;
    int32_t FlyPrevVal = 0;
    int32_t FlyTickCount = 0, FlyPrevTickCount = 0;

    // The signed turn from Reference to Angle the short way round, -179..180 degrees.
    static int32_t WheelDistance(int32_t Reference, int32_t Angle);

private:
    void ProcHTSc();
    void ProcFly();
    void ProcHTScMov();
    void ApplyPictureRule();
    void SetWheelTexture(TRecourceStatus Texture);
    void SetPitch(double Pitch);
    void SetText(const std::string &Text);
    void SetAlpha(TWheelScene::TGroup Group, bool Rising);
    void ChannelSprite(int Channel, bool Touch, bool Prox);
    void Inject(int Amount);
    static std::string DegreesText(int32_t Angle);

    TWheelScene FScene;
    Platform::IScrollSink *FSink = nullptr;
};
