/*
 * Paints three stacked plots of a sampled cam table: index 0 is position on the caller's scale, 1
 * and 2 are speed and acceleration scaled from their own peaks. Paint first stores layout, flat
 * flags, scales and zero lines in members, then draws grids with labels, curves and peak texts.
 * MasterToPixel, ValueToPixel and Value work from those members, so they follow the last painting
 * and mean nothing before the first.
 */
#include "ladrion/cam/camchartpanels.h"

#include "ladrion/cam/camcommon.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kGridLine(128, 128, 128);
const QColor kPeak(255, 0, 0);
const QColor kTitle(0, 0, 255);
// The scales of a flat speed and acceleration plot.
constexpr double kFlatSpeedTop = 10;
constexpr double kFlatAccelTop = 40;

// Each extremum keeps its master position beside the value, so that its label can be placed at the
// point.
struct Peaks {
    CamExtremum low;
    CamExtremum high;
};

} // namespace

// With two decimals -0.004 becomes "-0.00"; removing zeros and the dot after the sign leaves
// nothing, so "0.00" is returned. "-0.01" leaves "1" and keeps its sign.
QString CamFixedText(double value, int decimals) {
    const QString text = QString::number(value, 'f', decimals);
    // A negative value that rounds to zero reads as zero.
    return text.startsWith(u'-') && text.mid(1).remove(u'0').remove(u'.').isEmpty() ? text.mid(1) : text;
}

double CCamChartPanels::MasterToPixel(double master) const {
    // A zero master length puts everything at the left edge instead of dividing by zero.
    return m_masterLength != 0 ? m_left + m_width * master / m_masterLength : m_left;
}

// Pixels grow downwards, so the value is subtracted from the zero line. At a height of 200 and a
// scale of 30 to -30, the value 15 lies 200 * 15 / 60 = 50 pixels above it.
double CCamChartPanels::ValueToPixel(int plot, double value) const {
    const double span = m_scale[plot].top - m_scale[plot].bottom;
    return span != 0 ? m_zero[plot] - m_height * value / span : m_zero[plot];
}

double CCamChartPanels::Value(int plot, const CamEvalPoint& sample) const {
    if (m_flat[plot])
        return 0;
    return plot == 0 ? sample.dSlave : plot == 1 ? sample.dSpeed : sample.dAccel;
}

void CCamChartPanels::Paint(QPainter& painter, const QSizeF& size, const Content& content) {
    // Stands in for a null samples pointer, so the frames, grids and labels are still drawn,
    // without curves.
    static const std::vector<CamEvalPoint> kNone;
    const std::vector<CamEvalPoint>& samples = content.samples ? *content.samples : kNone;
    const double W = size.width();
    const double H = size.height();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(0, 0, W, H), kCamChartBackground);
    painter.setPen(Qt::black);
    // An outline one pixel wide reaches one pixel past the rectangle's size, hence the minus one
    // to keep it inside the image.
    painter.drawRect(QRectF(0, 0, W - 1, H - 1));

    m_masterLength = content.masterLength;
    m_left = W / 10;
    m_width = 17 * W / 20;
    // Heights are counted in 76ths: frames of 20 start at 3, 28 and 53, which leaves 5 between
    // them for master labels and the next title. At H = 760 they span 30 to 230, 280 to 480 and
    // 530 to 730.
    m_height = 20 * H / 76;
    m_top[0] = 3 * H / 76;
    m_top[1] = 28 * H / 76;
    m_top[2] = 53 * H / 76;

    // The peaks of what is drawn; a plot within the resolution is flat at 0.
    m_flat[0] = m_flat[1] = m_flat[2] = false;
    Peaks peaks[3];
    const double resolution[3] = {0, content.resolution.speed, content.resolution.accel};
    // The flags had to be cleared first: Value returns 0 for a flat plot, so a flag left from an
    // earlier painting would hide the real peaks from this loop.
    for (int p = 1; p < 3; ++p) {
        bool first = true;
        for (const CamEvalPoint& s : samples) {
            const double v = Value(p, s);
            if (first || v > peaks[p].high.dValue)
                peaks[p].high = {s.dMaster, v};
            if (first || v < peaks[p].low.dValue)
                peaks[p].low = {s.dMaster, v};
            first = false;
        }
        const double magnitude = std::max(std::abs(peaks[p].low.dValue), std::abs(peaks[p].high.dValue));
        // Counting equality as flat makes an all-zero plot flat even at resolution 0, so its scale
        // does not collapse to nothing. Otherwise the scale is symmetric: values from -20 to 12
        // give 30 to -30, and the margin leaves room for the peak texts.
        m_flat[p] = magnitude <= resolution[p];
        const double top = m_flat[p] ? (p == 1 ? kFlatSpeedTop : kFlatAccelTop) : 1.5 * magnitude;
        m_scale[p] = {top, -top};
    }
    m_scale[0] = content.position;
    for (int p = 0; p < 3; ++p) {
        // The zero line may fall outside the frame. For a scale of 100 to 50 it lies two heights
        // below the top, and the value 75, one and a half heights above that, still lands in the
        // middle.
        const double span = m_scale[p].top - m_scale[p].bottom;
        m_zero[p] = m_top[p] + (span != 0 ? m_height * m_scale[p].top / span : m_height / 2);
    }

    QFont font(CamText("Font"));
    font.setPointSize(10);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // Master labels: tenths, or fifths when the eleven texts would crowd the width.
    double labelWidth = 0;
    for (int k = 0; k <= 10; ++k)
        labelWidth += metrics.horizontalAdvance(
            QString::number(k * content.axisLength / 10, 'f', content.axisDecimals));
    const int masterSteps = labelWidth >= 0.75 * W ? 5 : 10;
    const char* titleKeys[3] = {"210872", "210873", "210874"};
    for (int p = 0; p < 3; ++p) {
        // A cosmetic dotted pen is drawn pixel by pixel; a wide one strokes every dot as a shape.
        QPen dotted(kGridLine, 1, Qt::DotLine);
        dotted.setCosmetic(true);
        painter.setPen(dotted);
        // Steps 0 and 10 are left out because the frame drawn next covers them.
        for (int k = 1; k < 10; ++k) {
            const double y = std::round(m_top[p] + m_height * k / 10);
            const double x = std::round(m_left + m_width * k / 10);
            painter.drawLine(QPointF(m_left, y), QPointF(m_left + m_width, y));
            painter.drawLine(QPointF(x, m_top[p]), QPointF(x, m_top[p] + m_height));
        }
        painter.setPen(Qt::black);
        painter.drawRect(QRectF(m_left, m_top[p], m_width, m_height));
        painter.setPen(kTitle);
        const QString title = CamText(titleKeys[p]);
        // 21/40 of the width is the middle of the frame: W / 10 plus half of 17 * W / 20.
        painter.drawText(
            QPointF(21 * W / 40 - metrics.horizontalAdvance(title) / 2, m_top[p] - metrics.descent() - 1),
            title);
        painter.setPen(Qt::black);
        const int decimals = p == 0 ? content.positionDecimals : p == 1 ? 2 : 6;
        QStringList labels;
        for (int k = 0; k <= 10; ++k)
            labels << CamFixedText(m_scale[p].top - (m_scale[p].top - m_scale[p].bottom) * k / 10, decimals);
        // Long labels (six decimals) shrink to fit the margin rather than be cut at the image's edge.
        QFont labelFont = font;
        // Tries 10 down to 7 points and stays at 7 if none fits. The 7 pixels taken off are the
        // gap of 5 to the frame plus 2 at the image's edge.
        for (int points = 10; points > 6; --points) {
            labelFont.setPointSize(points);
            const QFontMetricsF fit(labelFont);
            if (std::all_of(labels.begin(), labels.end(),
                            [&](const QString& l) { return fit.horizontalAdvance(l) <= m_left - 7; }))
                break;
        }
        painter.setFont(labelFont);
        const QFontMetricsF labelMetrics(labelFont);
        for (int k = 0; k <= 10; ++k) {
            const double y = m_top[p] + m_height * k / 10;
            painter.drawText(QPointF(m_left - 5 - labelMetrics.horizontalAdvance(labels[k]),
                                     y + labelMetrics.ascent() / 2 - 1),
                             labels[k]);
        }
        // The master labels are placed with the metrics of the unshrunk font, so it must be set
        // again.
        painter.setFont(font);
        for (int k = 0; k <= masterSteps; ++k) {
            const QString label =
                QString::number(k * content.axisLength / masterSteps, 'f', content.axisDecimals);
            const double x = m_left + m_width * k / masterSteps;
            painter.drawText(
                QPointF(x - metrics.horizontalAdvance(label) / 2, m_top[p] + m_height + 5 + metrics.ascent()),
                label);
        }
    }

    // Curves, each clipped to its frame with a pixel of tolerance.
    for (int p = 0; p < 3; ++p) {
        painter.save();
        // The surrounding save and restore limit this clip to one plot; left active, it would cut
        // off the next curve and the peak texts.
        painter.setClipRect(QRectF(m_left - 2, m_top[p] - 1, m_width + 4, m_height + 2));
        painter.setPen(QPen(kCurve, 3, Qt::SolidLine, Qt::SquareCap));
        // Samples closer than a pixel to the last one drawn add nothing but joins to stroke.
        QPolygonF line;
        line.reserve(qsizetype(samples.size()));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const QPointF at(MasterToPixel(samples[i].dMaster), ValueToPixel(p, Value(p, samples[i])));
            // The distance is taken from the last point kept, so many tiny steps still add up to a
            // new one. The final sample is exempt, so the curve reaches its end.
            if (!line.isEmpty() && i + 1 < samples.size() && std::abs(at.x() - line.last().x()) < 1 &&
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

    // Peaks in red: the highest above its point, the lowest below, each inside the plot's width.
    painter.setPen(kPeak);
    const auto peak = [&](int plot, const CamExtremum& e, bool above, int decimals) {
        const QString text = CamFixedText(e.dValue, decimals);
        const double width = metrics.horizontalAdvance(text);
        // Centred on the point, then held inside the image. The inner max keeps the upper bound
        // from falling below the lower one, which std::clamp does not allow, when the text is too
        // wide.
        const double x =
            std::clamp(MasterToPixel(e.dMaster) - width / 2, m_left + 2, std::max(m_left + 2, W - width - 2));
        const double y = ValueToPixel(plot, e.dValue);
        // drawText takes the baseline, so descent and ascent are added to keep the text 5 pixels
        // clear of the point on either side.
        painter.drawText(QPointF(x, above ? y - 5 - metrics.descent() : y + 5 + metrics.ascent()), text);
    };
    for (int p = 1; p < 3; ++p) {
        // Without samples no peak was recorded, and a flat plot is drawn as zero, so neither gets
        // peak texts.
        if (samples.empty() || m_flat[p])
            continue;
        const int decimals = p == 1 ? content.speedPeakDecimals : 6;
        peak(p, peaks[p].high, true, decimals);
        peak(p, peaks[p].low, false, decimals);
    }
}
