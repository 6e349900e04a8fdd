#pragma once
// What the older flying-cut and follow-cut dialogs add to the shear generators: the cam of one order as
// segments over one cut cycle of 360 degrees (slaves in pulses, second units in master pulses), and the three
// charts that draw them with the cam graph dialog's segment drawing.

#include "ladrion/cam/camsegments.h"
#include "ladrion/cam/shearchase.h"
#include "ladrion/cam/shearflycut.h"

#include <vector>

class QBoxLayout;
class QWidget;

struct OlderShearPlot {
    std::vector<STLineParam> segments;
    double positionMin = 0;
    double positionMax = 0;
};

// The flying shear's five segments (three without a stay angle); none when the parameters divide by zero.
OlderShearPlot OlderFlyCutPlot(const FlyCutParams& params, int order);
// Whether the synchronous length of the order is shorter than the cutter arc of one cut.
bool OlderFlyCutSyncFits(const FlyCutParams& params, int order);
OlderShearPlot OlderChasePlot(const ChaseParams& params, int order);

// Position, speed and acceleration charts over 0 to 360 degrees, made into a layout.
class COlderShearCharts {
public:
    COlderShearCharts(QWidget* parent, QBoxLayout* layout, int accelDecimals);
    // Removes every series and draws the plot's segments in new ones.
    void Draw(OlderShearPlot& plot);
    CSTGrid* Chart(int which) const { return m_charts[which]; }

private:
    CSTGrid* m_charts[3] = {};
};

// The push-rod table of a shear cam: degrees, over one cycle of 360.
void OpenOlderShearPushRods(tagMandrillSetting& setting);
