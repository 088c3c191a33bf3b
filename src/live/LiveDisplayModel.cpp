/*
 * Holds what the live display should show, as plain values, and never touches a widget. Each
 * label's text and colours live in FLabels. Setters compare against the stored value and set one
 * bit per label in the text or colour mask only when something differs, and picture changes use a
 * per-channel mask. TLiveDisplay takes these masks and applies just those labels. UpdateLabels and
 * UpdateGraphs run once per packet: they turn TLiveValues into label texts, channel picture
 * states, two bar series and scope points. FBlocks, FChecked, FDeltaOnly, FEngineeringMode and
 * FEventMode decide which values count.
 */
#include "live/LiveDisplayModel.h"

#include "scope/LiveScope.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }

constexpr const char *NA = "N/A";

struct TChannelColours {
    QRgb Bright;
    QRgb Dark;
};

constexpr TChannelColours TouchColours{Rgb(255, 51, 51), Rgb(158, 32, 29)};
constexpr TChannelColours ProxColours{Rgb(0, 107, 215), Rgb(0, 64, 128)};
constexpr TChannelColours IdleColours{Rgb(0, 193, 97), Rgb(0, 128, 64)};
constexpr TChannelColours LowPowerColours{Rgb(0, 191, 191), Rgb(0, 128, 128)};
constexpr TChannelColours HaltColours{Rgb(199, 199, 199), Rgb(112, 112, 112)};
constexpr QRgb ExtraBarColour = Rgb(0, 193, 97);

// Indexed by LiveLabel, so the order must match those indices: the eight counts, the LTAs, the
// deltas, the five flags, then the events in the same order as Events.
const char *const LabelNames[LiveLabel::Count] = {
    "CS0Lbl", "CS1Lbl", "CS2Lbl", "CS3Lbl", "CS4Lbl", "CS5Lbl", "CS6Lbl", "CS7Lbl",
    "LTA0Lbl", "LTA1Lbl", "LTA2Lbl", "LTA3Lbl", "LTA4Lbl", "LTA5Lbl",
    "DT0Lbl", "DT1Lbl", "DT2Lbl", "DT3Lbl", "DT4Lbl", "DT5Lbl",
    "ResetLabel", "LPLabel", "PowerModesLabel", "ATIBLabel", "NPSegLabel",
    "FEGlobalLabel", "FEProxLabel", "FESARLabel", "FEHallLabel", "FEMetalDLabel",
    "FESysLabel", "FEPmuLabel", "FESARAcLabel", "FEHallCoverLabel",
};

// Each entry ties an event label to the TLiveValues member that lights it and to its lit colours.
// Its position plus LiveLabel::Event0 gives its label index.
const std::array<TEventLabelInfo, TLiveDisplayModel::EventCount> Events{{
    {"FEGlobalLabel", "Global Event", &TLiveValues::FEGlobal, Rgb(0, 255, 255), Rgb(0, 0, 0), true},
    {"FEProxLabel", "PXS", &TLiveValues::FEPxs, Rgb(0, 0, 255), Rgb(255, 255, 255), false},
    {"FESARLabel", "SAR", &TLiveValues::FESAR, Rgb(255, 255, 0), Rgb(0, 0, 0), false},
    {"FEHallLabel", "HALL", &TLiveValues::FEHall, Rgb(0, 255, 0), Rgb(0, 0, 0), false},
    {"FEMetalDLabel", "Metal Detect", &TLiveValues::FEMetal, Rgb(128, 128, 128), Rgb(255, 255, 255), false},
    {"FESysLabel", "System", &TLiveValues::FESys, Rgb(255, 0, 0), Rgb(255, 255, 255), false},
    {"FEPmuLabel", "PMU", &TLiveValues::FEPmu, Rgb(0, 128, 0), Rgb(255, 255, 255), false},
    {"FESARAcLabel", "SAR Active", &TLiveValues::FESarActive, Rgb(166, 202, 240), Rgb(0, 0, 0), false},
    {"FEHallCoverLabel", "HALL Cover", &TLiveValues::FEHallClosed, Rgb(255, 128, 0), Rgb(255, 255, 255), true},
}};

TChannelColours ChannelColours(const TLiveValues &V, int n)
{
    // In low power, the power mode decides before touch or proximity. Mode 1 colours every channel
    // low-power, mode 2 colours channel 0 low-power and the rest halt-grey, and mode 3 colours all
    // of them halt-grey. Any other mode falls through to touch, then proximity, then idle.
    if (V.FLP) {
        switch (V.FPowerMode) {
        case 1: return LowPowerColours;
        case 2: return n == 0 ? LowPowerColours : HaltColours;
        case 3: return HaltColours;
        default: break;
        }
    }
    if (V.FTouchBools[n])
        return TouchColours;
    if (V.FProxBools[n])
        return ProxColours;
    return IdleColours;
}

} // namespace

TLiveDisplayModel::TLiveDisplayModel()
{
    // Boxes 6 and 7, the engineering bars, start unticked, and every channel box starts ticked.
    FChecked.fill(true);
    FChecked[6] = FChecked[7] = false;
    for (int i = 0; i < LiveLabel::Count; ++i) {
        // The flag labels from Reset up to the events start as "No", except PowerModes, which
        // starts as "N/A" like the value labels.
        SetText(i, i >= LiveLabel::Reset && i < LiveLabel::Event0 && i != LiveLabel::PowerModes ? "No" : NA);
        FLabels[i].Font = Black;
        FLabels[i].Back = LabelGrey;
    }
    for (int e = 0; e < EventCount; ++e)
        SetText(LiveLabel::Event0 + e, Events[e].Caption);
}

const char *TLiveDisplayModel::LabelName(int Label) { return LabelNames[Label]; }

const std::array<TEventLabelInfo, TLiveDisplayModel::EventCount> &TLiveDisplayModel::EventLabels() { return Events; }

void TLiveDisplayModel::SetText(int Label, const char *Text)
{
    // Over-long text is cut to the buffer size. An identical length and bytes return early, so
    // resending the same value sets no change bit. The mask has 64 bits, so it holds
    // LiveLabel::Count labels only while that count stays at or below 64.
    const size_t n = std::min(std::strlen(Text), FLabels[Label].Text.size());
    TLabelLook &l = FLabels[Label];
    if (l.Length == n && std::memcmp(l.Text.data(), Text, n) == 0)
        return;
    std::memcpy(l.Text.data(), Text, n);
    l.Length = static_cast<uint8_t>(n);
    FTextChanges |= uint64_t(1) << Label;
}

void TLiveDisplayModel::SetNumber(int Label, int32_t Value)
{
    char text[16];
    // One byte is kept back for the terminator. The longest int32_t, -2147483648, needs 11
    // characters, so it fits.
    const auto end = std::to_chars(text, text + sizeof text - 1, Value).ptr;
    *end = 0;
    SetText(Label, text);
}

void TLiveDisplayModel::SetColours(int Label, QRgb Font, QRgb Back)
{
    TLabelLook &l = FLabels[Label];
    if (l.Font == Font && l.Back == Back)
        return;
    l.Font = Font;
    l.Back = Back;
    FColourChanges |= uint64_t(1) << Label;
}

void TLiveDisplayModel::SetPicture(int Channel, TRecourceStatus State)
{
    // Unlike text and colours, a picture is always flagged, even for the same state. Clearing the
    // stale bit ends a reassignment that a channel click requested.
    FResources[Channel] = State;
    FPictureChanges |= 1u << Channel;
    FStalePictures &= static_cast<uint8_t>(~(1u << Channel));
}

void TLiveDisplayModel::UpdateLabels(const TLiveValues &V, uint32_t Now)
{
    UpdatePictures(V);
    UpdateValueLabels(V);
    // Without system flags the flag and event labels keep their last state.
    if (!FBlocks.SysFlagsActive)
        return;
    // Flags come before events. Both are skipped when system flags are missing from the stream.
    UpdateFlagLabels(V);
    UpdateEventLabels(V, Now);
}

void TLiveDisplayModel::UpdatePictures(const TLiveValues &V)
{
    for (int n = 0; n < ChannelCount; ++n) {
        TRecourceStatus want = TRecourceStatus::rsNone;
        // Without the touch/proximity block every channel wants "none". Touch outranks proximity.
        if (FBlocks.PTActive) {
            if (V.FTouchBools[n])
                want = TRecourceStatus::rsTouch;
            else if (V.FProxBools[n])
                want = TRecourceStatus::rsProx;
        }
        // A picture is only reassigned when its state changes, or when a channel click
        // left it out of date.
        if (FResources[n] != want || (FStalePictures & (1u << n)))
            SetPicture(n, want);
    }
}

void TLiveDisplayModel::UpdateValueLabels(const TLiveValues &V)
{
    using namespace LiveLabel;
    // In delta-only mode the count and LTA labels read "N/A". The delta labels below depend only
    // on the two blocks being streamed, so they keep showing.
    const bool counts = FBlocks.CSActive && !FDeltaOnly;
    for (int n = 0; n < ChannelCount; ++n) {
        if (counts && FChecked[n])
            SetNumber(CS0 + n, n == 0 && V.FLP ? V.FLPcsCH : V.FCurrentChs[n]);
        else
            SetText(CS0 + n, NA);
    }

    const bool ltas = FBlocks.LTAActive && !FDeltaOnly;
    if (ltas && FChecked[0])
        SetNumber(LTA0, V.FLP ? V.FLPltaCH : V.FLTAChs[0]);
    else
        SetText(LTA0, NA);
    if (ltas && FChecked[1])
        SetNumber(LTA0 + 1, V.FLTAChs[1]);
    else
        SetText(LTA0 + 1, NA);

    const bool deltas = FBlocks.CSActive && FBlocks.LTAActive;
    if (deltas && FChecked[0])
        SetNumber(DT0, V.FLP ? V.FLPltaCH - V.FLPcsCH : V.FLTAChs[0] - V.FCurrentChs[0]);
    else
        SetText(DT0, NA);
    if (deltas && FChecked[1])
        SetNumber(DT0 + 1, V.FLTAChs[1] - V.FCurrentChs[1]);
    else
        SetText(DT0 + 1, NA);
    // Only channels 0 and 1 have an LTA of their own.
    for (int n = 2; n < ChannelCount; ++n) {
        SetText(LTA0 + n, NA);
        SetText(DT0 + n, NA);
    }

    // Outside engineering mode, labels 6 and 7 are left as they are.
    if (FEngineeringMode) {
        if (V.Bar1Shown)
            SetNumber(CS0 + 6, V.Bar1Val);
        else
            SetText(CS0 + 6, NA);
        if (V.Bar2Shown)
            SetNumber(CS0 + 7, V.Bar2Val);
        else
            SetText(CS0 + 7, NA);
    }
}

void TLiveDisplayModel::UpdateFlagLabels(const TLiveValues &V)
{
    using namespace LiveLabel;
    SetText(Reset, V.FShowReset ? "Yes" : "No");
    if (V.FLP) {
        SetText(LP, "Yes");
        // An unlisted power mode keeps the previous PowerModes text and colours.
        switch (V.FPowerMode) {
        case 1:
            SetText(PowerModes, "Low Power");
            SetColours(PowerModes, Black, Rgb(0, 191, 191));
            break;
        case 2:
            SetText(PowerModes, "Ultra Low Power");
            SetColours(PowerModes, Black, Rgb(192, 192, 192));
            break;
        case 3:
            SetText(PowerModes, "Halt Mode");
            SetColours(PowerModes, Black, Rgb(128, 128, 128));
            break;
        default:
            break;
        }
    } else {
        SetText(LP, "No");
        SetText(PowerModes, "Normal Power");
        SetColours(PowerModes, Black, Rgb(0, 193, 97));
    }
    SetText(ATIB, V.FATIBusy ? "Yes" : "No");
    SetText(NPSeg, V.FSegNPActive ? "Yes" : "No");
}

void TLiveDisplayModel::UpdateEventLabels(const TLiveValues &V, uint32_t Now)
{
    for (int e = 0; e < EventCount; ++e) {
        // Flag is a pointer to a TLiveValues member. Outside event mode, a lit label goes out here
        // once its flag has cleared and EventsTime has passed since it lit. In event mode,
        // EventTimer does that through ExpireEvents.
        if (V.*Events[e].Flag) {
            // A label that stays lit keeps its first stamp.
            if (!FEventLit[e])
                LightEvent(e, Now);
        } else if (FEventLit[e] && !FEventMode && Now - FEventCounts[e] >= EventsTime) {
            PutOutEvent(e);
        }
    }
}

void TLiveDisplayModel::LightEvent(int Event, uint32_t Now)
{
    SetColours(LiveLabel::Event0 + Event, Events[Event].LitFont, Events[Event].LitBack);
    FEventLit[Event] = true;
    FEventCounts[Event] = Now;
    // The request tells the display to start EventTimer, which puts the label out again.
    if (FEventMode)
        FEventTimerRequest = 1;
}

void TLiveDisplayModel::PutOutEvent(int Event)
{
    SetColours(LiveLabel::Event0 + Event, Black, LabelGrey);
    FEventLit[Event] = false;
    FEventCounts[Event] = 0;
}

void TLiveDisplayModel::ExpireEvents(uint32_t Now)
{
    for (int e = 0; e < EventCount; ++e)
        if (FEventLit[e] && Now - FEventCounts[e] >= EventsTime)
            PutOutEvent(e);
}

void TLiveDisplayModel::UpdateGraphs(const TLiveValues &V, ILiveScope *Scope)
{
    std::array<TChannelColours, ChannelCount> colours;
    for (int n = 0; n < ChannelCount; ++n)
        colours[n] = ChannelColours(V, n);

    // Series 1 holds counts, or in delta-only mode LTA minus count. It holds 0 for unticked
    // channels or missing blocks. Engineering mode appends the two extra bars in a fixed colour,
    // whether or not boxes 6 and 7 are ticked.
    FSeries1.Count = ChannelCount;
    for (int n = 0; n < ChannelCount; ++n) {
        double value = 0;
        if (FBlocks.CSActive && FChecked[n]) {
            if (!FDeltaOnly)
                value = V.FCurrentChs[n];
            else if (FBlocks.LTAActive)
                value = V.FLTAChs[n] - V.FCurrentChs[n];
        }
        FSeries1.Values[n] = value;
        FSeries1.Colours[n] = colours[n].Bright;
    }
    if (FEngineeringMode) {
        FSeries1.Values[6] = V.Bar1Val;
        FSeries1.Values[7] = V.Bar2Val;
        FSeries1.Colours[6] = FSeries1.Colours[7] = ExtraBarColour;
        FSeries1.Count = 8;
    }

    // Series 2 is empty without LTAs. In delta-only mode it shows the delta again in the bright
    // colour.
    FSeries2.Count = FBlocks.LTAActive ? ChannelCount : 0;
    for (int n = 0; n < FSeries2.Count; ++n) {
        double value = 0;
        QRgb colour = colours[n].Bright;
        if (FChecked[n]) {
            if (!FDeltaOnly) {
                value = V.FLTAChs[n];
                // Channels 2..5 have no LTA of their own: their bar repeats the count.
                if (n < 2)
                    colour = colours[n].Dark;
            } else if (FBlocks.CSActive) {
                value = V.FLTAChs[n] - V.FCurrentChs[n];
            }
        }
        FSeries2.Values[n] = value;
        FSeries2.Colours[n] = colour;
    }

    if (Scope)
        FeedScope(V, *Scope);
}

void TLiveDisplayModel::FeedScope(const TLiveValues &V, ILiveScope &Scope) const
{
    // The scope is fed only when both the scope and the model have active channels. If either has
    // none, its update timer stops and no point is added.
    if (!Scope.FActiveChannels() || !FActiveChannels) {
        Scope.StopUpdateTimer();
        return;
    }
    // The x position advances only when at least one source adds data. Otherwise points keep being
    // written at the same x.
    const bool adding = FBlocks.CSActive || FBlocks.LTAActive || Scope.WheelDegreesTicked();
    if (adding) {
        Scope.StartUpdateTimer();
        Scope.IncNrOfChartPoints();
    } else {
        Scope.StopUpdateTimer();
    }

    const int x = Scope.FXPos();
    if (FBlocks.CSActive) {
        if (!FDeltaOnly) {
            // The scope keeps every channel's trace, ticked or not.
            Scope.AddXY(0, x, V.FLP ? V.FLPcsCH : V.FCurrentChs[0]);
            for (int n = 1; n < ChannelCount; ++n)
                Scope.AddXY(n, x, V.FCurrentChs[n]);
        } else {
            // In delta-only mode only the first four traces are fed, and each needs both the
            // scope's own count box and the channel box ticked.
            for (int n = 0; n < 4; ++n)
                if (Scope.CountChecked(n) && FChecked[n])
                    Scope.AddXY(n, x, V.FLTAChs[n] - V.FCurrentChs[n]);
        }
    }
    // Traces 6 and 7 carry the two LTAs, and traces 8 to 10 carry the wheel values. These are
    // added whatever the count mode.
    Scope.AddXY(6, x, V.FLP ? V.FLPltaCH : V.FLTAChs[0]);
    Scope.AddXY(7, x, V.FLTAChs[1]);
    Scope.AddXY(8, double(x), double(V.WheelValRaw));
    Scope.AddXY(9, double(x), double(V.WheelValFiltered));
    Scope.AddXY(10, double(x), double(V.WheelIntervalValue));
    if (adding)
        Scope.IncXPos();
}

uint8_t TLiveDisplayModel::ChannelsClicked()
{
    uint8_t mask = 0;
    for (int n = 0; n < ChannelCount; ++n) {
        if (!FChecked[n])
            continue;
        mask |= static_cast<uint8_t>(1u << n);
        FResources[n] = TRecourceStatus::rsNone;
        // Ticked channels are set to "none" and marked stale, so the next UpdatePictures calls
        // SetPicture even when "none" is still wanted. An empty mask clears FActiveChannels, which
        // stops the scope.
        FStalePictures |= static_cast<uint8_t>(1u << n);
    }
    FActiveChannels = mask != 0;
    return mask;
}

void TLiveDisplayModel::ResetPictures()
{
    for (int n = 0; n < ChannelCount; ++n)
        SetPicture(n, TRecourceStatus::rsNone);
}

void TLiveDisplayModel::SetEngineeringMode(bool On)
{
    FEngineeringMode = On;
    // Turning the mode on pads series 1 to TBarFill::MaxBars with zeroed extra bars, until the
    // next packet fills them. Turning it off trims the count back to the channels and leaves the
    // values in place.
    if (On && FSeries1.Count < TBarFill::MaxBars) {
        FSeries1.Values[6] = FSeries1.Values[7] = 0;
        FSeries1.Colours[6] = FSeries1.Colours[7] = ExtraBarColour;
        FSeries1.Count = TBarFill::MaxBars;
    } else if (!On) {
        FSeries1.Count = std::min(FSeries1.Count, int(ChannelCount));
    }
}
