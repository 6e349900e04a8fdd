#pragma once
// A scroll view with one uniform zoom factor: the drawing is in logical units, the painter maps them to
// the window through the zoom rounded to whole percents and the scroll offset. Qt's backing store paints
// off screen, so the view draws straight into the window.

#include "ladrion/ladder/bigscrollview.h"

#include <QPoint>
#include <QRect>
#include <QTransform>

class CZoomView : public CBigScrollView {
    Q_OBJECT
public:
    explicit CZoomView(QWidget* parent = nullptr);

    // Halves go away from zero.
    static int RoundToInt(float value);

    float GetZoom() const { return GetZoomFactor(); }
    // Stores the zoom clamped to 0.2 ... 10.0; the caller recomputes scroll sizes and repaints.
    void SetZoom(float zoom);
    // The scale the painter applies: the zoom in whole percents.
    qreal MappingScale() const;
    // Logical units to window pixels: the zoom mapping, then the scroll offset.
    QTransform ZoomTransform() const;
    // Window pixels to logical units.
    QPoint ClientDPtoLP(const QPoint& point) const;
    QRect ClientDPtoLP(const QRect& rect) const;

    // The default extents until the derived view sets its own.
    void OnInitialUpdate() override;

protected:
    void PrepareDrawing(QPainter& painter) const override;
};
