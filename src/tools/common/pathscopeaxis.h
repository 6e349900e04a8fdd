#pragma once
// Pathscope's axes: a plain value axis with a free range split into a fixed number of divisions, labels
// with the decimals the span needs, and a history of the ranges before each rectangle zoom.

#include "platform/widgets/chart/chartstepaxis.h"

class CPathscopeAxis : public CChartStepAxis {
public:
    CPathscopeAxis();

    bool GetNextTickValue(double current, double& next) const override;
    double ValueToScreenDiscrete(double value) const override;
    QString GetTickLabel(double value) const override;
    // The range the axis returns to when the zoom history is used up; empties the history.
    void SetMinMax(double minimum, double maximum) override;
    void SetZoomMinMax(double minimum, double maximum) override;
    void UndoZoom() override;
    void PanAxis(int screenFrom, int screenTo) override;
    void SetAxisToScrollStep(int previousStep, int currentStep, bool scrollInverted) override;

    void SetDivisions(int divisions);
    int GetDivisions() const { return m_nDivisions; }
    void SetRangeChangedCallback(ChartCallback callback, quintptr context);

private:
    double Division() const { return (m_dMaxValue - m_dMinValue) / m_nDivisions; }
    // Two decimals below a span of 1, one below 10, else none.
    void FollowSpan();
    void NotifyRangeChanged() const;

    double m_dResetMin = -10000;
    double m_dResetMax = 10000;
    int m_nDivisions = 10;
    ChartCallback m_rangeChanged = nullptr;
    quintptr m_rangeContext = 0;
};
