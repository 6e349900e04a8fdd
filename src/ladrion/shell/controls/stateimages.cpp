/*
 * Draws an eye in code: blue with a pupil when shown, grey and struck through in red when hidden.
 */
#include "ladrion/shell/controls/stateimages.h"

#include <QPainter>
#include <QPainterPath>

QPixmap ShownStatePicture(bool shown) {
    QPixmap pixmap(32, 32);
    // Set before the painter opens, so that 32 pixels at ratio 2 give coordinates from 0 to 16,
    // with (8, 8) the centre.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath eye;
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
    return pixmap;
}
