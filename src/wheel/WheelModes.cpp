/*
 * Runs the wheel modes in two places. WheelOutput is called per packet and, by the mode in force
 * (FActiveModeCur), turns angle changes into scroll steps through Inject and moves the step
 * counters. Progress is called per refresh: it turns the scene's pitch by how far those counters
 * moved from their Prev copies, updates the sprites, and applies a newly requested mode
 * (FActiveMode). It then drives hold scrolling by elapsed time. A channel-1 touch or ModeClick
 * changes the requested mode and resets every mode reference through ResetWheelModes. The Set
 * helpers bump FScene.Version only on a real change, so the view repaints only then.
 */
#include "wheel/WheelModes.h"

#include "platform/Clock.h"
#include "platform/WheelScroll.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Cycles Auto, Hold To Scroll, Relative and back to Auto, and amOff also leads to Auto. This cycle
// never returns amOff; only ModeClick turns the mode off.
TActiveMode NextMode(TActiveMode Mode)
{
    switch (Mode) {
    case TActiveMode::amOff: return TActiveMode::amAuto;
    case TActiveMode::amAuto: return TActiveMode::amHTSc;
    case TActiveMode::amHTSc: return TActiveMode::amFly;
    case TActiveMode::amFly: break;
    }
    return TActiveMode::amAuto;
}

} // namespace

// From 350 to 10 gives -340 + 360 = 20, and from 10 to 350 gives 340 - 360 = -20.
int32_t TWheelModes::WheelDistance(int32_t Reference, int32_t Angle)
{
    // Across the 0/360 boundary the short way round is the real movement; a turn of
    // exactly 180 keeps its plain sign.
    int32_t d = Angle - Reference;
    while (d > 180)
        d -= 360;
    while (d < -180)
        d += 360;
    return d;
}

// The degree sign is written as a UTF-8 escape to match DegText's encoding.
std::string TWheelModes::DegreesText(int32_t Angle) { return std::to_string(Angle) + "\u00B0"; }

// Nothing is sent unless scrolling is simulated and a sink is set, but the callers still move
// their counters and the pitch.
void TWheelModes::Inject(int Amount)
{
    if (SimScroll && FSink)
        FSink->Scroll(Amount);
}

// ---- Per packet ----------------------------------------------------------------------------

void TWheelModes::WheelOutput()
{
    // The switch reads the mode in force, so a requested mode takes effect here only after
    // Progress has applied it.
    switch (FActiveModeCur) {
    case TActiveMode::amOff:
    case TActiveMode::amAuto: {
        // With scrolling not simulated, the reference angle is not moved either.
        if (PrevFinalWheel == In.FinalWheelVal || !SimScroll)
            return;
        const int32_t d = WheelDistance(PrevFinalWheel, In.FinalWheelVal);
        FinalWheelDelta = std::abs(d);
        // Smaller moves add up until they reach a step.
        if (FinalWheelDelta >= StepDegrees) {
            // A positive turn scrolls by -ScrollStep. From 100 to 118 the distance is 18, so one
            // step goes out and the reference becomes 118, which drops the 3 degrees over the
            // step.
            Inject(d > 0 ? -ScrollStep : ScrollStep);
            PrevFinalWheel = In.FinalWheelVal;
        }
        break;
    }
    case TActiveMode::amHTSc:
        ProcHTSc();
        break;
    case TActiveMode::amFly:
        ProcFly();
        break;
    }
}

// The first touched packet only records the origin and zeroes the speed. Each later turn of at
// least StepDegrees from the origin changes the speed by one, and until hold scrolling starts it
// also sends one step and stamps HTScSysTicks, which ProcHTScMov waits on. Without touch the flags
// are cleared, but the distance is still measured from the old origin.
void TWheelModes::ProcHTSc()
{
    if (In.Touch0) {
        if (!HTScActive) {
            HTScActive = true;
            HTScOri = In.FinalWheelVal;
            HTScSpeed = 0;
            return;
        }
        if (!HTScMov)
            ApplyPictureRule();
    } else {
        HTScActive = false;
        HTScMov = false;
        HTScMovStart = false;
        ApplyPictureRule();
    }
    HTScCur = In.FinalWheelVal;
    const int32_t d = WheelDistance(HTScOri, HTScCur);
    if (std::abs(d) < StepDegrees)
        return;
    // The first step arms ProcHTScMov.
    if (!HTScMov)
        HTScMovStart = true;
    // While holding, turning only changes the speed.
    if (d < 0) {
        // Two backward steps leave the speed at -2, which makes hold scrolling go faster upward.
        HTScSpeed -= 1;
        if (!HTScMov) {
            HTScTickCount += 1;
            HTScSysTicks = Platform::TickCount();
            Inject(ScrollStep);
        }
    } else {
        HTScSpeed += 1;
        if (!HTScMov) {
            HTScTickCount -= 1;
            HTScSysTicks = Platform::TickCount();
            Inject(-ScrollStep);
        }
    }
    // The origin moves to the current angle, so each further change in speed needs another full
    // step of turning.
    HTScOri = HTScCur;
}

// Sends one step for each turn of at least StepDegrees from FlyPrevVal, counting it in
// FlyTickCount, which Progress turns into pitch.
void TWheelModes::ProcFly()
{
    if (In.Touch0) {
        // PrevFinalWheel holds the angle at the last mode reset here.
        if (PrevFinalWheel == In.FinalWheelVal)
            return;
        // While hold scrolling runs, the wheel texture is left to ProcHTScMov.
        if (!HTScMov)
            ApplyPictureRule();
    } else {
        // Without touch a packet that follows a step never steps.
        if (FlyMov) {
            FlyMov = false;
            return;
        }
        ApplyPictureRule();
    }
    const int32_t d = WheelDistance(FlyPrevVal, In.FinalWheelVal);
    if (std::abs(d) < StepDegrees)
        return;  // the reference stays, so slow turns add up
    // FlyMov marks that this packet stepped, so the next untouched packet is skipped.
    FlyMov = true;
    if (d < 0) {
        FlyTickCount += 1;
        Inject(ScrollStep);
    } else {
        FlyTickCount -= 1;
        Inject(-ScrollStep);
    }
    FlyPrevVal = In.FinalWheelVal;
}

// ---- Every refresh ---------------------------------------------------------------------------

void TWheelModes::ProcHTScMov()
{
    // Hold scrolling runs only while channel 0 is touched, and starts only once a step was made
    // and more than HoldDelayMs have passed since the last one. The unsigned subtraction still
    // gives the right gap when the tick count wraps.
    const uint32_t now = Platform::TickCount();
    if (!In.Touch0) {
        HTScMov = false;
        ApplyPictureRule();
        return;
    }
    if (!HTScMovStart || now - HTScSysTicks <= HoldDelayMs)
        return;
    // Stamped on the first refresh of a hold, so the first hold step waits a full interval.
    if (!HTScMov)
        HTScMovStartTicks = now;
    HTScMov = true;
    SetWheelTexture(HTScSpeed < 0   ? TRecourceStatus::rsProx
                    : HTScSpeed > 0 ? TRecourceStatus::rsTouch
                                    : TRecourceStatus::rsNone);
    const uint32_t since = now - HTScMovStartTicks;
    // At speed ±1 a small step of 3 comes every 75 ms. Speed 1 never takes the large branch,
    // because its 300 ms wait is longer than the small one's. At speed 2 a step of 50 comes every
    // 300 / 4 = 75 ms, and at speed 3 every 33.3 ms, which checked every 20 ms means every second
    // refresh.
    const bool small = std::abs(HTScSpeed) == 1 && since >= SlowHoldMs;
    const bool large = !small && HTScSpeed != 0 && since >= FastHoldMs / (double(HTScSpeed) * HTScSpeed);
    if (!small && !large)
        return;
    const int amount = small ? HoldStepSmall : HoldStepLarge;
    // During a hold the pitch and text are set here, because Progress's turnBySteps does nothing
    // while HTScMov is set.
    if (HTScSpeed > 0) {
        HTScTickCount -= 1;
        SetPitch(FScene.Pitch + StepDegrees);
        Inject(-amount);
    } else {
        HTScTickCount += 1;
        SetPitch(FScene.Pitch - StepDegrees);
        Inject(amount);
    }
    SetText(std::to_string(HTScTickCount));
    // The next hold step is timed from this one.
    HTScMovStartTicks = now;
}

// Order matters: pitch and text come first, then the sprites, which may request a new mode on a
// channel-1 touch. The mode change is applied in the same refresh, then the mode labels and hold
// scrolling follow.
void TWheelModes::Progress()
{
    // The wheel and its text.
    const auto turnBySteps = [this](int32_t &Prev, int32_t Count) {
        // Only the size of the counter change counts, and FHallDir picks the direction. From Prev
        // 0 to Count -2 the turn is 30 degrees, so with FHallDir false the pitch grows by 30.
        if (Prev == Count || HTScMov)
            return;
        const double turn = double(StepDegrees) * std::abs(Prev - Count);
        SetPitch(In.FHallDir ? FScene.Pitch - turn : FScene.Pitch + turn);
        SetText(std::to_string(Count));
        Prev = Count;
    };
    switch (FActiveMode) {
    case TActiveMode::amHTSc:
        turnBySteps(HTScPrevTickCount, HTScTickCount);
        break;
    case TActiveMode::amFly:
        turnBySteps(FlyPrevTickCount, FlyTickCount);
        break;
    case TActiveMode::amOff:
    case TActiveMode::amAuto:
        // In Absolute or off, the pitch follows the decoded angle directly.
        if (FScene.Pitch != In.FinalWheelVal) {
            SetPitch(In.FinalWheelVal);
            SetText(DegreesText(In.FinalWheelVal));
        }
        break;
    }
    if (FActiveMode == TActiveMode::amOff)
        ApplyPictureRule();

    SetAlpha(TWheelScene::sgMovement, In.FHallMov);
    ChannelSprite(0, In.Touch0, In.Prox0);
    ChannelSprite(1, In.Touch1, In.Prox1);

    // Off shows the live angle. Every other mode restarts the pitch at 0 with the text "0", and
    // Hold To Scroll and Relative also zero their counter.
    if (FActiveMode != FActiveModeCur) {
        switch (FActiveMode) {
        case TActiveMode::amOff:
            SetText(DegreesText(In.FinalWheelVal));
            SetPitch(In.FinalWheelVal);
            break;
        case TActiveMode::amAuto:
            break;
        case TActiveMode::amHTSc:
            HTScTickCount = 0;
            break;
        case TActiveMode::amFly:
            FlyTickCount = 0;
            break;
        }
        if (FActiveMode != TActiveMode::amOff) {
            SetPitch(0);
            SetText("0");
        }
        FActiveModeCur = FActiveMode;
    }
    if (FScene.Mode != FActiveModeCur) {
        FScene.Mode = FActiveModeCur;
        ++FScene.Version;
    }
    SetAlpha(TWheelScene::sgAbsolute, FActiveModeCur == TActiveMode::amAuto);
    SetAlpha(TWheelScene::sgHoldToScroll, FActiveModeCur == TActiveMode::amHTSc);
    SetAlpha(TWheelScene::sgRelative, FActiveModeCur == TActiveMode::amFly);

    // The hold can also run in Absolute while channel 0 is touched.
    if (FActiveModeCur == TActiveMode::amHTSc || (FActiveModeCur == TActiveMode::amAuto && In.Touch0))
        ProcHTScMov();
}

// state tracks the last input per channel. The shown texture changes only when touch or proximity
// starts, and the opacity rises or falls one step per call.
void TWheelModes::ChannelSprite(int Channel, bool Touch, bool Prox)
{
    TRecourceStatus &state = FSpriteResources[size_t(Channel)];
    const auto texture = [this, Channel](TRecourceStatus Texture) {
        TRecourceStatus &shown = FScene.SpriteTextures[size_t(Channel)];
        if (shown != Texture) {
            shown = Texture;
            ++FScene.Version;
        }
    };
    const auto group = Channel == 0 ? TWheelScene::sgChannel1 : TWheelScene::sgChannel2;
    // Touch is checked before proximity, so touch wins when both are set.
    if (Touch) {
        if (state != TRecourceStatus::rsTouch) {
            state = TRecourceStatus::rsTouch;
            texture(state);
            // A touch on channel 1 moves on to the next mode.
            if (Channel == 1) {
                // This runs only on the change into touch, so a held touch moves the mode on once.
                FActiveMode = NextMode(FActiveMode);
                // The new mode then measures from the current angle.
                ResetWheelModes();
            }
        }
        SetAlpha(group, true);
    } else if (Prox) {
        if (state != TRecourceStatus::rsProx) {
            state = TRecourceStatus::rsProx;
            texture(state);
        }
        SetAlpha(group, true);
    } else {
        // The sprite keeps its last texture while it fades out.
        state = TRecourceStatus::rsNone;
        SetAlpha(group, false);
    }
}

// ---- Mode changes ----------------------------------------------------------------------------

void TWheelModes::ResetWheelModes()
{
    HTScMov = false;
    HTScActive = false;
    HTScMovStart = false;
    HTScTickCount = 0;
    HTScPrevTickCount = 0;
    PrevFinalWheel = In.FinalWheelVal;
    HTScOri = In.FinalWheelVal;
    FlyPrevVal = In.FinalWheelVal;
    FlyMov = false;
    FlyTickCount = 0;
    FlyPrevTickCount = 0;
}

// The click is compared with the requested mode: clicking Absolute while Absolute is requested
// turns the modes off, and clicking Relative requests Relative.
void TWheelModes::ModeClick(TActiveMode Mode)
{
    ResetWheelModes();
    FActiveMode = FActiveMode == Mode ? TActiveMode::amOff : Mode;
}

void TWheelModes::Start()
{
    FActiveMode = TActiveMode::amAuto;
    FActiveModeCur = TActiveMode::amAuto;
    SetWheelTexture(TRecourceStatus::rsNone);
    FSpriteResources = {};
    ResetWheelModes();
}

// ---- The scene -------------------------------------------------------------------------------

void TWheelModes::ApplyPictureRule()
{
    // Still, the wheel gets the plain texture. Turning with FHallDir set shows the up picture, and
    // turning the other way the down picture.
    if (!In.FHallMov)
        SetWheelTexture(TRecourceStatus::rsNone);
    else
        SetWheelTexture(In.FHallDir ? TRecourceStatus::rsProx : TRecourceStatus::rsTouch);
}

void TWheelModes::SetWheelTexture(TRecourceStatus Texture)
{
    if (FScene.WheelTexture == Texture)
        return;
    FScene.WheelTexture = Texture;
    ++FScene.Version;
}

void TWheelModes::SetPitch(double Pitch)
{
    if (FScene.Pitch == Pitch)
        return;
    FScene.Pitch = Pitch;
    ++FScene.Version;
}

void TWheelModes::SetText(const std::string &Text)
{
    if (FScene.DegText == Text)
        return;
    FScene.DegText = Text;
    ++FScene.Version;
}

// Moves one step per call, clamped to 0..AlphaSteps, so from 0 a sprite is fully shown after four
// refreshes.
void TWheelModes::SetAlpha(TWheelScene::TGroup Group, bool Rising)
{
    int &alpha = FScene.Alpha[Group];
    const int next = Rising ? std::min(alpha + 1, TWheelScene::AlphaSteps) : std::max(alpha - 1, 0);
    if (next == alpha)
        return;
    alpha = next;
    ++FScene.Version;
}
