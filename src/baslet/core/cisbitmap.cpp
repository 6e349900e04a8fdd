/*
 * Holds a picture as opaque RGB32 and paints it with one colour left out, through a masked copy
 * built on the first draw and reused until the picture or the colour changes.
 */
#include "baslet/core/cisbitmap.h"

#include <QPainter>

CCISBitmap::CCISBitmap(const QImage& image) {
    SetBitmap(image);
}

bool CCISBitmap::LoadBitmap(const QString& path) {
    QImage image;
    if (!image.load(path)) {
        return false;
    }
    SetBitmap(image);
    return true;
}

void CCISBitmap::SetBitmap(const QImage& image) {
    m_image = image.convertToFormat(QImage::Format_RGB32);
    // MaskedImage compares only the colour, so a copy made from the former picture has to go here.
    m_masked = QImage();
}

const QImage& CCISBitmap::MaskedImage(QRgb transparent) const {
    // Full alpha on both sides makes only red, green and blue count.
    const QRgb key = transparent | 0xFF000000u;
    if (!m_masked.isNull() && m_maskedColour == key) {
        return m_masked;
    }
    m_masked = m_image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < m_masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_masked.scanLine(y));
        for (int x = 0; x < m_masked.width(); ++x) {
            if ((line[x] | 0xFF000000u) == key) {
                line[x] = 0;
            }
        }
    }
    m_maskedColour = key;
    return m_masked;
}

void CCISBitmap::DrawTransparent(QPainter* dc, int x, int y, const QColor& transparent) const {
    if (dc == nullptr || m_image.isNull()) {
        return;
    }
    const QImage& masked = MaskedImage(transparent.rgb());
    dc->save();
    dc->drawImage(x, y, masked);
    dc->restore();
}
