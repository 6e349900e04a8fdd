/*
 * Paints the list pictures with vector shapes instead of loading them. DrawGridPicture prepares a
 * transparent pixmap and a painter, then picks the shape; paired states share one helper and
 * differ by a flag. The helpers work in a 16 x 16 space with its centre at (8, 8) and leave their
 * pen and brush set, so each picture needs a painter of its own.
 */
#include "baslet/widgets/gridpictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

void DrawEye(QPainter& painter, bool shown) {
    QPainterPath eye;
    // Two curves between the corners (1, 8) and (15, 8). Their control points at y 0 and 16 only
    // pull the lids, which reach y 4 and y 12.
    eye.moveTo(1, 8);
    eye.quadTo(8, 0, 15, 8);
    eye.quadTo(8, 16, 1, 8);
    painter.setPen(shown ? QColor(42, 74, 122) : QColor(150, 150, 150));
    painter.setBrush(shown ? QColor(255, 255, 255) : QColor(235, 235, 235));
    painter.drawPath(eye);
    if (shown) {
        painter.setBrush(QColor(42, 74, 122));
        painter.drawEllipse(QPointF(8, 8), 2.5, 2.5);
    } else {
        painter.setPen(QPen(QColor(176, 0, 0), 1.5));
        painter.drawLine(QPointF(2, 14), QPointF(14, 2));
    }
}

void DrawDisc(QPainter& painter, bool add) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(add ? QColor(46, 139, 58) : QColor(192, 57, 43));
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.setPen(QPen(Qt::white, 2));
    if (add) {
        painter.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
        painter.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    } else {
        painter.drawLine(QPointF(5, 5), QPointF(11, 11));
        painter.drawLine(QPointF(11, 5), QPointF(5, 11));
    }
}

void DrawGear(QPainter& painter) {
    QPainterPath gear;
    constexpr int kTeeth = 8;
    // Sixteen points, 22.5 degrees apart, alternate between tip and root: i = 0 gives (15, 8) at
    // radius 7, i = 1 about (12.8, 10) at radius 5.2.
    for (int i = 0; i < 2 * kTeeth; ++i) {
        const double angle = i * std::numbers::pi / kTeeth;
        const double radius = i % 2 == 0 ? 7.0 : 5.2;
        const QPointF point(8 + radius * std::cos(angle), 8 + radius * std::sin(angle));
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    gear.addEllipse(QPointF(8, 8), 2.2, 2.2);
    // With the odd-even rule the inner circle becomes a hole instead of being filled with the
    // body.
    gear.setFillRule(Qt::OddEvenFill);
    painter.setPen(QColor(70, 70, 80));
    painter.setBrush(QColor(150, 155, 165));
    painter.drawPath(gear);
}

} // namespace

QPixmap DrawGridPicture(GridPicture picture) {
    QPixmap pixmap(32, 32);
    // Set before the painter opens, so that 32 pixels count as 16 units and the helpers'
    // coordinates fit.
    pixmap.setDevicePixelRatio(2);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case GridPicture::shown:
    case GridPicture::hidden:
        DrawEye(painter, picture == GridPicture::shown);
        break;
    case GridPicture::add:
    case GridPicture::remove:
        DrawDisc(painter, picture == GridPicture::add);
        break;
    case GridPicture::edit: {
        const QPolygonF pencil({{3, 13}, {4, 9.5}, {11, 2.5}, {13.5, 5}, {6.5, 12}});
        painter.setPen(QColor(122, 90, 0));
        painter.setBrush(QColor(241, 196, 15));
        painter.drawPolygon(pencil);
        break;
    }
    case GridPicture::settings:
        DrawGear(painter);
        break;
    }
    return pixmap;
}
