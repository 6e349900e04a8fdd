#include "wizards/pto/outlinedrawing.h"

#include "wizards/common/guidetext.h"

#include <QFont>
#include <QPainter>
#include <QPen>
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

void DrawOutline(QPainter& painter, const QRect& viewport, quint32 minSpeed,
                 const QList<tagPTOStepData>& steps, int current) {
    painter.fillRect(viewport, Qt::white);
    painter.save();
    painter.setViewport(viewport);
    painter.setWindow(-100, 1100, 2200, -1200);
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

    if (!steps.isEmpty()) {
        quint32 top = 0;
        double total = 0;
        for (const tagPTOStepData& step : steps) {
            top = std::max(top, step.nSpeed);
            total += step.nDistance;
        }
        const double yScale = 800.0 / (double(top == minSpeed ? top + 1 : top) - minSpeed);
        const double xScale = total > 0 ? 2000.0 / total : 0;
        QPointF at(0, kFloorY);
        for (qsizetype j = 0; j < steps.size(); ++j) {
            painter.setPen(j == current ? blue : black);
            const tagPTOStepData& step = steps[j];
            const double y = yScale * (double(step.nSpeed) - minSpeed) + kFloorY;
            const double width = xScale * step.nDistance;
            double ramp = j == 0
                              ? 0.2 * (y - kFloorY)
                              : 0.2 * yScale * std::fabs(double(step.nSpeed) - double(steps[j - 1].nSpeed));
            if (ramp >= width)
                ramp = width / 2;
            QPointF next(at.x() + ramp, y);
            painter.drawLine(at, next);
            at = next;
            const double rest = width - ramp;
            if (j == steps.size() - 1) {
                const double fall = 0.2 * yScale * (double(step.nSpeed) - minSpeed);
                if (rest >= fall) {
                    next = QPointF(at.x() + rest - fall, y);
                    painter.drawLine(at, next);
                    at = next;
                }
                painter.drawLine(at, QPointF(kRightX, kFloorY));
            } else {
                next = QPointF(at.x() + rest, y);
                painter.drawLine(at, next);
                at = next;
            }
        }
    }
    painter.restore();
}

} // namespace pto
