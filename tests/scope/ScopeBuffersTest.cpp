// The scope's point store: rolling once full, traces that are fed or not, the rescale
// window, and the CSV of the buffered points.

#include "scope/ScopeBuffers.h"
#include "scope/ScopeExport.h"

#include <gtest/gtest.h>

namespace {

// One sample as the feeder stores it: the count first, then the points at X.
void Sample(TScopeBuffers &b, int X, std::initializer_list<std::pair<int, double>> points)
{
    ++b.FNrOfChartPoints;
    for (const auto &[series, y] : points)
        b.AddXY(series, X, y);
}

} // namespace

TEST(ScopeBuffersTest, AfterOneMoreSampleThanFitsTheOldestIsDropped)
{
    TScopeBuffers b;
    for (int x = 0; x < 2501; ++x)
        Sample(b, x, {{0, 1000 + x}, {8, x / 2.0}});
    EXPECT_TRUE(b.FMaxPoints);
    EXPECT_EQ(b.FNrOfChartPoints, TScopeBuffers::FMaxNrChartPoints);
    // Samples 2 .. 2501 (X 1 .. 2500), in order, in both traces.
    for (int i = 0; i < TScopeBuffers::FMaxNrChartPoints; ++i) {
        ASSERT_EQ(b.X(0, i), i + 1) << i;
        ASSERT_EQ(b.Y(0, i), 1001 + i) << i;
        ASSERT_EQ(b.X(8, i), i + 1) << i;
    }
    // Rolling goes on: after 1000 more the buffers start at X 1001.
    for (int x = 2501; x < 3501; ++x)
        Sample(b, x, {{0, 7}, {8, 7}});
    EXPECT_EQ(b.X(0, 0), 1001);
    EXPECT_EQ(b.X(0, 2499), 3500);
    EXPECT_TRUE(b.FChanged[0]);
    EXPECT_FALSE(b.FChanged[1]);
}

TEST(ScopeBuffersTest, TraceFedLaterKeepsItsOwnPlace)
{
    // Series 1 joins at the third sample: it writes at the current index, not at its own count.
    TScopeBuffers b;
    Sample(b, 0, {{0, 10}});
    Sample(b, 1, {{0, 11}});
    Sample(b, 2, {{0, 12}, {1, 500}});
    EXPECT_EQ(b.X(1, 2), 2);
    EXPECT_EQ(b.Y(1, 2), 500);
    EXPECT_EQ(b.Y(1, 0), 0); // never written
    // Points outside the eleven traces are ignored, without harm.
    b.AddXY(11, 3, 3);
    b.AddXY(-1, 3, 3);
}

TEST(ScopeBuffersTest, YExtentLooksAtTheLastXRangeIndicesOfTickedTraces)
{
    TScopeBuffers b;
    std::array<bool, TScopeBuffers::SeriesCount> ticked{};
    int lo = 1, hi = 2;
    EXPECT_FALSE(b.YExtent(ticked, 600, lo, hi));
    for (int x = 0; x < 1000; ++x)
        Sample(b, x, {{0, x < 400 ? 5000.0 : 400 + (x % 501)}, {1, -3000}, {8, 180.5}});
    ticked[0] = true;
    ASSERT_TRUE(b.YExtent(ticked, 600, lo, hi));
    EXPECT_EQ(lo, 400);
    EXPECT_EQ(hi, 900);
    // An unticked trace does not count; ticked traces count whether shown or not.
    ticked[1] = true;
    ASSERT_TRUE(b.YExtent(ticked, 600, lo, hi));
    EXPECT_EQ(lo, -3000);
    // Wheel values are rounded, ties to even: 180.5 gives 180.
    ticked = {};
    ticked[8] = true;
    ASSERT_TRUE(b.YExtent(ticked, 600, lo, hi));
    EXPECT_EQ(lo, 180);
    EXPECT_EQ(hi, 180);
    // A window wider than the points looks at all of them.
    ticked = {};
    ticked[0] = true;
    ASSERT_TRUE(b.YExtent(ticked, 1500, lo, hi));
    EXPECT_EQ(hi, 5000);
    // After a restart no trace has a point.
    b.Restart();
    EXPECT_FALSE(b.YExtent(ticked, 600, lo, hi));
}

TEST(ScopeBuffersTest, CsvHoldsTheBufferedPointsOfTheChosenTraces)
{
    TScopeBuffers b;
    Sample(b, 0, {{0, 1400}, {6, 1280}, {8, 12.25}});
    Sample(b, 1, {{0, 1401}, {6, 1281}, {8, 359}});
    EXPECT_EQ(ScopeExport::Csv(b, {0, 6, 8}), QByteArray("Sample,CS0,LT0,Wheel\r\n"
                                                        "0,1400,1280,12.25\r\n"
                                                        "1,1401,1281,359\r\n"));
    EXPECT_EQ(ScopeExport::Csv(b, {}), QByteArray("Sample\r\n"));
}
