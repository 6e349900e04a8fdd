#pragma once
// A draggable dashed measuring line on one axis: vertical on a horizontal axis (with a marker above the
// plot), horizontal on a vertical one. Dragged along a horizontal axis it snaps to sample points.

#include "platform/widgets/chart/chartcursor.h"
#include "platform/widgets/chart/chartdefs.h"

class CChartAxis;

class CChartCustomLineCursor : public CChartCursor {
public:
    CChartCustomLineCursor(CChartCtrl* parent, CChartAxis* axis);

    int GetPosition() const override { return m_nPosition; }
    void OnMouseMove(int x, int y) override;
    void OnMouseButtonDown(int x, int y) override;
    void OnMouseButtonUp(int x, int y) override;
    void Draw(QPainter& painter) override;

    // Whole values when snapping, kept within the axis range.
    void SetValue(double value);
    void SetRelativePosition(double fraction);
    double GetValue() const;
    void SetSnapping(bool snapping) { m_bSnapping = snapping; }
    void SetMovedCallback(ChartCallback callback, quintptr context);

private:
    // Within 3 pixels of the line along the axis.
    bool IsNear(int x, int y) const;

    CChartAxis* m_pAxis;
    int m_nPosition = 0;
    bool m_bSnapping = true;
    ChartCallback m_moved = nullptr;
    quintptr m_movedContext = 0;
};
