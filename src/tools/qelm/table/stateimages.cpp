/*
 * Paints the pictures of the parameter table in code and hands them out by index. The set is drawn
 * once, on the first request, and later calls return copies of the same icons.
 */
#include "tools/qelm/table/stateimages.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace qelm {

namespace {

QPixmap Draw(int index) {
    QPixmap pixmap(kStateImageSize, kStateImageSize);
    // A new pixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF dot(5, 5, 10, 10);
    const auto disc = [&](const QColor& fill) {
        painter.setPen(QPen(fill.darker(150), 1));
        painter.setBrush(fill);
        painter.drawEllipse(dot);
    };
    switch (index) {
    case 0: // not transferred yet
        disc(QColor(200, 200, 200));
        break;
    case 1: // cancelled
        disc(QColor(250, 200, 40));
        break;
    case 2: // transferred
        disc(QColor(40, 170, 60));
        break;
    case 3: // failed
        disc(QColor(220, 40, 40));
        break;
    case 4: // bit fields hidden: a box with a plus
    case 5: // bit fields shown: a box with a minus
        painter.setPen(QPen(QColor(90, 90, 90), 1));
        painter.setBrush(Qt::white);
        // The half-pixel offset puts the one-pixel outline on pixel centres, which keeps it sharp
        // under antialiasing; the box spans 5.5 to 14.5, so the signs inside are centred on 10.
        painter.drawRect(QRectF(5.5, 5.5, 9, 9));
        painter.drawLine(QPointF(7.5, 10), QPointF(12.5, 10));
        if (index == 4)
            painter.drawLine(QPointF(10, 7.5), QPointF(10, 12.5));
        break;
    case 6: // a bit field of the register above
        painter.setPen(QPen(QColor(90, 90, 90), 1));
        painter.drawLine(QPointF(7, 3), QPointF(7, 10));
        painter.drawLine(QPointF(7, 10), QPointF(13, 10));
        painter.setBrush(QColor(70, 130, 220));
        painter.drawRect(QRectF(12.5, 8, 4, 4));
        break;
    default:
        break;
    }
    return pixmap;
}

} // namespace

QIcon StateImage(int index) {
    // Built on first use, not at program start, because a QPixmap needs the application object to
    // exist.
    static const std::array<QIcon, kStateImageCount> images = [] {
        std::array<QIcon, kStateImageCount> made;
        for (int i = 0; i < kStateImageCount; ++i)
            made[std::size_t(i)] = QIcon(Draw(i));
        return made;
    }();
    return index >= 0 && index < kStateImageCount ? images[std::size_t(index)] : QIcon();
}

} // namespace qelm
