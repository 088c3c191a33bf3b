#pragma once
// The scope's own point store: the X and Y values of the last 2500 samples of each of its
// eleven traces. Points go in with AddXY at index FNrOfChartPoints - 1; once the buffers
// are full every new point drops the oldest point of its trace. Each trace is a ring, so
// dropping a point moves nothing: index i of a trace is read through its start offset.

#include <array>
#include <memory>

class TScopeBuffers {
public:
    static constexpr int SeriesCount = 11;
    static constexpr int FMaxNrChartPoints = 2500;

    TScopeBuffers();

    // Number of valid points in every buffer; the feeder counts it up once per sample.
    int FNrOfChartPoints = 0;
    // The buffers are full and now roll.
    bool FMaxPoints = false;
    // A trace has received data at least once.
    std::array<bool, SeriesCount> FChanged{};

    // Stores one point of one trace (SeriesNr 0..10; others are ignored).
    void AddXY(int SeriesNr, double X, double Y);
    // "Restart Scope": no points and not full; the values stay until overwritten.
    void Restart();

    double X(int SeriesNr, int Index) const { return FDesChartX[Slot(SeriesNr, Index)]; }
    double Y(int SeriesNr, int Index) const { return FDesChartY[Slot(SeriesNr, Index)]; }

    // The smallest and largest Y (each rounded to an integer, ties to even) over the last
    // XRange indices of the ticked traces; false when none of them has a point there.
    bool YExtent(const std::array<bool, SeriesCount> &Ticked, int XRange, int &Min, int &Max) const;

private:
    size_t Slot(int SeriesNr, int Index) const
    {
        int i = FStart[size_t(SeriesNr)] + Index;
        if (i >= FMaxNrChartPoints)
            i -= FMaxNrChartPoints;
        return size_t(SeriesNr) * FMaxNrChartPoints + size_t(i);
    }

    std::unique_ptr<double[]> FDesChartX;
    std::unique_ptr<double[]> FDesChartY;
    std::array<int, SeriesCount> FStart{}; // ring offset of index 0 per trace
};
