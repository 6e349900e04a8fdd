/*
 * Turns a list of steps into the corner points of a speed curve and paints them with axes and
 * texts. OutlinePoints does the geometry in a fixed logical space, independent of the widget's
 * size, and DrawOutline maps that space onto the viewport. The start indexes returned with the
 * points let the painter pick out the current step.
 */
#include "wizards/pto/outlinedrawing.h"

#include "wizards/common/guidetext.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace pto {

namespace {

constexpr double kLeftX = 0;
constexpr double kRightX = 2000;
constexpr double kFloorY = 200;

// Texts read upright although the mapping runs y upwards; the point is the text's top left (top right).
void DrawUpright(QPainter& painter, QPointF at, const QString& text, bool alignRight = false) {
    painter.save();
    painter.translate(at);
    painter.scale(1, -1);
    const QRectF box(alignRight ? -4000 : 0, 0, 4000, 200);
    painter.drawText(box, (alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, text);
    painter.restore();
}

} // namespace

// Example: minimum 500 and steps 1000 for 100 and 1500 for 300 give scales of 0.8 and 5. The
// points are (0,200), (80,600), (500,600), (580,1000), (1840,1000), (2000,200), and starts holds 0
// and 2.
QPolygonF OutlinePoints(quint32 minSpeed, const QList<tagPTOStepData>& steps, QList<qsizetype>* starts) {
    QPolygonF points;
    if (steps.isEmpty())
        return points;
    quint32 top = 0;
    double total = 0;
    for (const tagPTOStepData& step : steps) {
        top = std::max(top, step.nSpeed);
        total += step.nDistance;
    }
    // If the highest step is at the minimum speed, the span is taken as 1 to avoid dividing by
    // zero, and the line lies on the floor.
    const double yScale = 800.0 / (double(top == minSpeed ? top + 1 : top) - minSpeed);
    const double xScale = total > 0 ? 2000.0 / total : 0;
    points << QPointF(0, kFloorY);
    for (qsizetype j = 0; j < steps.size(); ++j) {
        if (starts)
            starts->append(points.size() - 1);
        const tagPTOStepData& step = steps[j];
        const double y = yScale * (double(step.nSpeed) - minSpeed) + kFloorY;
        const double width = xScale * step.nDistance;
        // Ramps are drawn with a fixed slant of 0.2 across per unit of height; acceleration times
        // play no part.
        double ramp = j == 0 ? 0.2 * (y - kFloorY)
                             : 0.2 * yScale * std::fabs(double(step.nSpeed) - double(steps[j - 1].nSpeed));
        // A step too narrow for its ramp spends half its width on it, so x never passes the step's
        // end.
        if (ramp >= width)
            ramp = width / 2;
        double x = points.last().x() + ramp;
        points << QPointF(x, y);
        const double rest = width - ramp;
        if (j == steps.size() - 1) {
            const double fall = 0.2 * yScale * (double(step.nSpeed) - minSpeed);
            // Without room for the hold and the fall, the line drops straight from the top of the
            // ramp to the end point.
            if (rest >= fall) {
                x += rest - fall;
                points << QPointF(x, y);
            }
            points << QPointF(kRightX, kFloorY);
        } else {
            points << QPointF(x + rest, y);
        }
    }
    return points;
}

void DrawOutline(QPainter& painter, const QRect& viewport, quint32 minSpeed,
                 const QList<tagPTOStepData>& steps, int current) {
    painter.fillRect(viewport, Qt::white);
    painter.save();
    painter.setViewport(viewport);
    // The negative height makes y run upwards, from -100 at the bottom to 1100 at the top, which
    // leaves a margin of 100 around the outline.
    painter.setWindow(-100, 1100, 2200, -1200);
    // Width 0 is a cosmetic pen: one pixel wide at any scale.
    const QPen black(Qt::black, 0);
    const QPen blue(Qt::blue, 0);
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    painter.drawLine(QPointF(kLeftX, kFloorY), QPointF(kRightX, kFloorY));
    painter.setPen(black);
    painter.drawLine(QPointF(0, 0), QPointF(2000, 0));
    painter.drawLine(QPointF(0, 0), QPointF(0, 1000));

    QFont font(wizard::Text(u"Font"_qs));
    font.setPixelSize(80);
    font.setStyleHint(QFont::Serif);
    painter.setFont(font);
    DrawUpright(painter, QPointF(-80, 1080), wizard::Text(u"211012"_qs));
    DrawUpright(painter, QPointF(20, 180), QString::number(minSpeed));
    DrawUpright(painter, QPointF(2000, -10), wizard::Text(u"211187"_qs), true);

    QList<qsizetype> starts;
    const QPolygonF points = OutlinePoints(minSpeed, steps, &starts);
    if (!points.isEmpty()) {
        // Three polylines: the steps before the current one and after it in black, the current one in blue.
        const qsizetype last = points.size() - 1;
        const bool hasCurrent = current >= 0 && current < steps.size();
        // Without a current step the first polyline runs to the last point and draws the whole
        // outline.
        const qsizetype from = hasCurrent ? starts[current] : last;
        const qsizetype to = hasCurrent && current + 1 < steps.size() ? starts[current + 1] : last;
        painter.setPen(black);
        painter.drawPolyline(points.constData(), int(from + 1));
        if (hasCurrent) {
            painter.drawPolyline(points.constData() + to, int(last - to + 1));
            painter.setPen(blue);
            // Neighbouring polylines share a corner, so no gap appears; blue comes last and covers
            // the joints.
            painter.drawPolyline(points.constData() + from, int(to - from + 1));
        }
    }
    painter.restore();
}

} // namespace pto
