// The push-rod table's timing chart: the master axis on top, one band per element below it, and the
// switching points as lines with ON and OFF markers, which the mouse toggles and drags.
#include "ladrion/cam/camejectordlg.h"

#include "ladrion/shell/shellconstants.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/flexgrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// HitTest recognises what lies under the pointer by these exact colours, so kPointLine has to
// differ from the four marker colours. kOutline equals kNeither, which makes the edge of a marker
// count as marker.
const QColor kOnLine(68, 138, 202);
const QColor kPointLine(128, 128, 128);
const QColor kOutline(102, 102, 102);
const QColor kBoth(0, 0, 255);
const QColor kPositive(0, 255, 0);
const QColor kNegative(255, 255, 0);
const QColor kNeither(102, 102, 102);
// Bands below the axis band. The scroll range of 0 to 5 and the 5 in the scroll bar's handler are
// this number less one and have to follow it.
constexpr int kBands = 6;

struct Geometry {
    double x0;
    double L;
    double B;
};

// Everything scales with the area: at 520 by 380 the axis starts at 52, is 442 long and a band is
// 53.2 high, so the axis band and six element bands take 372.4 of the 380. Painting and hit tests
// both use these figures and have to stay in step.
Geometry GeometryOf(const QSizeF& size) {
    return {0.1 * size.width(), 0.85 * size.width(), 0.14 * size.height()};
}

// bit is 1 for the ON marker and 2 for the OFF marker. With action 3 and negative action 1 the ON
// marker is blue and the OFF marker green.
QColor MarkerColour(int action, int negAction, int bit) {
    const bool positive = (action & bit) != 0;
    const bool negative = (negAction & bit) != 0;
    if (positive && negative)
        return kBoth;
    if (positive)
        return kPositive;
    return negative ? kNegative : kNeither;
}

bool IsMarkerColour(const QColor& colour) {
    return colour == kBoth || colour == kPositive || colour == kNegative || colour == kNeither;
}

} // namespace

void CCamEjectorDlg::UpdateScroll(int elements) {
    // Setting the range or value would otherwise fire valueChanged, whose slot calls DrawChart and
    // so comes back here.
    const QSignalBlocker blocker(m_pScroll);
    if (elements >= kBands + 1) {
        m_pScroll->setEnabled(true);
        // With eight elements the range is 0 to 7, while the first visible one stops at 2 so that
        // the last six fill the bands. Deleting rows can leave m_nFirstVisible too high, hence the
        // clamp.
        m_pScroll->setRange(0, elements - 1);
        if (m_nFirstVisible > elements - kBands)
            m_nFirstVisible = elements - kBands;
        m_pScroll->setValue(m_nFirstVisible);
    } else {
        m_nFirstVisible = 0;
        m_pScroll->setRange(0, 5);
        m_pScroll->setValue(0);
        m_pScroll->setEnabled(false);
    }
}

// Redraws the whole image from the grid and m_points; without a chart, as in the older variant, it
// does nothing. UpdateScroll goes first because PaintImage starts at the m_nFirstVisible it
// settles.
void CCamEjectorDlg::DrawChart() {
    if (!m_pChart)
        return;
    UpdateScroll(int(Elements().size()));
    if (m_pChart->width() <= 0 || m_pChart->height() <= 0)
        return;
    QImage image = m_pChart->NewImage();
    PaintImage(image);
    m_pChart->image = image;
    m_pChart->update();
}

void CCamEjectorDlg::PaintImage(QImage& image) {
    const QSizeF size = image.deviceIndependentSize();
    const double W = size.width();
    const Geometry g = GeometryOf(size);
    QPainter painter(&image);
    // Blended edge pixels would match none of the colours HitTest looks for.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(QPointF(0, 0), size), kCamChartBackground);
    painter.setPen(Qt::black);
    painter.drawRect(QRectF(0, 0, W - 1, size.height() - 1));
    const QString face = g_language.GetString(u"Font"_qs, 1);
    QFont large(face);
    large.setPointSize(12);
    QFont small(face);
    small.setPointSize(9);
    painter.setFont(large);
    const QFontMetricsF metrics(large);

    // The master axis in band 0.
    const double axisY = g.B / 2;
    painter.drawLine(QPointF(g.x0, axisY), QPointF(g.x0 + g.L, axisY));
    const QString axisLabel = CamText("3996703");
    painter.drawText(
        QPointF(g.x0 - 30 - metrics.horizontalAdvance(axisLabel) / 2, axisY + metrics.ascent() / 2 - 1),
        axisLabel);
    // If the label of the full length is wider than a tenth of the axis, 44.2 at a length of 442,
    // only every second tick gets one. Ticks 0 and 10 are even, so both ends keep theirs.
    const bool evenOnly = metrics.horizontalAdvance(FormatPosition(m_dMasterLength)) > 0.1 * g.L;
    for (int t = 0; t <= 10; ++t) {
        const double x = g.x0 + t * 0.1 * g.L;
        painter.drawLine(QPointF(x, axisY - 5), QPointF(x, axisY + 5));
        if (evenOnly && t % 2)
            continue;
        const QString label = FormatPosition(m_dMasterLength * t / 10);
        painter.drawText(QPointF(x - metrics.horizontalAdvance(label) / 2, axisY + 6 + metrics.ascent()),
                         label);
    }

    const std::vector<Element> elements = Elements();
    for (int r = 1; r <= kBands; ++r) {
        // Band 1 shows the first visible element: with m_nFirstVisible 3, band 2 shows element 4,
        // counted from 0.
        const int e = m_nFirstVisible + r - 1;
        if (e >= int(elements.size()))
            break;
        const Element& element = elements[size_t(e)];
        const double top = r * g.B;
        const double bottom = top + g.B;
        const double onY = top + g.B / 4;
        const double offY = bottom - g.B / 4;
        painter.setPen(Qt::black);
        if (r == 1)
            painter.drawLine(QPointF(1, top), QPointF(W - 1, top));
        painter.drawLine(QPointF(1, top), QPointF(1, bottom));
        painter.drawLine(QPointF(W - 1, top), QPointF(W - 1, bottom));
        painter.drawLine(QPointF(1, bottom), QPointF(W - 1, bottom));
        painter.drawLine(QPointF(g.x0, offY), QPointF(g.x0 + g.L, offY));
        painter.setPen(kOnLine);
        painter.drawLine(QPointF(g.x0, onY), QPointF(g.x0 + g.L, onY));
        painter.setFont(small);
        const QFontMetricsF smallMetrics(small);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(g.x0, offY + 1 + smallMetrics.ascent()), u"OFF"_qs);
        painter.drawText(QPointF(g.x0, onY - 2), u"ON"_qs);
        painter.setFont(large);
        // addr is the plain number, so a Y address is printed in octal: 8 reads Y10.
        const QString name = element.type == 1 ? QStringLiteral("Y%1").arg(element.addr, 0, 8)
                                               : QStringLiteral("M%1").arg(element.addr);
        painter.drawText(QPointF(g.x0 - 30 - metrics.horizontalAdvance(name) / 2,
                                 (top + bottom) / 2 + metrics.ascent() / 2 - 1),
                         name);
        for (int index : element.points) {
            const tagMandrill& point = m_points[size_t(index)];
            // Rounded to a whole pixel in the same way as in MarkerPoint and HitTest, so that they
            // meet what was painted: 180 of 360 at width 520 is 52 + 221 = 273. A master length of
            // 0 puts the points at the start of the axis instead of dividing by it.
            const double x =
                std::round(g.x0 + (m_dMasterLength != 0 ? g.L * point.dPosition / m_dMasterLength : 0));
            painter.setPen(kPointLine);
            painter.drawLine(QPointF(x, onY + 12), QPointF(x, offY - 12));
            // P[4] is read as an action only in the newer tables; elsewhere it counts as 0, so
            // blue and yellow do not appear.
            const int negative = m_bNewer ? point.P[4] : 0;
            painter.setPen(kOutline);
            painter.setBrush(MarkerColour(point.P[2], negative, 1));
            const QPointF up[3] = {{x, onY + 1}, {x - 6, onY + 12}, {x + 6, onY + 12}};
            painter.drawPolygon(up, 3);
            painter.setBrush(MarkerColour(point.P[2], negative, 2));
            const QPointF down[3] = {{x, offY - 1}, {x - 6, offY - 12}, {x + 6, offY - 12}};
            painter.drawPolygon(down, 3);
            painter.setBrush(Qt::NoBrush);
        }
    }
}

// Returns a spot 8 pixels inside the ON or OFF line, which falls within the marker's triangle. A
// point scrolled out of view still gets coordinates, outside the six bands; an index that no
// element holds gives (-1, -1).
QPoint CCamEjectorDlg::MarkerPoint(int pointIndex, bool on) const {
    const Geometry g = GeometryOf(m_pChart->size());
    const std::vector<Element> elements = Elements();
    for (std::size_t e = 0; e < elements.size(); ++e) {
        const auto& points = elements[e].points;
        if (std::find(points.begin(), points.end(), pointIndex) == points.end())
            continue;
        const int band = int(e) - m_nFirstVisible + 1;
        const double top = band * g.B;
        const double x = std::round(
            g.x0 +
            (m_dMasterLength != 0 ? g.L * m_points[size_t(pointIndex)].dPosition / m_dMasterLength : 0));
        const double y = on ? top + g.B / 4 + 8 : top + g.B - g.B / 4 - 8;
        return QPoint(int(x), int(y));
    }
    return {-1, -1};
}

QPoint CCamEjectorDlg::LinePoint(int pointIndex) const {
    const QPoint on = MarkerPoint(pointIndex, true);
    const QPoint off = MarkerPoint(pointIndex, false);
    return {on.x(), (on.y() + off.y()) / 2};
}

// The colour under the pointer tells marker from line, then band and distance find the point,
// which also rejects a pixel that only happens to have such a colour. Where points overlap, the
// first in row order wins. marker may be true even when the result is -1.
int CCamEjectorDlg::HitTest(const QPoint& at, bool& marker) const {
    auto colourAt = [this](int x, int y) { return m_pChart->PixelAt(QPoint(x, y)); };
    marker = IsMarkerColour(colourAt(at.x(), at.y()));
    bool line = false;
    // The line is thin, so a pixel on either side of the pointer counts too.
    if (!marker)
        for (int dx = -1; dx <= 1; ++dx)
            line = line || colourAt(at.x() + dx, at.y()) == kPointLine;
    if (!marker && !line)
        return -1;
    const Geometry g = GeometryOf(m_pChart->size());
    const int band = int(std::floor(at.y() / g.B));
    const std::vector<Element> elements = Elements();
    const int e = band - 1 + m_nFirstVisible;
    if (band < 1 || e >= int(elements.size()))
        return -1;
    const double reach = marker ? 5 : 2;
    for (int index : elements[size_t(e)].points) {
        const double x = std::round(
            g.x0 + (m_dMasterLength != 0 ? g.L * m_points[size_t(index)].dPosition / m_dMasterLength : 0));
        if (std::abs(x - at.x()) <= reach)
            return index;
    }
    return -1;
}

void CCamEjectorDlg::DragTo(const QPoint& at) {
    const Geometry g = GeometryOf(m_pChart->size());
    // The pointer cannot be held on the axis: the position is clamped to it instead.
    double part = (std::clamp(double(at.x()), g.x0, g.x0 + g.L) - g.x0) / g.L;
    if (part < 0)
        part = 0;
    // The last hundredth snaps to the end of the axis, which is 4.42 pixels at a length of 442.
    if (part > 0.99)
        part = 1;
    // The point takes its value from the formatted text, so m_points and the cell, which OnOK
    // reads, hold the same number. A point dragged past its neighbour keeps its row.
    const QString text = FormatPosition(part * m_dMasterLength);
    const int row = RowOfPoint(m_nDragPoint);
    if (row > 0)
        m_pGrid->SetTextMatrix(row, COL_POS, text);
    m_points[size_t(m_nDragPoint)].dPosition = text.toDouble();
    m_strTip = text;
    Changed();
}

void CCamEjectorDlg::OnChartMouse(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->type() == QEvent::MouseButtonRelease) {
        m_nDragPoint = -1;
        return;
    }
    // A running drag is handled before any hit test, because the pointer may have left the line it
    // took hold of.
    if (event->type() == QEvent::MouseMove && m_nDragPoint >= 0) {
        DragTo(at);
        QToolTip::showText(event->globalPosition().toPoint(), m_strTip, m_pChart);
        return;
    }
    bool marker = false;
    const int hit = HitTest(at, marker);
    if (event->type() == QEvent::MouseMove) {
        m_pChart->setCursor(hit < 0 ? Qt::ArrowCursor : marker ? Qt::PointingHandCursor : Qt::SizeAllCursor);
        const QString tip = hit >= 0 ? FormatPosition(m_points[size_t(hit)].dPosition) : QString();
        // The tip is shown again only when its text changes; an empty text hides it.
        if (tip != m_strTip) {
            m_strTip = tip;
            QToolTip::showText(event->globalPosition().toPoint(), tip, m_pChart);
        }
        return;
    }
    if (event->type() != QEvent::MouseButtonPress || event->button() != Qt::LeftButton || hit < 0)
        return;
    if (!marker) {
        m_nDragPoint = hit;
        return;
    }
    const Geometry g = GeometryOf(m_pChart->size());
    // The upper half of the band flips bit 1 (ON), the lower half bit 2 (OFF): in band 2 at 53.2
    // high the border is at 133. Action 3 clicked in the lower half becomes 1. The negative action
    // in P[4] is not changed by the mouse.
    const double bandTop = std::floor(at.y() / g.B) * g.B;
    tagMandrill& point = m_points[size_t(hit)];
    point.P[2] ^= at.y() > bandTop + g.B / 2 ? 2 : 1;
    const int row = RowOfPoint(hit);
    if (row > 0)
        m_pGrid->SetTextMatrix(row, COL_ACTION,
                               shell::kCamOutputActions.toString().split(u'|').value(point.P[2] & 3));
    Changed();
}
