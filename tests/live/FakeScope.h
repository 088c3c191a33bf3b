/*
 * Implements ILiveScope as a recorder: the query methods return public fields that a test sets
 * beforehand, and the feed methods append to or increment public fields that a test reads
 * afterwards. Points holds every AddXY call in order, with integer coordinates widened to double,
 * and Find returns the first point of a series. StartUpdateTimer counts a start only when the
 * timer was stopped.
 */
#pragma once
// A scope that records what the live display feeds it.
#include "scope/LiveScope.h"

#include <vector>

class FakeScope : public ILiveScope {
public:
    struct Point {
        int Series;
        double X;
        double Y;
    };

    bool Active = true;
    bool Wheel = false;
    bool Counts[6] = {true, true, true, true, true, true};
    bool TimerRunning = false;
    int TimerStarts = 0;
    int NrOfChartPoints = 0;
    int XPos = 0;
    std::vector<Point> Points;
    std::vector<bool> BaselineCalls;

    bool FActiveChannels() const override { return Active; }
    bool WheelDegreesTicked() const override { return Wheel; }
    // Channel must be 0..5, the size of Counts; a test unticks a channel in the scope by clearing
    // its entry.
    bool CountChecked(int Channel) const override { return Counts[Channel]; }
    void StartUpdateTimer() override
    {
        if (!TimerRunning)
            ++TimerStarts;
        TimerRunning = true;
    }
    void StopUpdateTimer() override { TimerRunning = false; }
    void IncNrOfChartPoints() override { ++NrOfChartPoints; }
    int FXPos() const override { return XPos; }
    void IncXPos() override { ++XPos; }
    void AddXY(int SeriesNr, int X, int Y) override { Points.push_back({SeriesNr, double(X), double(Y)}); }
    void AddXY(int SeriesNr, double X, double Y) override { Points.push_back({SeriesNr, X, Y}); }
    void BaselineView(bool On) override { BaselineCalls.push_back(On); }

    // Returns the earliest point of the series, or nullptr if the series got none.
    const Point *Find(int Series) const
    {
        for (const Point &p : Points)
            if (p.Series == Series)
                return &p;
        return nullptr;
    }
};
