#pragma once
// One picture of the module rack: a bitmap drawn unscaled below a 24-pixel band, with the selection frame
// of its highlight width. The rack view does the hit tests, so the picture takes no mouse events.

#include <QPixmap>
#include <QWidget>

class CTransparentStatic : public QWidget {
    Q_OBJECT
public:
    explicit CTransparentStatic(QWidget* parent = nullptr);

    // Sets the bitmap and keeps the control's size.
    void SetBitmapKeepSize(const QPixmap& bitmap);
    // No bitmap, identifier and type -1.
    void ClearModule();
    bool HasBitmap() const { return !m_bitmap.isNull(); }
    const QPixmap& Bitmap() const { return m_bitmap; }

    int m_nSlotIndex = -1;
    int m_bSelected = 0;
    int m_nId = -1;
    int m_nType = -1;
    int m_nHighlightWidth = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_bitmap;
};
