/*
 * Converts between logical drawing units and window pixels. Painting and the point conversions all
 * go through ZoomTransform, so a change to the scale or scroll offset there affects both
 * directions alike.
 */
#include "ladrion/editors/zoomview.h"

#include <QPainter>

#include <cmath>

namespace {
const QSize kDefaultTotal(2000, 1000);
const QSize kDefaultPage(1000, 500);
const QSize kDefaultLine(40, 20);
} // namespace

CZoomView::CZoomView(QWidget* parent) : CBigScrollView(parent) {}

// The cast cuts toward zero, so the half takes the value's sign: 2.5 gives 3 and -2.5 gives -3.
int CZoomView::RoundToInt(float value) {
    const float shifted = value >= 0.0f ? value + 0.5f : value - 0.5f;
    return static_cast<int>(shifted);
}

void CZoomView::SetZoom(float zoom) {
    if (zoom <= kMinZoom)
        zoom = kMinZoom;
    else if (zoom >= kMaxZoom)
        zoom = kMaxZoom;
    SetZoomFactor(zoom);
}

qreal CZoomView::MappingScale() const {
    return RoundToInt(GetZoom() * 100.0f) / 100.0;
}

QTransform CZoomView::ZoomTransform() const {
    const QPoint scroll = GetScrollPosition();
    const qreal scale = MappingScale();
    return QTransform(scale, 0, 0, scale, -scroll.x(), -scroll.y());
}

// Floor keeps negative positions apart from zero: -0.5 becomes -1, where a cast would give 0.
QPoint CZoomView::ClientDPtoLP(const QPoint& point) const {
    const QPointF logical = ZoomTransform().inverted().map(QPointF(point));
    return {static_cast<int>(std::floor(logical.x())), static_cast<int>(std::floor(logical.y()))};
}

// Converts the corner just past the rectangle, because QRect's bottomRight lies one pixel short of
// it.
QRect CZoomView::ClientDPtoLP(const QRect& rect) const {
    const QPoint topLeft = ClientDPtoLP(rect.topLeft());
    const QPoint end = ClientDPtoLP(rect.topLeft() + QPoint(rect.width(), rect.height()));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

void CZoomView::OnInitialUpdate() {
    CBigScrollView::OnInitialUpdate();
    SetScrollSizes(kDefaultTotal, kDefaultPage, kDefaultLine);
}

void CZoomView::PrepareDrawing(QPainter& painter) const {
    painter.setTransform(ZoomTransform(), true);
}
