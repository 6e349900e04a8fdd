/*
 * Draws one cam segment as a curve on the position, speed and acceleration charts, with markers at
 * its ends on the first two. CamDrawSegment makes the series if needed, samples the segment,
 * widens the value ranges and then fills all five series. Only the first series id is kept in the
 * segment; the others are reached by adding their place in the enum, both for refilling and for
 * removal. Refresh is off on the three charts while this goes on, so they must all be set.
 */
#include "ladrion/cam/camsegments.h"

#include "ladrion/cam/camlaws.h"
#include "ladrion/cam/stgrid.h"

#include "platform/widgets/chart/chartaxis.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/chart/chartpointsserie.h"

#include <algorithm>
#include <cmath>

namespace {

// The order matters: a series' id is firstSerie plus its place here, and the places before
// kPositionPoints are made as lines, the rest as points.
enum { kPositionLine, kSpeedLine, kAccelLine, kPositionPoints, kSpeedPoints, kSeriesPerSegment };

CSTGrid* ChartOf(int which, const CamSegmentCharts& charts) {
    switch (which) {
    case kPositionLine:
    case kPositionPoints:
        return charts.position;
    case kSpeedLine:
    case kSpeedPoints:
        return charts.speed;
    default:
        return charts.accel;
    }
}

CChartXYSerie* SerieOf(const STLineParam& segment, int which, const CamSegmentCharts& charts) {
    return dynamic_cast<CChartXYSerie*>(
        ChartOf(which, charts)->GetSerie(unsigned(segment.firstSerie + which)));
}

void CreateSeries(STLineParam& segment, const CamSegmentCharts& charts) {
    for (int which = 0; which < kSeriesPerSegment; ++which) {
        CSTGrid* chart = ChartOf(which, charts);
        CChartSerie* serie = nullptr;
        if (which < kPositionPoints) {
            CChartLineSerie* line = chart->CreateLineSerie();
            line->SetWidth(2);
            line->SetColor(kCamSegmentLine);
            serie = line;
        } else {
            CChartPointsSerie* points = chart->CreatePointsSerie();
            points->SetPointSize(6, 6);
            points->SetColor(kCamSegmentPoint);
            serie = points;
        }
        if (which == 0)
            segment.firstSerie = int(serie->GetSerieId());
    }
}

} // namespace

// Shape 1 gets samples in proportion to its share of the full range: with resolution 100 and range
// 360, a span of 100 gives ceil(27.8) + 1 = 29. A missing range gives resolution + 1, and a
// resolution below 1 counts as 1.
int CamSegmentSampleCount(const STLineParam& segment, const CamSegmentCharts& charts) {
    const double span = segment.endMaster - segment.startMaster;
    if (segment.shape == 0 || !(span > 0))
        return 3;
    if (segment.shape != 1)
        return 3;
    const int n = std::max(1, charts.resolution);
    if (!(charts.masterRange > 0) || span >= charts.masterRange)
        return n + 1;
    return int(std::ceil(n * span / charts.masterRange)) + 1;
}

void CamDrawSegment(STLineParam& segment, bool create, const CamSegmentCharts& charts) {
    for (CSTGrid* chart : {charts.position, charts.speed, charts.accel})
        chart->EnableRefresh(false);
    // Creating overwrites firstSerie, so a segment that already has series must be removed first,
    // or its old ones can no longer be reached.
    if (create || segment.firstSerie < 0)
        CreateSeries(segment, charts);

    const double x0 = segment.startMaster;
    const double x1 = segment.endMaster;
    std::vector<double> masters, positions, speeds, accels;
    const double span = x1 - x0;
    // A zero-length or backward segment has no curve: it is drawn as the line between its ends.
    if (segment.shape == 0 || !(span > 0)) {
        // The doubled x0 draws the speed as an upright step to endSpeed at the start, then level
        // to x1, while the position runs straight between its ends.
        masters = {x0, x0, x1};
        positions = {segment.startSlave, segment.startSlave, segment.endSlave};
        speeds = {segment.startSpeed, segment.endSpeed, segment.endSpeed};
        accels = {0, 0, 0};
    } else {
        const int count = CamSegmentSampleCount(segment, charts);
        // The step is the pixel of the full range; without a range the segment itself is the range.
        const double range = charts.masterRange > 0 ? charts.masterRange : span;
        const double step = range / std::max(1, charts.resolution);
        // The curve is computed in the second unit when asked for, and only the position is turned
        // back: with endSlave 1000 and endSlave2 500 the scale below is 2. The start pair serves
        // when endSlave2 is 0.
        const double y0 = charts.secondUnit ? segment.startSlave2 : segment.startSlave;
        const double y1 = charts.secondUnit ? segment.endSlave2 : segment.endSlave;
        // Position in the first unit: the second-unit curve scaled back by its slave factor.
        const double scale =
            charts.secondUnit && segment.endSlave2 != 0     ? segment.endSlave / segment.endSlave2
            : charts.secondUnit && segment.startSlave2 != 0 ? segment.startSlave / segment.startSlave2
                                                            : 1;
        const tagCamLine p0{x0, y0, segment.startSpeed, 0, 0};
        const tagCamLine p1{x1, y1, segment.endSpeed, 0, 1};
        double x = x0;
        for (int i = 0; i < count; ++i) {
            const CamEvalPoint at = CamQuinticSegment(p0, p1, x);
            masters.push_back(x);
            positions.push_back(charts.secondUnit ? at.dSlave * scale : at.dSlave);
            speeds.push_back(at.dSpeed);
            accels.push_back(at.dAccel);
            charts.position->WidenRange(positions.back());
            charts.speed->WidenRange(at.dSpeed);
            charts.accel->WidenRange(at.dAccel);
            // The last interval may be short: from 0 to 100, 28 steps of 3.6 would reach 100.8,
            // and the limit puts the final sample on the segment's end.
            x = std::min(x + step, x1);
        }
    }
    for (CSTGrid* chart : {charts.position, charts.speed, charts.accel})
        chart->ApplyRangeToLeftAxis();

    const std::size_t n = masters.size();
    SerieOf(segment, kPositionLine, charts)->SetPoints(masters.data(), positions.data(), n);
    SerieOf(segment, kSpeedLine, charts)->SetPoints(masters.data(), speeds.data(), n);
    SerieOf(segment, kAccelLine, charts)->SetPoints(masters.data(), accels.data(), n);
    const double endsX[2] = {masters.front(), masters.back()};
    const double endsPosition[2] = {positions.front(), positions.back()};
    const double endsSpeed[2] = {speeds.front(), speeds.back()};
    SerieOf(segment, kPositionPoints, charts)->SetPoints(endsX, endsPosition, 2);
    SerieOf(segment, kSpeedPoints, charts)->SetPoints(endsX, endsSpeed, 2);
    for (CSTGrid* chart : {charts.position, charts.speed, charts.accel})
        chart->EnableRefresh(true);
}

// The segment is const and keeps its old id, so drawing it again afterwards needs create.
void CamRemoveSegment(const STLineParam& segment, const CamSegmentCharts& charts) {
    if (segment.firstSerie < 0)
        return;
    for (int which = 0; which < kSeriesPerSegment; ++which)
        ChartOf(which, charts)->RemoveSerie(unsigned(segment.firstSerie + which));
}
