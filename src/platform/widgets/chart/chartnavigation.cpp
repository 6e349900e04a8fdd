/*
 * Works out new axis ranges from the present one and sets them on the axis; the two step moves
 * shift both ends alike, so the width of the range stays as it was.
 */
#include "platform/widgets/chart/chartnavigation.h"

#include "platform/widgets/chart/chartstepaxis.h"

#include <algorithm>
#include <cmath>

void ZoomAxisByWheel(CChartAxis& axis, int screenPosition, int wheelDelta) {
    double minimum = 0, maximum = 0;
    axis.GetMinMax(minimum, maximum);
    if (maximum <= minimum)
        return;
    const double r = (axis.ScreenToValue(screenPosition) - minimum) / (maximum - minimum);
    const double f = (wheelDelta <= 0 ? 0.2 : -0.2) * (maximum - minimum);
    // The value under the mouse keeps its share r of the range: 0 to 100 with the mouse at 25,
    // narrowed, gives r = 0.25, f = -20 and a new range of 5 to 85, where 25 is still a quarter
    // along.
    axis.SetMinMax(minimum - r * f, maximum + (1 - r) * f);
}

void StepTimeAxis(CChartAxis& axis, bool later, double step) {
    double minimum = 0, maximum = 0;
    axis.GetMinMax(minimum, maximum);
    if (later)
        axis.SetMinMax(minimum + step, maximum + step);
    else if (minimum > 0 && minimum - step > 0)
        axis.SetMinMax(minimum - step, maximum - step);
    else if (minimum > 0)
        axis.SetMinMax(0, maximum - minimum);
}

void StepValueAxis(CChartStepAxis& axis, bool up) {
    double minimum = 0, maximum = 0;
    axis.GetMinMax(minimum, maximum);
    const double step = axis.GetTickStep() * (up ? -1 : 1);
    axis.SetMinMax(minimum + step, maximum + step);
}

double AutoScaleFactor(double minimum, double maximum, double target) {
    const double magnitude = std::max(std::fabs(minimum), std::fabs(maximum));
    return magnitude > 0 && maximum > minimum ? target / magnitude : 1.0;
}
