#include "ladrion/cam/shearpreview.h"

#include "ladrion/cam/camcommon.h"
#include "ladrion/cam/rotarycut.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

const QColor kGridLine(128, 128, 128);
const QColor kExtreme(255, 0, 0);
const QColor kTitle(0, 0, 255);
constexpr int kMarkerRadius = 4;

// ±1.5 times the larger magnitude, or ±fallback for a flat curve.
double Symmetric(const CamExtremum& low, const CamExtremum& high, double fallback) {
    if (high.dValue == 0 && std::abs(low.dValue) <= high.dValue)
        return fallback;
    const double a = std::max(std::abs(low.dValue), high.dValue);
    return a != 0 ? 1.5 * a : fallback;
}

} // namespace

double CShearPreview::MasterToPixel(double master) const {
    return table.masterLength != 0 ? m_left + master * m_plotWidth / table.masterLength : m_left;
}

double CShearPreview::ValueToPixel(int plot, double value) const {
    const double span = m_range[plot].max - m_range[plot].min;
    return span != 0 ? m_zero[plot] - value * m_plotHeight / span : m_zero[plot];
}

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
        m_samples.push_back({p0.dMaster, p0.dSlave, p0.dSlope, 0});
        if (p0.byShape == CamShapeLine)
            m_samples.push_back({p0.dMaster, p0.dSlave, p1.dSlope, 0});
        m_samples.push_back({p1.dMaster, p1.dSlave, p1.dSlope, 0});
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
    const double W = image.deviceIndependentSize().width();
    const double H = image.deviceIndependentSize().height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(0, 0, W, H), kCamChartBackground);
    painter.setPen(Qt::black);
    painter.drawRect(QRectF(0, 0, W - 1, H - 1));

    m_left = 2 * W / 20;
    m_plotWidth = 17 * W / 20;
    m_plotHeight = 20 * H / 76;
    m_top[0] = 3 * H / 76;
    m_top[1] = 28 * H / 76;
    m_top[2] = 53 * H / 76;

    double top = table.slaveMax;
    for (const CamEvalPoint& s : m_samples)
        top = std::max(top, s.dSlave);
    m_range[0] = {top, masterAxis ? table.slaveMin : -top};
    const double speed = Symmetric(m_extremes.speedMin, m_extremes.speedMax, 10);
    const double accel = Symmetric(m_extremes.accelMin, m_extremes.accelMax, 40);
    m_range[1] = {speed, -speed};
    m_range[2] = {accel, -accel};
    for (int p = 0; p < 3; ++p) {
        const double span = m_range[p].max - m_range[p].min;
        m_zero[p] = m_top[p] + (span != 0 ? m_range[p].max / span * m_plotHeight : m_plotHeight / 2);
    }

    QFont font(CamText("Font"));
    font.setPointSize(10);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const int positionDecimals = showDecimals ? 2 : 0;
    double labelWidth = 0;
    const double axisLength = masterAxis ? table.masterLength : 360.0;
    for (int k = 0; k <= 10; ++k)
        labelWidth += metrics.horizontalAdvance(QString::number(k * axisLength / 10, 'f', positionDecimals));
    const int degreeSteps = labelWidth >= 0.75 * W ? 5 : 10;
    const char* titles[3] = {"210872", "210873", "210874"};
    for (int p = 0; p < 3; ++p) {
        QPen dashed(kGridLine, 1, Qt::DashLine, Qt::FlatCap);
        dashed.setCosmetic(true);
        painter.setPen(dashed);
        for (int k = 1; k < 10; ++k) {
            const double y = std::trunc(m_top[p] + k * m_plotHeight / 10);
            const double x = std::trunc(m_left + k * m_plotWidth / 10);
            painter.drawLine(QPointF(m_left, y), QPointF(m_left + m_plotWidth, y));
            painter.drawLine(QPointF(x, m_top[p]), QPointF(x, m_top[p] + m_plotHeight));
        }
        painter.setPen(Qt::black);
        painter.drawRect(QRectF(m_left, m_top[p], m_plotWidth, m_plotHeight));
        painter.setPen(kTitle);
        const QString title = CamText(titles[p]);
        painter.drawText(
            QPointF(21 * W / 40 - metrics.horizontalAdvance(title) / 2, m_top[p] - 4 - metrics.descent()),
            title);
        painter.setPen(Qt::black);
        const int decimals = p == 0 ? positionDecimals : p == 1 ? 2 : 6;
        QStringList labels;
        for (int k = 0; k <= 10; ++k)
            labels << QString::number(m_range[p].max - (m_range[p].max - m_range[p].min) * k / 10, 'f',
                                      decimals);
        // Long labels (six decimals) shrink to fit the margin rather than be cut at the image's edge.
        QFont labelFont = font;
        for (int size = 10; size > 6; --size) {
            labelFont.setPointSize(size);
            const QFontMetricsF fit(labelFont);
            if (std::all_of(labels.begin(), labels.end(),
                            [&](const QString& l) { return fit.horizontalAdvance(l) <= m_left - 7; }))
                break;
        }
        painter.setFont(labelFont);
        const QFontMetricsF labelMetrics(labelFont);
        for (int k = 0; k <= 10; ++k) {
            const double y = m_top[p] + k * m_plotHeight / 10;
            painter.drawText(QPointF(m_left - 5 - labelMetrics.horizontalAdvance(labels[k]),
                                     y + labelMetrics.ascent() / 2 - 1),
                             labels[k]);
        }
        painter.setFont(font);
        for (int k = 0; k <= degreeSteps; ++k) {
            const QString label = QString::number(k * axisLength / degreeSteps, 'f', positionDecimals);
            const double x = m_left + k * m_plotWidth / degreeSteps;
            painter.drawText(QPointF(x - metrics.horizontalAdvance(label) / 2,
                                     m_top[p] + m_plotHeight + 5 + metrics.ascent()),
                             label);
        }
    }

    // Curves; the position plot is clipped to its band with a pixel of tolerance.
    painter.setPen(QPen(kShearCurve, 3, Qt::SolidLine, Qt::SquareCap));
    for (int p = 0; p < 3; ++p) {
        painter.save();
        if (p == 0)
            painter.setClipRect(QRectF(m_left - 2, m_top[0] - 1, m_plotWidth + 4, m_plotHeight + 2));
        QVector<QLineF> pieces;
        pieces.reserve(qsizetype(m_samples.size()));
        QPointF last;
        for (std::size_t i = 0; i < m_samples.size(); ++i) {
            const CamEvalPoint& s = m_samples[i];
            const double value = p == 0 ? s.dSlave : p == 1 ? s.dSpeed : s.dAccel;
            const QPointF at(MasterToPixel(s.dMaster), ValueToPixel(p, value));
            // Pieces shorter than a pixel add only joins to stroke.
            if (i > 0 && i + 1 < m_samples.size() && std::abs(at.x() - last.x()) < 1 &&
                std::abs(at.y() - last.y()) < 1)
                continue;
            if (i > 0)
                pieces.append(QLineF(last, at));
            last = at;
        }
        painter.drawLines(pieces);
        painter.restore();
    }

    painter.setPen(kExtreme);
    auto extreme = [&](int plot, const CamExtremum& e, bool above, int decimals) {
        const QString text = QString::number(e.dValue, 'f', decimals);
        const double width = metrics.horizontalAdvance(text);
        const double x = std::clamp(MasterToPixel(e.dMaster) - width / 2, 2.0, std::max(2.0, W - width - 2));
        const double y = ValueToPixel(plot, e.dValue);
        painter.drawText(QPointF(x, above ? y - 5 - metrics.descent() : y + 5 + metrics.ascent()), text);
    };
    if (!m_samples.empty()) {
        extreme(1, m_extremes.speedMax, true, speedExtremeDecimals);
        extreme(1, m_extremes.speedMin, false, speedExtremeDecimals);
        extreme(2, m_extremes.accelMax, true, 6);
        extreme(2, m_extremes.accelMin, false, 6);
    }

    painter.setPen(Qt::black);
    painter.setBrush(kShearMarker);
    for (const tagCamLine& point : table.points) {
        const QPointF at(MasterToPixel(point.dMaster), ValueToPixel(0, point.dSlave));
        if (at.y() >= m_top[0] - 1 && at.y() <= m_top[0] + m_plotHeight + 1)
            painter.drawEllipse(at, kMarkerRadius, kMarkerRadius);
        painter.drawEllipse(QPointF(at.x(), ValueToPixel(1, point.dSlope)), kMarkerRadius, kMarkerRadius);
    }
}

std::optional<QString> CShearPreview::Hover(const QPointF& at, const QColor& pixel) const {
    const bool curve = pixel.rgb() == kShearCurve.rgb();
    const bool marker = pixel.rgb() == kShearMarker.rgb();
    if (!(curve || marker) || m_plotWidth <= 0 || table.points.empty())
        return QString();
    const auto& points = table.points;
    for (int p = 0; p < 3; ++p) {
        if (at.y() < m_top[p] - 4 || at.y() > m_top[p] + m_plotHeight + 4)
            continue;
        double xm = std::max(0.0, (at.x() - m_left) * table.masterLength / m_plotWidth);
        double value = 0;
        if (marker && p < 2) {
            const double near = 3 * table.masterLength / m_plotWidth;
            auto hit = std::find_if(points.begin(), points.end(), [&](const tagCamLine& point) {
                return std::abs(point.dMaster - xm) <= near;
            });
            if (hit == points.end())
                return std::nullopt;
            xm = hit->dMaster;
            value = p == 0 ? hit->dSlave : hit->dSlope;
        } else {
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
                const double span = p1.dMaster - p0.dMaster;
                value = p == 0   ? (span != 0 ? p0.dSlave + (p1.dSlave - p0.dSlave) * (xm - p0.dMaster) / span
                                              : p1.dSlave)
                        : p == 1 ? p1.dSlope
                                 : 0.0;
            }
        }
        const int xDecimals = showDecimals ? 2 : 0;
        const int yDecimals = p == 0 ? (showDecimals ? 2 : 0) : p == 1 ? speedReadoutDecimals : 6;
        return QStringLiteral("X=%1 \r\nY=%2")
            .arg(QString::number(masterAxis ? xm : xm * 360 / table.masterLength, 'f', xDecimals),
                 QString::number(value, 'f', yDecimals));
    }
    return QString();
}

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
    if (!text || *text == tip)
        return;
    tip = *text;
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), tip, chart);
}
