/*
 * Paints the plus and the cross with QPainter on a transparent 12 by 12 pixmap, so no image file
 * is loaded; each call paints and returns a new picture.
 */
#include "ladrion/cam/campictures.h"

#include <QPainter>

namespace {

QPixmap Picture(const QColor& colour, bool cross) {
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(colour, 2));
    if (cross) {
        painter.drawLine(2, 2, 9, 9);
        painter.drawLine(9, 2, 2, 9);
    } else {
        painter.drawLine(6, 1, 6, 11);
        painter.drawLine(1, 6, 11, 6);
    }
    return picture;
}

} // namespace

QPixmap CamInsertPicture() {
    return Picture(QColor(0, 128, 0), false);
}

QPixmap CamDeletePicture() {
    return Picture(QColor(192, 0, 0), true);
}
