// The cam table editor's chart: the table sampled by its laws and drawn as position, speed and
// acceleration into an image of the chart frame's size, which the mouse handling reads back for hit tests.
#include "ladrion/cam/camelectronicdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/flexgrid.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QColor kGridLine(128, 128, 128);
const QColor kCurve(68, 138, 202);
const QColor kExtreme(255, 0, 0);
const QColor kMarker(250, 250, 0);
const QColor kTitle(0, 0, 255);
constexpr int kMarkerRadius = 4;

} // namespace

double CCamElectronicDlg::MasterToPixel(double master) const {
    return m_dMasterLength != 0 ? m_dPlotLeft + m_dPlotWidth * master / m_dMasterLength : m_dPlotLeft;
}

double CCamElectronicDlg::ValueToPixel(int panel, double value) const {
    const Panel& p = m_panels[panel];
    return p.zero - m_dPanelHeight * value / (p.top - p.bottom);
}

void CCamElectronicDlg::SampleTable() {
    CamSampleTable(m_points, m_dMasterLength, m_samples, m_ext);
    for (std::size_t i = 1; i < m_points.size(); ++i)
        if (m_points[i].byShape == CamShapeConstantJerk)
            m_pGrid->SetTextMatrix(int(i) + 1, COL_SPEED, QString::number(m_points[i].dSlope, 'f', 2));
}

void CCamElectronicDlg::DrawChart() {
    SampleTable();
    if (!m_pChart || m_pChart->width() <= 0 || m_pChart->height() <= 0)
        return;
    QImage image = m_pChart->NewImage();
    PaintImage(image);
    m_pChart->image = image;
    m_pChart->update();
}

void CCamElectronicDlg::PaintImage(QImage& image) {
    const double W = image.deviceIndependentSize().width();
    const double H = image.deviceIndependentSize().height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(0, 0, W, H), kCamChartBackground);
    painter.setPen(Qt::black);
    painter.drawRect(QRectF(0, 0, W - 1, H - 1));

    m_dPlotLeft = W / 10;
    m_dPlotWidth = 17 * W / 20;
    m_dPanelHeight = 20 * H / 76;
    const double tops[3] = {3 * H / 76, 28 * H / 76, 53 * H / 76};
    const double speedTop = [&] {
        const double top = 1.5 * std::max(std::abs(m_ext.speedMin.dValue), m_ext.speedMax.dValue);
        return top != 0 ? top : 10.0;
    }();
    const double accelTop = [&] {
        const double top = 1.5 * std::max(std::abs(m_ext.accelMin.dValue), m_ext.accelMax.dValue);
        return top != 0 ? top : 40.0;
    }();
    m_panels[0].top = m_dSlaveHigh;
    m_panels[0].bottom = m_dSlaveHigh > m_dSlaveLow ? m_dSlaveLow : m_dSlaveHigh - 1;
    m_panels[1].top = speedTop;
    m_panels[1].bottom = -speedTop;
    m_panels[2].top = accelTop;
    m_panels[2].bottom = -accelTop;
    for (int p = 0; p < 3; ++p) {
        m_panels[p].topPixel = tops[p];
        m_panels[p].zero =
            tops[p] + m_dPanelHeight * m_panels[p].top / (m_panels[p].top - m_panels[p].bottom);
    }

    QFont font(CamText("Font"));
    font.setPointSize(10);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const bool mm = m_nUnit == 1;
    const char* titleKeys[3] = {"210872", "210873", "210874"};
    // Master labels: tenths, or fifths when the eleven texts would crowd the width.
    double labelWidth = 0;
    for (int i = 0; i <= 10; ++i)
        labelWidth += metrics.horizontalAdvance(QString::number(i * m_dMasterLength / 10, 'f', mm ? 2 : 0));
    const int masterSteps = labelWidth >= 0.75 * W ? 5 : 10;

    for (int p = 0; p < 3; ++p) {
        const QRectF frame(m_dPlotLeft, tops[p], m_dPlotWidth, m_dPanelHeight);
        // A cosmetic dotted pen is drawn pixel by pixel; a wide one strokes every dot as a shape.
        QPen dotted(kGridLine, 1, Qt::DotLine);
        dotted.setCosmetic(true);
        painter.setPen(dotted);
        for (int k = 1; k < 10; ++k) {
            const double y = std::round(tops[p] + m_dPanelHeight * k / 10);
            const double x = std::round(m_dPlotLeft + m_dPlotWidth * k / 10);
            painter.drawLine(QPointF(m_dPlotLeft, y), QPointF(m_dPlotLeft + m_dPlotWidth, y));
            painter.drawLine(QPointF(x, tops[p]), QPointF(x, tops[p] + m_dPanelHeight));
        }
        painter.setPen(Qt::black);
        painter.drawRect(frame);
        painter.setPen(kTitle);
        const QString title = CamText(titleKeys[p]);
        painter.drawText(
            QPointF(21 * W / 40 - metrics.horizontalAdvance(title) / 2, tops[p] - metrics.descent() - 1),
            title);
        painter.setPen(Qt::black);
        const Panel& panel = m_panels[p];
        for (int k = 0; k <= 10; ++k) {
            const double value = panel.top - (panel.top - panel.bottom) * k / 10;
            const QString label = p == 0 ? QString::number(value, 'f', mm ? 2 : 0)
                                         : QString::number(value, 'f', p == 1 ? 2 : 6);
            const double y = tops[p] + m_dPanelHeight * k / 10;
            painter.drawText(
                QPointF(m_dPlotLeft - 5 - metrics.horizontalAdvance(label), y + metrics.ascent() / 2 - 1),
                label);
        }
        for (int k = 0; k <= masterSteps; ++k) {
            const QString label = QString::number(k * m_dMasterLength / masterSteps, 'f', mm ? 2 : 0);
            const double x = m_dPlotLeft + m_dPlotWidth * k / masterSteps;
            painter.drawText(QPointF(x - metrics.horizontalAdvance(label) / 2,
                                     tops[p] + m_dPanelHeight + 5 + metrics.ascent()),
                             label);
        }
    }

    // Curves, each panel clipped to its frame with a pixel of tolerance.
    for (int p = 0; p < 3; ++p) {
        painter.save();
        painter.setClipRect(QRectF(m_dPlotLeft - 1, tops[p] - 1, m_dPlotWidth + 2, m_dPanelHeight + 2));
        painter.setPen(QPen(kCurve, 3, Qt::SolidLine, Qt::SquareCap));
        // Samples closer than a pixel to the last one drawn add nothing but joins to stroke.
        QPolygonF line;
        line.reserve(qsizetype(m_samples.size()));
        for (const CamEvalPoint& s : m_samples) {
            const double value = p == 0 ? s.dSlave : p == 1 ? s.dSpeed : s.dAccel;
            const QPointF at(MasterToPixel(s.dMaster), ValueToPixel(p, value));
            if (!line.isEmpty() && &s != &m_samples.back() && std::abs(at.x() - line.last().x()) < 1 &&
                std::abs(at.y() - line.last().y()) < 1)
                continue;
            line.append(at);
        }
        // Pieces one by one: a wide polyline is filled as one self-overlapping shape, many times slower.
        QVector<QLineF> pieces;
        pieces.reserve(line.size());
        for (qsizetype i = 1; i < line.size(); ++i)
            pieces.append(QLineF(line[i - 1], line[i]));
        painter.drawLines(pieces);
        painter.restore();
    }

    // Extremes in red, the maximum above its point and the minimum below.
    painter.setPen(kExtreme);
    auto extreme = [&](int panel, const CamExtremum& e, bool above, int decimals) {
        const QString text = QString::number(e.dValue, 'f', decimals);
        const double x = MasterToPixel(e.dMaster) - metrics.horizontalAdvance(text) / 2;
        const double y = ValueToPixel(panel, e.dValue);
        painter.drawText(QPointF(x, above ? y - 4 : y + 4 + metrics.ascent()), text);
    };
    if (!m_points.empty()) {
        extreme(1, m_ext.speedMax, true, 2);
        extreme(1, m_ext.speedMin, false, 2);
        extreme(2, m_ext.accelMax, true, 6);
        extreme(2, m_ext.accelMin, false, 6);
    }

    // Markers; the dragged one follows the mouse.
    painter.setPen(Qt::black);
    painter.setBrush(kMarker);
    for (int k = 0; k < int(m_points.size()); ++k) {
        const tagCamLine& point = m_points[size_t(k)];
        QPointF at(MasterToPixel(point.dMaster), ValueToPixel(0, point.dSlave));
        QPointF speedAt(at.x(), ValueToPixel(1, point.dSlope));
        if (k == m_nSelected && m_drag == Drag::Position)
            at = DraggedMarker(0);
        if (k == m_nSelected && m_drag == Drag::Speed)
            speedAt = DraggedMarker(1);
        if (at.y() >= tops[0] - 1 && at.y() <= tops[0] + m_dPanelHeight + 1)
            painter.drawEllipse(at, kMarkerRadius, kMarkerRadius);
        painter.drawEllipse(speedAt, kMarkerRadius, kMarkerRadius);
    }
}

QPointF CCamElectronicDlg::DraggedMarker(int panel) const {
    const double top = m_panels[panel].topPixel;
    const double y = std::clamp(double(m_mouse.y()), top, top + m_dPanelHeight);
    const tagCamLine& point = m_points[size_t(m_nSelected)];
    if (panel == 1)
        return {MasterToPixel(point.dMaster), y};
    const int last = int(m_points.size()) - 1;
    if (m_nSelected == last)
        return {MasterToPixel(point.dMaster), y};
    const double left = MasterToPixel(m_points[size_t(m_nSelected) - 1].dMaster) + 1;
    const double right = MasterToPixel(m_points[size_t(m_nSelected) + 1].dMaster) - 1;
    return {left <= right ? std::clamp(double(m_mouse.x()), left, right) : MasterToPixel(point.dMaster), y};
}
