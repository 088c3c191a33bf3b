#pragma once
// What the live display shows, without widgets: the texts and colours of its labels,
// the picture state of each channel, the bar values and colours and the lit event labels.
// A packet updates it in place; the display then applies only what changed, so a steady
// stream costs no text or picture assignment and nothing here allocates.

#include "stream/LiveValues.h"

#include <QtGui/qrgb.h>

#include <array>
#include <cstdint>

class ILiveScope;

enum class TRecourceStatus : uint8_t { rsNone, rsProx, rsTouch };

// Label indices of the model, in the order of their object names (LabelName).
namespace LiveLabel {
constexpr int CS0 = 0;     // CS0Lbl .. CS7Lbl (6 and 7: the extra bars)
constexpr int LTA0 = 8;    // LTA0Lbl .. LTA5Lbl
constexpr int DT0 = 14;    // DT0Lbl .. DT5Lbl
constexpr int Reset = 20;
constexpr int LP = 21;
constexpr int PowerModes = 22;
constexpr int ATIB = 23;
constexpr int NPSeg = 24;
constexpr int Event0 = 25; // the nine event labels in the order of EventLabels()
constexpr int Count = 34;
} // namespace LiveLabel

// One event label: its flag, its looks when lit and whether the group shows it.
struct TEventLabelInfo {
    const char *Name;
    const char *Caption;
    bool TLiveValues::*Flag;
    QRgb LitBack;
    QRgb LitFont;
    bool Shown;
};

struct TLabelLook {
    std::array<char, 16> Text{};
    uint8_t Length = 0;
    QRgb Font = 0;
    QRgb Back = 0;
};

// One packet's bars: Series1 (counts, plus the extra bars) and Series2 (LTAs).
struct TBarFill {
    static constexpr int MaxBars = 8;
    std::array<double, MaxBars> Values{};
    std::array<QRgb, MaxBars> Colours{};
    int Count = 0;
};

class TLiveDisplayModel {
public:
    static constexpr int ChannelCount = TLiveValues::ChannelCount;
    static constexpr int EventCount = 9;
    static constexpr QRgb LabelGrey = 0xFFF0F0F0;  // unlit event label and idle background
    static constexpr QRgb Black = 0xFF000000;

    TLiveDisplayModel();

    static const char *LabelName(int Label);
    static const std::array<TEventLabelInfo, EventCount> &EventLabels();

    // ---- Inputs ----
    TStreamBlocks FBlocks;
    bool FEventMode = false;
    bool FDeltaOnly = false;             // baseline view
    uint32_t EventsTime = 200;           // ms an event label stays lit at least
    std::array<bool, 8> FChecked{};      // CH0Check .. CH7Check

    // ---- Algorithms ----
    // Channel pictures, value labels, flag and event labels. Now is the tick count.
    void UpdateLabels(const TLiveValues &V, uint32_t Now);
    // Both bar series; then the scope feed when a scope is given.
    void UpdateGraphs(const TLiveValues &V, ILiveScope *Scope);
    // Expire lit event labels whose stamp is EventsTime old (the event-mode timer).
    void ExpireEvents(uint32_t Now);
    // A channel box changed: the mask of ticked channels 0..5; ticked channels go back to
    // rsNone so their picture is redrawn by the next packet.
    uint8_t ChannelsClicked();
    // Start: every picture back to none.
    void ResetPictures();
    // The extra bars appear as two zero bars, or go.
    void SetEngineeringMode(bool On);

    // ---- Results ----
    const TLabelLook &Label(int Index) const { return FLabels[Index]; }
    std::array<TRecourceStatus, ChannelCount> FResources{};
    bool FActiveChannels = true;
    bool FEngineeringMode = false;
    const TBarFill &Series1() const { return FSeries1; }
    const TBarFill &Series2() const { return FSeries2; }
    uint32_t EventStamp(int Event) const { return FEventCounts[Event]; }
    bool EventLit(int Event) const { return FEventLit[Event]; }

    // What changed since the last Take...: bit n = label n / channel picture n. The
    // event-timer request is set when a label lit up in event mode.
    uint64_t TakeTextChanges() { return Take(FTextChanges); }
    uint64_t TakeColourChanges() { return Take(FColourChanges); }
    uint8_t TakePictureChanges() { return static_cast<uint8_t>(Take(FPictureChanges)); }
    bool TakeEventTimerRequest() { return static_cast<bool>(Take(FEventTimerRequest)); }

private:
    static uint64_t Take(uint64_t &Bits)
    {
        const uint64_t b = Bits;
        Bits = 0;
        return b;
    }
    void UpdatePictures(const TLiveValues &V);
    void UpdateValueLabels(const TLiveValues &V);
    void UpdateFlagLabels(const TLiveValues &V);
    void UpdateEventLabels(const TLiveValues &V, uint32_t Now);
    void SetPicture(int Channel, TRecourceStatus State);
    void SetText(int Label, const char *Text);
    void SetNumber(int Label, int32_t Value);
    void SetColours(int Label, QRgb Font, QRgb Back);
    void LightEvent(int Event, uint32_t Now);
    void PutOutEvent(int Event);
    void FeedScope(const TLiveValues &V, ILiveScope &Scope) const;

    std::array<TLabelLook, LiveLabel::Count> FLabels{};
    std::array<uint32_t, EventCount> FEventCounts{};  // FEGlobalCount .. FEHallClosedCount
    std::array<bool, EventCount> FEventLit{};
    TBarFill FSeries1;
    TBarFill FSeries2;
    uint64_t FTextChanges = 0;
    uint64_t FColourChanges = 0;
    uint64_t FPictureChanges = 0;
    uint64_t FEventTimerRequest = 0;
    // Channels whose state a click reset: the next packet redraws them whatever it holds.
    uint8_t FStalePictures = 0;
};
