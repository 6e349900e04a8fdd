#pragma once
// What the time and value axes share: ten divisions of a step from the minimum, labels with the
// decimals of the step, and a history of the ranges before each rectangle zoom.

#include "platform/widgets/chart/chartaxis.h"

#include <vector>

struct tagZoomData {
    double dMin;
    double dMax;
    double dStep;
};

class CChartStepAxis : public CChartAxis {
public:
    double GetFirstTickValue() const override { return m_dMinValue; }
    bool GetNextTickValue(double current, double& next) const override;
    double ValueToScreenDiscrete(double value) const override;
    QString GetTickLabel(double value) const override;
    void RefreshTickIncrement() override {}
    void RefreshFirstTick() override {}

    double GetTickStep() const { return m_dStep; }
    std::size_t GetZoomDepth() const { return m_zoomHistory.size(); }

protected:
    CChartStepAxis();
    void PushZoom() { m_zoomHistory.push_back({m_dMinValue, m_dMaxValue, m_dStep}); }
    // Takes the last range off the history; false when it is empty.
    bool PopZoom();
    // Moves the minimum by a tenth of the width per scroll step; floorAtZero keeps it at 0 or above.
    void ScrollBySteps(int previousStep, int currentStep, bool scrollInverted, bool floorAtZero);
    // The maximum ten steps above the minimum.
    void SpanTenSteps() { m_dMaxValue = m_dMinValue + 10 * m_dStep; }

    double m_dStep = 10.0;
    std::vector<tagZoomData> m_zoomHistory;
};
