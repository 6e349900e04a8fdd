/*
 * Tests line series from their stored points to the pixels on screen: reducing long series to
 * 20000 points, drawing, searching for points, and saving and loading them. Reductions are started
 * by Render() or by calling ReducePoints with a first and last index, then compared with results
 * worked out by hand or by PlainReduction, a simple second implementation. Pixel checks turn
 * values into positions through the current axes, so these are attached first. Saved data passes
 * through an archive over a file in memory.
 */
#include "chartfixture.h"

#include "platform/archive.h"
#include "platform/file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);

class ChartLineSerieTest : public ChartFixture {
protected:
    // Both vectors must have the same length, since the count is taken from x. They are gone when
    // this returns, so the series has to hold its own copy for the later checks.
    CChartLineSerie* Serie(std::vector<double> x, std::vector<double> y) {
        CChartLineSerie* serie = chart->CreateLineSerie();
        serie->SetColor(QColor(kRed));
        serie->AddPoints(x.data(), y.data(), x.size());
        return serie;
    }
};

TEST_F(ChartLineSerieTest, UpTo20000VisiblePointsAreDrawnFromTheSeriesBeyondFromTheReduction) {
    // Wide enough to keep all points of the longest case visible, so the number of visible points
    // equals count.
    UseStandardAxes(0, 30000, -1, 1);
    // The last count drawn directly, the first one that is reduced, and one well beyond.
    for (std::size_t count : {std::size_t(20000), std::size_t(20001), std::size_t(25000)}) {
        std::vector<double> x(count), y(count);
        std::iota(x.begin(), x.end(), 0.0);
        for (std::size_t i = 0; i < count; ++i)
            y[i] = (i % 7) / 7.0;
        CChartLineSerie* serie = Serie(x, y);
        Render();
        const auto& reduced = serie->GetReducedPoints();
        if (count == 20000) {
            EXPECT_TRUE(reduced.empty());
        } else {
            ASSERT_EQ(reduced.size(), 20000u) << count;
            EXPECT_EQ(reduced.front().x, 0);
            EXPECT_EQ(reduced.back().x, double(count - 1));
            // The capacity stays at the constant, so filling the buffer did not make it grow.
            EXPECT_EQ(reduced.capacity(), CChartLineSerie::kReducedCapacity);
        }
        // Leaves the next count alone on the chart. The reference to the reduced points must not
        // be used after this.
        chart->RemoveAllSeries();
    }
}

TEST_F(ChartLineSerieTest, ReductionKeepsThePointOfTheLargestTriangleOfEachBucket) {
    UseStandardAxes(0, 1, 0, 1);
    // 39998 points: every bucket holds two, bucket i the positions 2i - 1 and 2i.
    const std::size_t count = 2 * 19998 + 2;
    std::vector<double> x(count), y(count, 0.0);
    std::iota(x.begin(), x.end(), 0.0);
    // Bucket 5 holds positions 2 * 5 - 1 = 9 and 10. While the points around it are 0, the area
    // grows with the size of y whatever its sign, so 7 beats 3, and 4 and -4 in bucket 7 are
    // equal.
    y[9] = 3;   // bucket 5
    y[10] = -7; // the larger triangle with flat neighbours
    y[13] = 4;  // bucket 7: equal areas, the first wins
    y[14] = -4;
    CChartLineSerie* serie = Serie(x, y);
    const auto& reduced = serie->ReducePoints(0, count - 1);
    ASSERT_EQ(reduced.size(), 20000u);
    EXPECT_EQ(reduced[0].x, 0);
    EXPECT_EQ(reduced[5].x, 10);
    EXPECT_EQ(reduced[7].x, 13);
    EXPECT_EQ(reduced[1].x, 1) << "a flat bucket keeps its first point";
    EXPECT_EQ(reduced.back().x, double(count - 1));
}

TEST_F(ChartLineSerieTest, ReductionIsRedoneWhenTheRangeOrItsPointsChange) {
    UseStandardAxes(0, 1, 0, 1);
    const std::size_t count = 2 * 19998 + 2;
    std::vector<double> x(count), y(count, 0.0);
    std::iota(x.begin(), x.end(), 0.0);
    CChartLineSerie* serie = Serie(x, y);
    EXPECT_EQ(serie->ReducePoints(0, count - 1)[5].x, 9);
    const double later[] = {double(count)}, value[] = {0};
    // The added point lies behind the range asked for next, so the result for that range must stay
    // the same.
    serie->AddPoints(later, value, 1);
    EXPECT_EQ(serie->ReducePoints(0, count - 1)[5].x, 9);
    // The range now begins at position 1, so every bucket moves up by one and bucket 5 starts at
    // 10 instead of 9.
    EXPECT_EQ(serie->ReducePoints(1, count)[5].x, 10) << "another range";
    y[10] = 5;
    serie->SetPoints(x.data(), y.data(), count);
    // The same indexes as in the first call, but position 10 now has the larger triangle.
    EXPECT_EQ(serie->ReducePoints(0, count - 1)[5].x, 10) << "changed points";
}

TEST_F(ChartLineSerieTest, ReductionNeverPicksAPointOfUnknownValue) {
    UseStandardAxes(0, 1, 0, 1);
    const std::size_t count = 2 * 19998 + 2;
    std::vector<double> x(count), y(count, 0.0);
    std::iota(x.begin(), x.end(), 0.0);
    // Bucket 5 holds the NaN and the 1, bucket 6 the infinity and a 0. Without a check for finite
    // values the infinity would win on area, so the other point of each bucket must be kept.
    y[9] = std::nan("");
    y[10] = 1;
    y[11] = HUGE_VAL;
    CChartLineSerie* serie = Serie(x, y);
    const auto& reduced = serie->ReducePoints(0, count - 1);
    EXPECT_EQ(reduced[5].x, 10);
    EXPECT_EQ(reduced[6].x, 12);
}

// The x of the points largest-triangle-three-buckets keeps, found one point at a time with a single sum each.
std::vector<double> PlainReduction(const std::vector<double>& x, const std::vector<double>& y) {
    const std::size_t n = x.size(), inner = CChartLineSerie::kReducedPoints - 2;
    // First position of bucket i, counted from 1; the first and last points belong to no bucket.
    // For 39998 points this is 2i - 1. The bucket after the last one begins at n - 1, and the
    // limit n ends it there, so it holds just the final point. There must be at least as many
    // inner points as buckets, or some would be empty.
    const auto start = [&](std::size_t i) { return std::min(n, (i - 1) * (n - 2) / inner + 1); };
    const auto finite = [&](std::size_t j) { return std::isfinite(x[j]) && std::isfinite(y[j]); };
    std::vector<double> kept{x[0]};
    std::size_t chosen = 0;
    for (std::size_t i = 1; i <= inner; ++i) {
        double sumX = 0, sumY = 0;
        std::size_t count = 0;
        for (std::size_t j = start(i + 1); j < start(i + 2); ++j)
            if (finite(j)) {
                sumX += x[j];
                sumY += y[j];
                ++count;
            }
        // If the next bucket has no finite point, the third corner falls on the chosen point.
        // Every area is then 0 and the first finite point is kept.
        const double xa = count ? sumX / double(count) : x[chosen],
                     ya = count ? sumY / double(count) : y[chosen];
        // p * y + q * x + r is 0 on the line through the chosen point and the average. Elsewhere
        // its size is twice the triangle's area, and leaving out the halving does not change which
        // is largest.
        const double p = x[chosen] - xa, q = ya - y[chosen], r = -p * y[chosen] - q * x[chosen];
        std::size_t best = start(i);
        // Below any area, so that a first triangle of area 0 is accepted. The strict comparison
        // then keeps the first of equal ones, and best stays at the start of a bucket without
        // finite points.
        double bestArea = -1;
        for (std::size_t j = start(i); j < start(i + 1); ++j) {
            const double area = std::fabs(p * y[j] + q * x[j] + r);
            if (finite(j) && area > bestArea) {
                bestArea = area;
                best = j;
            }
        }
        kept.push_back(x[best]);
        chosen = best;
    }
    kept.push_back(x[n - 1]);
    return kept;
}

TEST_F(ChartLineSerieTest, ReductionOfLongBucketsKeepsWhatAPlainSearchKeeps) {
    UseStandardAxes(0, 1, 0, 1);
    // Whole numbers, so that every sum is exact whatever order it is taken in; few values and repeated x,
    // so that many triangles are equal and the first must win; buckets of uneven length, some shorter
    // than the unrolled loops.
    struct Case {
        // 20001 points give 19999 inner ones for 19998 buckets, so one bucket holds two and the
        // others one. 60001 makes buckets of about 3, 200009 of about 10 and 1000003 of about 50.
        std::size_t count;
        // The number of neighbouring points that share one x.
        int sameX;
        bool unknownValues;
    } cases[] = {
        {20001, 1, false}, {60001, 1, false}, {1000003, 1, false}, {1000003, 16, false}, {200009, 3, true}};
    std::uint32_t seed = 7;
    // The unsigned product wraps at 32 bits, which is well defined, and the seed is constant, so
    // every run sees the same data.
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (const Case& c : cases) {
        std::vector<double> x(c.count), y(c.count);
        for (std::size_t i = 0; i < c.count; ++i) {
            x[i] = double(i / std::size_t(c.sameX));
            // The top two bits give whole numbers from 0 to 3.
            y[i] = double(next() >> 30);
        }
        // Steps of 1 to 40 scatter the unknown values. Position 9 would become plus infinity, 6
        // minus infinity and 7 NaN. Starting at 5 and stopping before the last point keeps both
        // ends finite.
        if (c.unknownValues)
            for (std::size_t i = 5; i + 1 < c.count; i += 1 + next() % 40)
                y[i] = i % 3 ? std::nan("") : (i % 2 ? HUGE_VAL : -HUGE_VAL);
        CChartLineSerie* serie = Serie(x, y);
        const auto& reduced = serie->ReducePoints(0, c.count - 1);
        std::vector<double> keptX;
        for (const auto& point : reduced)
            keptX.push_back(point.x);
        EXPECT_EQ(keptX, PlainReduction(x, y)) << c.count << " points";
        chart->RemoveAllSeries();
    }
}

TEST_F(ChartLineSerieTest, ManyPointsOnOneColumnDrawOneRunEndingAtTheLast) {
    UseStandardAxes(0, 1000, 0, 100);
    Render();
    const double column = 500;
    // The plot is under 400 pixels wide for 1000 units, so 0.03 units is far less than a pixel and
    // the four middle points share a column. Their values run 50, 90, 10, 30: the run must cover
    // 10 to 90, neither of which is the first or last value.
    Serie({100, column, column + 0.01, column + 0.02, column + 0.03, 900}, {50, 50, 90, 10, 30, 30});
    const QImage image = Render();
    const int x = ScreenX(column);
    for (int y = ScreenY(90); y <= ScreenY(10); ++y)
        ASSERT_EQ(image.pixel(x, y), kRed) << y;
    // The line goes on from the last value: flat at 30, not from 10 or 90.
    EXPECT_EQ(image.pixel(ScreenX(700), ScreenY(30)), kRed);
    EXPECT_NE(image.pixel(x, ScreenY(95)), kRed);
}

TEST_F(ChartLineSerieTest, BitChannelDrawsASquarePulse) {
    UseStandardAxes(0, 100, -1, 2);
    CChartLineSerie* serie = Serie({10, 50, 90}, {0, 1, 0});
    // The old value is held until the next point's x and then changes there in one vertical step,
    // so pixels halfway between two levels stay empty except at the edges.
    serie->m_bBitChannel = 1;
    const QImage image = Render();
    EXPECT_EQ(image.pixel(ScreenX(30), ScreenY(0)), kRed) << "low before the edge";
    EXPECT_EQ(image.pixel(ScreenX(50), ScreenY(0.5)), kRed) << "the rising edge";
    EXPECT_EQ(image.pixel(ScreenX(70), ScreenY(1)), kRed) << "high after the edge";
    EXPECT_EQ(image.pixel(ScreenX(90), ScreenY(0.5)), kRed) << "the falling edge";
    EXPECT_EQ(image.pixel(ScreenX(30), ScreenY(0.5)), kBack) << "no diagonal";
    EXPECT_EQ(image.pixel(ScreenX(70), ScreenY(0.5)), kBack) << "no diagonal";
}

TEST_F(ChartLineSerieTest, ScaleAndOffsetMoveTheDrawnValue) {
    UseStandardAxes(0, 100, 0, 200);
    CChartLineSerie* serie = Serie({0, 100}, {10, 10});
    serie->m_dScale = 2;
    serie->m_dOffset = 100;
    const QImage image = Render();
    // 10 * 2 + 100 = 120: the scale is applied before the offset.
    EXPECT_EQ(image.pixel(ScreenX(50), ScreenY(120)), kRed);
    EXPECT_NE(image.pixel(ScreenX(50), ScreenY(10)), kRed);
}

TEST_F(ChartLineSerieTest, TriggerMarkIsOneLineOverThePlotWhenInsideTheDrawnRange) {
    UseStandardAxes(0, 200, 0, 100);
    CChartLineSerie* serie = Serie({0, 100}, {10, 10});
    struct Case {
        double mark;
        bool drawn;
    };
    // 150 is inside the axis range but past the last point at 100, so it is the extent of the
    // points that decides, not the axis.
    for (const Case& c : {Case{-1, false}, Case{150, false}, Case{50, true}}) {
        serie->m_dTriggerMark = c.mark;
        const QImage image = Render();
        // -1 has no column in the plot, so the middle is examined for a line that should not be
        // there.
        const int x = ScreenX(c.mark < 0 ? 50 : c.mark);
        for (int y = Plot().top + 1; y < Plot().bottom; ++y) {
            // The series itself is red on this row whether or not the mark is drawn.
            if (y == ScreenY(10))
                continue;
            ASSERT_EQ(image.pixel(x, y) == kRed, c.drawn) << c.mark << " at " << y;
        }
    }
}

TEST_F(ChartLineSerieTest, PointMarkersAreWhiteCircles) {
    UseStandardAxes(0, 100, 0, 100);
    Serie({20, 80}, {50, 50});
    chart->SetPointMarkers(true);
    const QImage image = Render();
    // Both probes are below the row of the connecting line, so its red cannot be taken for the
    // marker's.
    EXPECT_EQ(image.pixel(ScreenX(20) - 3, ScreenY(50) + 1), kRed) << "the circle's edge";
    EXPECT_EQ(image.pixel(ScreenX(20) - 1, ScreenY(50) + 2), qRgb(255, 255, 255)) << "filled white";
}

TEST_F(ChartLineSerieTest, PointsOfUnknownValueAreSkippedAndTheLineJoinsTheirNeighbours) {
    UseStandardAxes(0, 100, 0, 100);
    CChartLineSerie* serie = Serie({10, 50, 90}, {50, std::nan(""), 50});
    const QImage image = Render();
    // The middle of the straight line from 10 to 90, exactly where the unknown point would have
    // been.
    EXPECT_EQ(image.pixel(ScreenX(50), ScreenY(50)), kRed);
    double low = 0, high = 0;
    ASSERT_TRUE(serie->GetSerieYMinMax(low, high));
    EXPECT_EQ(low, 50);
    EXPECT_EQ(high, 50);
    std::size_t index = 0;
    // By x alone the unknown point at 50 is the nearest to 52, so the search has to pass over it.
    ASSERT_TRUE(serie->FindNearestPoint(52, index, false));
    EXPECT_NE(index, 1u);
}

TEST_F(ChartLineSerieTest, EmptyAndOnePointSeriesDrawNothing) {
    UseStandardAxes(0, 100, 0, 100);
    chart->CreateLineSerie();
    // A single point has no second end to draw a line to.
    Serie({50}, {50});
    const QImage image = Render();
    for (int x = Plot().left + 1; x < Plot().right; ++x)
        ASSERT_NE(image.pixel(x, ScreenY(50)), kRed);
}

TEST_F(ChartLineSerieTest, NewPointsAreDrawnOntoTheImageWithoutAFullDrawing) {
    UseStandardAxes(0, 100, 0, 100);
    Show();
    CChartLineSerie* serie = Serie({10, 20}, {50, 50});
    Render();
    // A background change is not drawn: only the new segment reaches the image.
    chart->SetBackColor(QColor(0, 0, 255));
    const double x[] = {60}, y[] = {50};
    serie->AddPoints(x, y, 1);
    // Grabbed without Render(), which would draw everything again and make the background blue.
    const QImage image = chart->grab().toImage();
    EXPECT_EQ(image.pixel(ScreenX(40), ScreenY(50)), kRed);
    EXPECT_EQ(image.pixel(ScreenX(40), ScreenY(20)), kBack);
}

TEST_F(ChartLineSerieTest, FindNearestPoint) {
    UseStandardAxes(0, 100, 0, 10);
    CChartLineSerie* serie = Serie({10, 20, 20, 30, 60}, {0, 0, 1, 1, 0});
    Render();
    struct Case {
        double x;
        bool pixelCheck;
        bool found;
        std::size_t index;
    };
    // 5 lies before the first point, so nothing is found, while 99 past the end still gives the
    // last one. 16 is nearest to x = 20, which two points share, and the later of them, index 2,
    // is returned. With the pixel check, 45 is 15 units from either neighbour and is refused, but
    // 61 is close enough to 60.
    const Case cases[] = {
        {5, false, false, 0}, {10, false, true, 0}, {14, false, true, 0},
        {16, false, true, 2}, {27, false, true, 3}, {99, false, true, 4},
        {45, true, false, 0}, {61, true, true, 4},  {99, true, false, 0},
    };
    for (const Case& c : cases) {
        std::size_t index = 99;
        EXPECT_EQ(serie->FindNearestPoint(c.x, index, c.pixelCheck), c.found) << c.x;
        // The index has a meaning only when a point was found.
        if (c.found) {
            EXPECT_EQ(index, c.index) << c.x;
        }
    }
    CChartLineSerie* empty = chart->CreateLineSerie();
    std::size_t index = 0;
    EXPECT_FALSE(empty->FindNearestPoint(10, index, false));
}

TEST_F(ChartLineSerieTest, AnUnorderedSeriesKeepsAndDrawsItsPointsAsAPath) {
    UseStandardAxes(0, 100, 0, 100);
    CChartLineSerie* serie = chart->CreateLineSerie();
    serie->SetColor(QColor(kRed));
    // Set before any point is added, so that the points are not put in x order.
    serie->SetOrdered(false);
    // A square walked anticlockwise and back to its corner: x goes up and down again.
    const std::vector<double> x = {20, 80, 80, 20, 20};
    const std::vector<double> y = {20, 20, 80, 80, 20};
    serie->AddPoints(x.data(), y.data(), x.size());
    ASSERT_EQ(serie->GetPointsCount(), 5u);
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ(serie->GetXPointValue(i), x[i]) << i;
    const QImage image = Render();
    EXPECT_EQ(image.pixel(ScreenX(50), ScreenY(20)), kRed) << "bottom edge";
    EXPECT_EQ(image.pixel(ScreenX(80), ScreenY(50)), kRed) << "right edge";
    EXPECT_EQ(image.pixel(ScreenX(50), ScreenY(80)), kRed) << "top edge, drawn right to left";
    EXPECT_EQ(image.pixel(ScreenX(20), ScreenY(50)), kRed) << "left edge";
    EXPECT_EQ(image.pixel(ScreenX(50), ScreenY(50)), kBack) << "no line across";

    std::size_t index = 99;
    EXPECT_TRUE(serie->IsPointOnSerie(QPoint(ScreenX(80), ScreenY(80)), index));
    // The hit gives the corner's place in the path, not its rank by x.
    EXPECT_EQ(index, 2u);
    EXPECT_FALSE(serie->IsPointOnSerie(QPoint(ScreenX(50), ScreenY(50)), index));
    double low = 0, high = 0;
    // Only the two points at x = 80 are in this range, and they have the values 20 and 80.
    ASSERT_TRUE(serie->GetSerieYScreenMinMax(70, 90, low, high));
    EXPECT_EQ(low, 20);
    EXPECT_EQ(high, 80);
    ASSERT_TRUE(serie->GetSerieXMinMax(low, high));
    EXPECT_EQ(low, 20);
    EXPECT_EQ(high, 80);

    // Points removed from the front leave the rest in their order with new extremes.
    serie->RemovePointsFromBegin(2);
    // The points left are 80, 80 then 20, 80 then 20, 20, so the first x is still the larger one.
    EXPECT_EQ(serie->GetXPointValue(0), 80);
    ASSERT_TRUE(serie->GetSerieYMinMax(low, high));
    EXPECT_EQ(low, 20);
    EXPECT_EQ(high, 80);
}

// The inner block destroys the archive before the bytes are read, so nothing can still be waiting
// in its buffer.
QByteArray StorePoints(CChartXYSerie& serie) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        serie.SerializePoints(ar);
    }
    return file.Data();
}

// An archive exception from incomplete data is passed on to the caller.
void LoadPoints(CChartXYSerie& serie, const QByteArray& bytes) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    serie.SerializePoints(ar);
}

TEST_F(ChartLineSerieTest, SerializedPointsAreACountAndPairsOfDoubles) {
    UseStandardAxes(0, 10, 0, 10);
    CChartLineSerie* serie = Serie({1.5, 3}, {-2, 4});
    // The length is given because the text contains zero bytes, which would otherwise end it. The
    // count takes four bytes, low byte first, so two points need 4 + 2 * 16 = 36 bytes.
    QByteArray expected("\x02\x00\x00\x00", 4);
    for (double value : {1.5, -2.0, 3.0, 4.0}) {
        char bytes[8];
        std::memcpy(bytes, &value, 8); // the test runs on a little-endian machine
        expected.append(bytes, 8);
    }
    const QByteArray stored = StorePoints(*serie);
    EXPECT_EQ(stored, expected);

    // Starts with a point of its own; a count of 2 after loading shows that loading replaces
    // points and does not append them.
    CChartLineSerie* loaded = Serie({7}, {7});
    LoadPoints(*loaded, stored);
    ASSERT_EQ(loaded->GetPointsCount(), 2u);
    EXPECT_EQ(loaded->GetXPointValue(1), 3);
    EXPECT_EQ(loaded->GetYPointValue(0), -2);
}

TEST_F(ChartLineSerieTest, ShortOrOversizedPointDataLeavesTheSeriesAsItWas) {
    UseStandardAxes(0, 10, 0, 10);
    CChartLineSerie* serie = Serie({1, 2}, {3, 4});
    const QByteArray stored = StorePoints(*serie);
    QByteArray huge = stored;
    huge.replace(0, 4, QByteArray("\xff\xff\xff\xff", 4));
    // One byte missing from the last value, a count of 4294967295 followed by data for two points,
    // and too few bytes for the count itself.
    for (const QByteArray& bad : {stored.left(stored.size() - 1), huge, QByteArray("\x01", 1)}) {
        CChartLineSerie* target = Serie({5}, {6});
        try {
            LoadPoints(*target, bad);
            ADD_FAILURE() << "accepted " << bad.size() << " bytes";
        } catch (const CArchiveException& error) {
            EXPECT_EQ(error.m_cause, CArchiveException::endOfFile);
        }
        // The old point must survive, so a load may change the series only once all its data has
        // been read.
        ASSERT_EQ(target->GetPointsCount(), 1u);
        EXPECT_EQ(target->GetXPointValue(0), 5);
    }
}

TEST_F(ChartLineSerieTest, LoadedPointsOutOfOrderAreKeptInXOrder) {
    UseStandardAxes(0, 10, 0, 10);
    // Adding zero points must work as well, and leaves an empty series to load into.
    CChartLineSerie* serie = Serie({}, {});
    QByteArray bytes("\x03\x00\x00\x00", 4);
    // The pairs are 5, 50 then 1, 10 then 3, 30. After sorting by x each value must still be with
    // its own x, so 10 comes first.
    for (double value : {5.0, 50.0, 1.0, 10.0, 3.0, 30.0}) {
        char raw[8];
        std::memcpy(raw, &value, 8);
        bytes.append(raw, 8);
    }
    LoadPoints(*serie, bytes);
    ASSERT_EQ(serie->GetPointsCount(), 3u);
    EXPECT_EQ(serie->GetXPointValue(0), 1);
    EXPECT_EQ(serie->GetYPointValue(0), 10);
    EXPECT_EQ(serie->GetXPointValue(2), 5);
}

} // namespace
