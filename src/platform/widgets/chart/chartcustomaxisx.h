#pragma once
// The time axis: ten divisions of a whole-number step, never below 0, panned in whole units, with its
// own zoom history and a notification to its owner when its range changes.

#include "platform/widgets/chart/chartstepaxis.h"

class CChartCustomAxisX : public CChartStepAxis {
public:
    CChartCustomAxisX();

    void SetMinMax(double minimum, double maximum) override;
    void SetAxisToScrollStep(int previousStep, int currentStep, bool scrollInverted) override;
    bool IsPanAllowed(int screenFrom, int screenTo) const override;
    void PanAxis(int screenFrom, int screenTo) override;
    void SetZoomMinMax(double minimum, double maximum) override;
    void UndoZoom() override;

    void ResetRange();
    // The step of a division, at least 1; the maximum follows ten steps above the minimum.
    void SetTickStep(double value);
    // Raises the maximum to the value; with move the minimum follows and the width stays.
    void ExtendRange(double value, bool move);
    void SetRangeChangedCallback(ChartCallback callback, quintptr context);
    double GetDefaultStep() const { return m_dDefaultStep; }

private:
    // Ten whole-number steps from floor(minimum), never below 0.
    void ApplyRange(double minimum, double maximum);
    // Whole units between two screen positions, truncated toward 0.
    double WholeUnitsBetween(int screenFrom, int screenTo) const;
    void NotifyRangeChanged() const;

    double m_dDefaultStep = 10.0;
    ChartCallback m_rangeChanged = nullptr;
    quintptr m_rangeContext = 0;
};
