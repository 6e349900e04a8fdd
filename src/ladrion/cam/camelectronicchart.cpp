// The cam table editor's chart: the table sampled by its laws and drawn as position, speed and
// acceleration into an image of the chart frame's size, which the mouse handling reads back for hit tests.
#include "ladrion/cam/camelectronicdlg.h"

#include "ladrion/cam/camchartpanels.h"

#include "baslet/widgets/flexgrid.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Radius in pixels of a marker circle, for position and speed markers alike.
constexpr int kMarkerRadius = 4;
} // namespace

double CCamElectronicDlg::MasterToPixel(double master) const {
    return m_chart.MasterToPixel(master);
}

double CCamElectronicDlg::ValueToPixel(int panel, double value) const {
    return m_chart.ValueToPixel(panel, value);
}

// Sampling runs before the grid is touched because the speed of a constant-jerk point is read back
// from the table afterwards. The grid must already hold one row per point, with point i in row i +
// 1 below the header.
void CCamElectronicDlg::SampleTable() {
    CamSampleTable(m_points, m_dMasterLength, m_samples, m_ext);
    for (std::size_t i = 1; i < m_points.size(); ++i)
        if (m_points[i].byShape == CamShapeConstantJerk)
            m_pGrid->SetTextMatrix(int(i) + 1, COL_SPEED, QString::number(m_points[i].dSlope, 'f', 2));
}

void CCamElectronicDlg::DrawChart() {
    // The table is sampled even when the chart has no area, so the speed column stays right
    // without a drawing.
    SampleTable();
    if (!m_pChart || m_pChart->width() <= 0 || m_pChart->height() <= 0)
        return;
    QImage image = m_pChart->NewImage();
    PaintImage(image);
    m_pChart->image = image;
    m_pChart->update();
}

void CCamElectronicDlg::PaintImage(QImage& image) {
    QPainter painter(&image);
    const int decimals = m_nUnit == 1 ? 2 : 0;
    CCamChartPanels::Content content;
    content.samples = &m_samples;
    content.masterLength = m_dMasterLength;
    content.axisLength = m_dMasterLength;
    content.axisDecimals = decimals;
    content.positionDecimals = decimals;
    content.speedPeakDecimals = 2;
    // The lower bound must stay below the upper one or the position scale would have no span. With
    // both at 100 the panel runs from 99 to 100.
    content.position = {m_dSlaveHigh, m_dSlaveHigh > m_dSlaveLow ? m_dSlaveLow : m_dSlaveHigh - 1};
    content.resolution = CamTableResolution(m_points, decimals);
    m_chart.Paint(painter, image.deviceIndependentSize(), content);

    // Markers; the dragged one follows the mouse.
    painter.setPen(Qt::black);
    painter.setBrush(CCamChartPanels::kMarker);
    for (int k = 0; k < int(m_points.size()); ++k) {
        const tagCamLine& point = m_points[size_t(k)];
        QPointF at(MasterToPixel(point.dMaster), ValueToPixel(0, point.dSlave));
        QPointF speedAt(at.x(), ValueToPixel(1, point.dSlope));
        if (k == m_nSelected && m_drag == Drag::Position)
            at = DraggedMarker(0);
        if (k == m_nSelected && m_drag == Drag::Speed)
            speedAt = DraggedMarker(1);
        // A position marker more than one pixel outside its panel is left out. Speed markers have
        // no such test.
        if (at.y() >= m_chart.TopPixel(0) - 1 && at.y() <= m_chart.TopPixel(0) + m_chart.Height() + 1)
            painter.drawEllipse(at, kMarkerRadius, kMarkerRadius);
        painter.drawEllipse(speedAt, kMarkerRadius, kMarkerRadius);
    }
}

// Follows the mouse within the panel's height. A speed marker and the last point move only
// vertically, the latter because its master position is the master length. Any other position
// marker needs a neighbour on both sides, so the first point must not be selected for a position
// drag.
QPointF CCamElectronicDlg::DraggedMarker(int panel) const {
    const double top = m_chart.TopPixel(panel);
    const double y = std::clamp(double(m_mouse.y()), top, top + m_chart.Height());
    const tagCamLine& point = m_points[size_t(m_nSelected)];
    if (panel == 1)
        return {MasterToPixel(point.dMaster), y};
    const int last = int(m_points.size()) - 1;
    if (m_nSelected == last)
        return {MasterToPixel(point.dMaster), y};
    const double left = MasterToPixel(m_points[size_t(m_nSelected) - 1].dMaster) + 1;
    const double right = MasterToPixel(m_points[size_t(m_nSelected) + 1].dMaster) - 1;
    // std::clamp needs ordered bounds. Neighbours at pixels 100 and 101 give left 101 and right
    // 100, and the marker then keeps its own x.
    return {left <= right ? std::clamp(double(m_mouse.x()), left, right) : MasterToPixel(point.dMaster), y};
}
