#include "ladrion/canopen/canopenonlinewidgets.h"

#include <QPainter>
#include <QStyleOptionFrame>

void CCanStopButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, QColor(0, 255, 0));
    const bool sunken = isDown();
    const QColor light(255, 255, 255);
    const QColor dark(64, 64, 64);
    painter.setPen(sunken ? dark : light);
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(sunken ? light : dark);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
    painter.setPen(Qt::black);
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void CCanColourStatic::SetBandColour(const QColor& colour) {
    m_colour = colour;
    repaint();
}

void CCanColourStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
    painter.setPen(Qt::black);
    painter.drawText(rect().adjusted(2, 0, -2, 0), int(alignment()) | Qt::TextSingleLine, text());
}
