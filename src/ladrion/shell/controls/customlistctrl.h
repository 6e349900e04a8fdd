#pragma once
// A list that highlights the row under the mouse: the current row blue with white text, the row under
// the mouse light grey, every other row its own background colour or white, whether selected or not;
// with grid lines, each cell's right and bottom edge drawn as a line.

#include <QTreeWidget>

class CCustomListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CCustomListCtrl(QWidget* parent = nullptr);

    // The row under the mouse, -1 for none.
    int GetHotItem() const { return m_nHotItem; }
    // Lines between the cells, as a report list draws them (off at first).
    void SetGridLines(bool on);
    bool HasGridLines() const { return m_bGridLines; }

    static constexpr QRgb kFocusBackground = 0x1E90FF; // RGB(30, 144, 255)
    static constexpr QRgb kHotBackground = 0xD0D0D0;   // RGB(208, 208, 208)
    static constexpr QRgb kGridLine = 0xC0C0C0;        // RGB(192, 192, 192)

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetHotItem(int row);

    int m_nHotItem = -1;
    bool m_bGridLines = false;
};
