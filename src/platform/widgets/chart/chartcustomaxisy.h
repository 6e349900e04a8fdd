#pragma once
// The value axis: ten divisions around a centre, its own zoom history, panned without rounding.

#include "platform/widgets/chart/chartstepaxis.h"

class CChartCustomAxisY : public CChartStepAxis {
public:
    CChartCustomAxisY();

    void SetMinMax(double minimum, double maximum) override;
    void SetAxisToScrollStep(int previousStep, int currentStep, bool scrollInverted) override;
    void PanAxis(int screenFrom, int screenTo) override;
    void SetZoomMinMax(double minimum, double maximum) override;
    void UndoZoom() override;

    void ResetRange();
};
