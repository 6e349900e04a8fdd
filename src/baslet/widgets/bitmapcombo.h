#pragma once
// A combo box whose items show a picture before their text; every item is as high as the largest picture
// plus 6. The combo box does not own the pictures.

#include <QComboBox>

#include <functional>

class CCISBitmap;

class CBitmapCombo : public QComboBox {
    Q_OBJECT
public:
    // What an insert answers when the combo box refuses it.
    static constexpr int CB_ERR = -1;
    static constexpr int CB_ERRSPACE = -2;

    explicit CBitmapCombo(QWidget* parent = nullptr);

    // Inserts at index (-1: at the end); the new index, or CB_ERR for an index past the end and
    // CB_ERRSPACE when the combo box is full, with nothing changed.
    int InsertItem(int index, const CCISBitmap* picture, const QString& text);
    int AddItem(const CCISBitmap* picture, const QString& text) { return InsertItem(count(), picture, text); }
    const CCISBitmap* GetPicture(int index) const;

    QSize MeasureItem() const { return {m_nMaxWidth + 2, m_nMaxHeight + 2}; }
    int ItemHeight() const { return m_nMaxHeight + 6; }
    int MaxPictureWidth() const { return m_nMaxWidth; }
    int MaxPictureHeight() const { return m_nMaxHeight; }

    // Draws the picture and text of the item (-1: the current one) into the rectangle.
    void DrawItem(QPainter* painter, const QRect& rect, int index) const;
    // Runs each time before the list drops down (a port list builds itself again there).
    void SetBeforePopup(std::function<void()> handler) { m_beforePopup = std::move(handler); }
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> m_beforePopup;
    int m_nMaxWidth = 0;
    int m_nMaxHeight = 0;
};
