#pragma once
// Told of the mouse events of a chart by the area they fall in.

#include <QPoint>

class CChartAxis;

class CChartMouseListener {
public:
    enum MouseEvent {
        MouseMove = 0,
        LButtonUp = 1,
        LButtonDown = 2,
        LButtonDoubleClick = 3,
        RButtonUp = 4,
        RButtonDown = 5,
        RButtonDoubleClick = 6,
    };

    virtual ~CChartMouseListener() = default;
    virtual void OnMouseEventTitle(MouseEvent, const QPoint&) {}
    virtual void OnMouseEventLegend(MouseEvent, const QPoint&) {}
    virtual void OnMouseEventAxis(MouseEvent, const QPoint&, CChartAxis*) {}
    virtual void OnMouseEventPlotArea(MouseEvent, const QPoint&) {}
};
