/*
 * Samples a cam table, paints its three curves with markers on the table points, and turns a
 * pointer position back into values. Drawing comes first: it fixes the scales that the pixel
 * conversions and the hover text rely on. The hover evaluates the table's segments afresh instead
 * of searching the samples, so both must apply the same law to a segment. The shape stored in a
 * point governs the segment that ends there.
 */
#include "ladrion/cam/shearpreview.h"

#include "ladrion/cam/camcommon.h"
#include "ladrion/cam/rotarycut.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {
// Hover allows the same 4 pixels around each plot, so markers overlapping the frame still respond.
constexpr int kMarkerRadius = 4;
} // namespace

// Uses the scale of the last Paint, so it has no meaning before the first drawing.
double CShearPreview::MasterToPixel(double master) const {
    return m_chart.MasterToPixel(master);
}

double CShearPreview::ValueToPixel(int plot, double value) const {
    return m_chart.ValueToPixel(plot, value);
}

// Shared by Sample and Hover, so the drawn curve and the read-out switch to the arc law for the
// same shapes.
static bool IsArc(quint8 shape) {
    return shape >= 3 && shape <= 5;
}

void CShearPreview::Sample() {
    auto& points = table.points;
    if (std::none_of(points.begin(), points.end(), [](const tagCamLine& p) { return IsArc(p.byShape); })) {
        CamSampleTable(points, table.masterLength, m_samples, m_extremes);
        return;
    }
    // The knife arcs have their own sampler; lines and quintics as everywhere.
    m_samples.clear();
    // Speed extremes start from the first point's slope, not 0; otherwise a table running entirely
    // at speeds above 0 would report a false minimum.
    m_extremes.speedMin = m_extremes.speedMax = {points[0].dMaster, points[0].dSlope};
    m_extremes.accelMin = m_extremes.accelMax = {0, 0};
    for (std::size_t i = 1; i < points.size(); ++i) {
        const tagCamLine& p0 = points[i - 1];
        const tagCamLine& p1 = points[i];
        const int n = CamSampleCount(p1.dMaster - p0.dMaster, table.masterLength);
        if (IsArc(p1.byShape)) {
            CamArcSample(p0, p1, m_samples, m_extremes, n);
            continue;
        }
        if (p1.byShape != CamShapeLine) {
            CamSampleQuintic(p0, p1, m_samples, m_extremes, n);
            continue;
        }
        // On a line the speed is the end point's slope throughout. Between two lines a second
        // sample at the same master position makes the change a vertical step: slopes 1 and then 3
        // give both speeds at one x.
        m_samples.push_back({p0.dMaster, p0.dSlave, p0.dSlope, 0});
        if (p0.byShape == CamShapeLine)
            m_samples.push_back({p0.dMaster, p0.dSlave, p1.dSlope, 0});
        m_samples.push_back({p1.dMaster, p1.dSlave, p1.dSlope, 0});
        // On a tie the later point is recorded.
        if (p1.dSlope >= m_extremes.speedMax.dValue)
            m_extremes.speedMax = {p1.dMaster, p1.dSlope};
        if (p1.dSlope <= m_extremes.speedMin.dValue)
            m_extremes.speedMin = {p1.dMaster, p1.dSlope};
    }
}

void CShearPreview::Draw(QImage& image) {
    if (table.points.empty())
        return;
    Sample();
    // Curves can swing above the table's nominal maximum, so the plot grows with the samples: a
    // peak of 10400 over a maximum of 10000 gives -10400 to 10400 when mirrored.
    double top = table.slaveMax;
    for (const CamEvalPoint& s : m_samples)
        top = std::max(top, s.dSlave);
    const int decimals = showDecimals ? 2 : 0;
    CCamChartPanels::Content content;
    content.samples = &m_samples;
    content.masterLength = table.masterLength;
    content.axisLength = masterAxis ? table.masterLength : 360.0;
    content.axisDecimals = decimals;
    content.positionDecimals = decimals;
    content.speedPeakDecimals = speedExtremeDecimals;
    content.position = {top, masterAxis ? table.slaveMin : -top};
    content.resolution = CamTableResolution(table.points, decimals);
    QPainter painter(&image);
    m_chart.Paint(painter, image.deviceIndependentSize(), content);

    // Markers follow Paint because they need its scales. Hover recognises them by this exact fill
    // colour.
    painter.setPen(Qt::black);
    painter.setBrush(CCamChartPanels::kMarker);
    const double top0 = m_chart.TopPixel(0);
    for (const tagCamLine& point : table.points) {
        const QPointF at(MasterToPixel(point.dMaster), ValueToPixel(0, point.dSlave));
        // A position marker outside its plot is left out rather than painted over its
        // surroundings.
        if (at.y() >= top0 - 1 && at.y() <= top0 + m_chart.Height() + 1)
            painter.drawEllipse(at, kMarkerRadius, kMarkerRadius);
        painter.drawEllipse(QPointF(at.x(), ValueToPixel(1, point.dSlope)), kMarkerRadius, kMarkerRadius);
    }
}

std::optional<QString> CShearPreview::Hover(const QPointF& at, const QColor& pixel) const {
    const bool curve = pixel.rgb() == CCamChartPanels::kCurve.rgb();
    const bool marker = pixel.rgb() == CCamChartPanels::kMarker.rgb();
    if (!(curve || marker) || m_chart.Width() <= 0 || table.points.empty())
        return QString();
    const auto& points = table.points;
    for (int p = 0; p < 3; ++p) {
        if (at.y() < m_chart.TopPixel(p) - 4 || at.y() > m_chart.TopPixel(p) + m_chart.Height() + 4)
            continue;
        // Reverses the drawing scale: 100 pixels into a plot 500 wide, with a master length of
        // 8000, is 1600. Positions left of the frame count as 0.
        double xm = std::max(0.0, (at.x() - m_chart.Left()) * table.masterLength / m_chart.Width());
        double value = 0;
        if (marker && p < 2) {
            // Three pixels in master units, here 48. If two points lie that close, the earlier one
            // is reported.
            const double near = 3 * table.masterLength / m_chart.Width();
            auto hit = std::find_if(points.begin(), points.end(), [&](const tagCamLine& point) {
                return std::abs(point.dMaster - xm) <= near;
            });
            if (hit == points.end())
                return std::nullopt;
            xm = hit->dMaster;
            value = p == 0 ? hit->dSlave : hit->dSlope;
        } else {
            // A position exactly on a point belongs to the segment after it, so the last point has
            // none and the tooltip stays.
            auto next = std::find_if(points.begin() + 1, points.end(),
                                     [&](const tagCamLine& point) { return xm < point.dMaster; });
            if (next == points.end())
                return std::nullopt;
            const tagCamLine& p0 = *(next - 1);
            const tagCamLine& p1 = *next;
            if (p1.byShape != CamShapeLine) {
                const CamEvalPoint e =
                    IsArc(p1.byShape) ? CamArcEvaluate(p0, p1, xm) : CamQuinticSegment(p0, p1, xm);
                value = p == 0 ? e.dSlave : p == 1 ? e.dSpeed : e.dAccel;
            } else {
                // Straight interpolation: halfway from 20 to 60 reads 40. The span test avoids
                // dividing by zero when both points share a master position.
                const double span = p1.dMaster - p0.dMaster;
                value = p == 0   ? (span != 0 ? p0.dSlave + (p1.dSlave - p0.dSlave) * (xm - p0.dMaster) / span
                                              : p1.dSlave)
                        : p == 1 ? p1.dSlope
                                 : 0.0;
            }
        }
        const int xDecimals = showDecimals ? 2 : 0;
        const int yDecimals = p == 0 ? (showDecimals ? 2 : 0) : p == 1 ? speedReadoutDecimals : 6;
        // Without the master axis, x is shown in degrees of the cycle: 1600 of 8000 reads 72.
        return QStringLiteral("X=%1 \r\nY=%2")
            .arg(QString::number(masterAxis ? xm : xm * 360 / table.masterLength, 'f', xDecimals),
                 CamFixedText(value, yDecimals));
    }
    return QString();
}

// The image is kept in the chart because the hover later tests its pixels; update then schedules
// the repaint.
void ShearDrawChart(CCamChartArea* chart, CShearPreview& preview) {
    if (chart->width() <= 0 || chart->height() <= 0)
        return;
    QImage image = chart->NewImage();
    preview.Draw(image);
    chart->image = image;
    chart->update();
}

void ShearHover(CCamChartArea* chart, const CShearPreview& preview, QMouseEvent* event, QString& tip) {
    if (event->type() != QEvent::MouseMove)
        return;
    const QPointF at = event->position();
    const auto text = preview.Hover(at, chart->PixelAt(at.toPoint()));
    // Unchanged text returns early, so the tooltip is not shown again on each small move.
    if (!text || *text == tip)
        return;
    tip = *text;
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), tip, chart);
}
