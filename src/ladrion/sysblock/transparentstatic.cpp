/*
 * Paints one picture of the module rack and, when it is selected, a dashed blue frame over it.
 */
#include "ladrion/sysblock/transparentstatic.h"

#include "ladrion/sysblock/modulerack.h"

#include <QPainter>
#include <QPen>

CTransparentStatic::CTransparentStatic(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void CTransparentStatic::SetBitmapKeepSize(const QPixmap& bitmap) {
    const QSize size = this->size();
    m_bitmap = bitmap;
    resize(size);
    update();
}

// The slot index, selection and highlight width are kept, so the picture still stands for its
// place in the rack.
void CTransparentStatic::ClearModule() {
    m_bitmap = QPixmap();
    m_nId = -1;
    m_nType = -1;
    update();
}

void CTransparentStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_bitmap.isNull())
        painter.drawPixmap(QPoint(0, kPictureTop), m_bitmap, QRect(0, 0, width(), height() - kPictureTop));
    if (m_bSelected) {
        QPen pen(QColor(0, 0, 255), 2, Qt::DashLine, Qt::FlatCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The inset of one pixel keeps the two-pixel pen from being cut off at the left edge.
        painter.drawRect(QRect(QPoint(1, kPictureTop + 1), QPoint(m_nHighlightWidth - 1, height() - 1)));
    }
}
