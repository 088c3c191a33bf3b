#pragma once
// What the live display needs of the scope window: its feed state, its point store and
// its part of the baseline view. The main window hands the scope window in behind this
// interface, so the display is built and tested without it.

class ILiveScope {
public:
    virtual ~ILiveScope() = default;

    // The scope's own active-channel flag.
    virtual bool FActiveChannels() const = 0;
    // "Wheel Degrees" is ticked.
    virtual bool WheelDegreesTicked() const = 0;
    // The scope's "Counts" box of channel n (0..5) is ticked.
    virtual bool CountChecked(int Channel) const = 0;

    // The update timer: StartUpdateTimer starts it only when it is stopped.
    virtual void StartUpdateTimer() = 0;
    virtual void StopUpdateTimer() = 0;

    // Point bookkeeping of one packet: FNrOfChartPoints grows by one, points go in at
    // FXPos, then FXPos moves on.
    virtual void IncNrOfChartPoints() = 0;
    virtual int FXPos() const = 0;
    virtual void IncXPos() = 0;
    virtual void AddXY(int SeriesNr, int X, int Y) = 0;      // series 0..7
    virtual void AddXY(int SeriesNr, double X, double Y) = 0; // series 8..10

    // Baseline view switched on (Y range -200 .. 1000, its fields "-200"/"1000", "Rescale
    // Scope View" disabled) or off (the button enabled and run); either way followed by
    // the scope's channel-box handler.
    virtual void BaselineView(bool On) = 0;
};
