/*
 * Builds the motion plots of two shear types, flying cut and chase, and draws them on three
 * stacked charts over a master axis of 0 to 360 degrees. The plot functions turn machine
 * dimensions into a list of segment ends, which Chain links into segments, each starting where the
 * previous one ended. Every end carries its master position in degrees and in master pulses, so
 * speeds can be given as slave pulses per master pulse. Draw then takes a finished plot and
 * replaces what the charts showed before.
 */
#include "ladrion/cam/camoldershear.h"

#include "ladrion/cam/camcommon.h"
#include "ladrion/cam/cammandrilldlg.h"
#include "ladrion/cam/stgrid.h"

#include "baslet/widgets/dialogcontrols.h"
#include "platform/widgets/chart/chartaxis.h"
#include "platform/widgets/chart/chartstandardaxis.h"
#include "platform/widgets/chart/charttitle.h"

#include <QBoxLayout>

#include <cmath>

namespace {

// The older dialogs take π to seven places.
constexpr double kPi = 3.1415926;

struct End {
    double master;
    double slave;
    double speed;
    int shape;
    double master2; // the master in master pulses
};

// Chains the ends from (0, 0, 0); second-unit slaves are the slaves per master pulse of one degree.
OlderShearPlot Chain(const std::vector<End>& ends, double perDegree) {
    OlderShearPlot plot;
    STLineParam from;
    for (const End& end : ends) {
        // The copy brings the start values along; the lines below set just the end and the shape.
        STLineParam segment = from;
        segment.endMaster = end.master;
        segment.endMaster2 = end.master2;
        segment.endSlave = end.slave;
        segment.endSlave2 = end.slave / perDegree;
        segment.endSpeed = end.speed;
        segment.shape = end.shape;
        // One infinite or undefined value discards the whole plot. A chase with a sync distance of
        // 0, for example, divides by zero in its speed ratio and ends up here with no segments.
        for (double value :
             {segment.endMaster, segment.endMaster2, segment.endSlave, segment.endSlave2, segment.endSpeed})
            if (!std::isfinite(value))
                return {};
        plot.segments.push_back(segment);
        // The end becomes the start of the next segment. The values are positional, so they must
        // follow the member order of STLineParam.
        from = STLineParam{segment.endMaster,
                           segment.endMaster2,
                           segment.endSlave,
                           segment.endSlave2,
                           segment.endSpeed,
                           0,
                           0,
                           0,
                           0,
                           0,
                           0,
                           -1};
    }
    return plot;
}

// The stay angle as whole degrees, and its half with integer division.
int Stay(double angle) {
    return int(std::trunc(angle));
}

} // namespace

// The sync stretch must be shorter than the arc between two cutters. A diameter of 100 with 2
// cutters has an arc of about 157, so 60 degrees of a cut length of 300, which is 50, fits. With
// no cutters the arc is 0 and no sync length of 0 or more fits.
bool OlderFlyCutSyncFits(const FlyCutParams& p, int order) {
    const double length = p.cutLength[size_t(order)];
    const double syncLength = p.syncAngle * length / 360;
    const double arc = p.cutterCount ? p.cutterDiameter * kPi / p.cutterCount : 0;
    return syncLength < arc;
}

OlderShearPlot OlderFlyCutPlot(const FlyCutParams& p, int order) {
    if (p.cutterCount == 0)
        return {};
    const double length = p.cutLength[size_t(order)];
    const double zone = p.syncAngle;
    const double syncLength = zone * length / 360;
    const double arc = p.cutterDiameter * kPi / p.cutterCount;
    const double pulses = double(p.cutterPulses / p.cutterCount); // whole pulses per cut
    const double perPulse = arc / pulses;
    // Slave pulses before the sync zone: half of the arc outside it. With an arc of 157.08, a sync
    // length of 50 and 5000 pulses per cut, b is about 1704, and at compensation 1 the zone ends
    // at 5000 - b, about 3296.
    const double b = (arc - syncLength) * 0.5 / perPulse;
    const double yc = p.compensation * (pulses - b);
    // Master pulses fed during the sync zone; dividing the slave's travel there by m gives the
    // sync speed.
    const double m = p.feedPulses * syncLength / (p.feedDiameter * kPi);
    const double ratio = (yc - b) / m;
    const double start = p.startSpeedRatio * ratio;
    const double perDegree = p.feedPulses * length / (p.feedDiameter * 360 * kPi);
    // The stay is split between both ends of the turn: 30 degrees give stops up to 15 and from 345
    // on. At 0 neither stay segment is added and the last motion ends at 360.
    const int e = Stay(p.stayAngle);
    std::vector<End> ends;
    if (e > 0)
        ends.push_back({double(e / 2), 0, start, 0, e * perDegree / 2});
    ends.push_back({180 - zone / 2, b, ratio, 1, (180 - zone / 2) * perDegree});
    ends.push_back({180 + zone / 2, yc, ratio, 0, (180 + zone / 2) * perDegree});
    ends.push_back({double(360 - e / 2), pulses, start, 1, (360 - e / 2) * perDegree});
    if (e > 0)
        ends.push_back({360, pulses, 0, 0, 360 * perDegree});
    OlderShearPlot plot = Chain(ends, perDegree);
    plot.positionMin = -1.2 * pulses;
    plot.positionMax = 1.2 * pulses;
    return plot;
}

OlderShearPlot OlderChasePlot(const ChaseParams& p, int order) {
    const double length = p.cutLength[size_t(order)];
    const double t = p.travelPerRev;
    const double p1 = p.slavePulses;
    const double s = p.slaveSyncStart;
    const double d = p.syncDistance;
    const double k = p.compensation;
    // Slave pulses gained over the sync stretch, divided by the master pulses fed over the same
    // distance.
    const double ratio = (p1 / t * (k * (s + d) - s)) / (d * p.feedPulses / (kPi * p.feedDiameter));
    const double perDegree = p.feedPulses * length / (p.feedDiameter * 360 * kPi);
    const int e = Stay(p.stayAngle);
    std::vector<End> ends;
    auto end = [&](double master, double slave, double speed, int shape) {
        ends.push_back({master, slave, speed, shape, master * perDegree});
    };
    if (e > 0)
        end(double(e / 2), 0, ratio, 0);
    // Distances become degrees by 360 / length, so a sync start of 50 in a cut of 300 lies at 60
    // degrees. Slave distances become pulses by p1 / t.
    end(p.masterSyncStart * 360 / length, p1 * s / t, ratio, 1);
    end((s + d) * 360 / length, k * p1 * (s + d) / t, ratio, 0);
    end(double(360 - e / 2), 0, 0, 1);
    if (e > 0)
        end(360, 0, 0, 0);
    OlderShearPlot plot = Chain(ends, perDegree);
    plot.positionMin = 0;
    plot.positionMax = 140000;
    return plot;
}

COlderShearCharts::COlderShearCharts(QWidget* parent, QBoxLayout* layout, int accelDecimals) {
    // Draw relies on this order: position, speed, acceleration.
    const char* titles[] = {"210872", "210873", "210874"};
    for (int c = 0; c < 3; ++c) {
        CSTGrid* chart = new CSTGrid(parent);
        chart->setObjectName(QStringLiteral("chart%1").arg(c));
        chart->setMinimumSize(520, 150);
        layout->addWidget(chart, 1);
        CChartAxis* bottom = chart->CreateStandardAxis(CChartCtrl::BottomAxis);
        bottom->SetMinMax(0, 360);
        bottom->SetTickIncrement(false, 36);
        CChartAxis* left = chart->CreateStandardAxis(CChartCtrl::LeftAxis);
        left->SetTickIncrement(true, 1);
        left->SetDecimals(c == 2 ? accelDecimals : 2);
        chart->GetTitle()->AddString(CamText(titles[c]));
        chart->m_bAutoTicks = true;
        chart->SetPanEnabled(false);
        chart->SetZoomEnabled(false);
        m_charts[c] = chart;
    }
}

void COlderShearCharts::Draw(OlderShearPlot& plot) {
    CSTGrid* position = m_charts[0];
    // The plotting width read below sets the drawing resolution, so a chart still narrower than
    // its minimum is enlarged and refreshed first.
    if (position->width() < position->minimumWidth())
        position->resize(position->minimumSize().expandedTo(position->size()));
    position->RefreshCtrl();
    CamSegmentCharts charts;
    charts.position = position;
    charts.speed = m_charts[1];
    charts.accel = m_charts[2];
    charts.resolution = std::max(10, position->GetPlottingRect().Width());
    charts.masterRange = 360;
    charts.secondUnit = true;
    for (CSTGrid* chart : m_charts) {
        // Series and value ranges of the previous plot must go first, or they would mix with the
        // new one.
        chart->RemoveAllSeries();
        chart->m_dValueMin = chart->m_dValueMax = 0;
    }
    position->m_dValueMin = plot.positionMin;
    position->m_dValueMax = plot.positionMax;
    position->GetLeftAxis()->SetMinMax(plot.positionMin, plot.positionMax);
    for (STLineParam& segment : plot.segments)
        CamDrawSegment(segment, true, charts);
    for (CSTGrid* chart : m_charts)
        chart->RefreshCtrl();
}

// Unit code 2 selects degrees, which matches the fixed master length of 360.
void OpenOlderShearPushRods(tagMandrillSetting& setting) {
    CCamMandrillDlg rods(setting, 2, u"360"_qs, nullptr);
    rods.DoModal();
}
