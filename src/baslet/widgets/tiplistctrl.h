#pragma once
// A table that shows a cell's text as a tool tip while the mouse is over the cell and the text does not
// fit in it.

#include <QTableWidget>

class CTipListCtrl : public QTableWidget {
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;

    // Switches the tips on (the owner calls it once the control exists).
    void EnableCellTips();
    bool CellTipsEnabled() const { return m_bTips; }
    // The text the tip shows now (empty: no tip).
    const QString& GetTipText() const { return m_strTip; }
    // Whether a text of that width is clipped in a column of that width; imageWidth is the width of the
    // cell's picture, 0 for a cell without one.
    static bool IsClipped(int textWidth, int columnWidth, int imageWidth);
    // The tip for the point of the viewport: the cell's text when it is clipped, else empty.
    QString TipTextAt(const QPoint& point) const;
    // The least column width at which the text shows whole, drawn without eliding and without a tip; with
    // the cell's picture when withImage.
    int TextFitWidth(const QString& text, bool withImage = false) const;
    // The least width at which the column's heading and every cell text of its shown rows show whole.
    int ColumnFitWidth(int column) const;

protected:
    bool viewportEvent(QEvent* event) override;

private:
    int FitWidth(const QString& text, const QFont& font, bool withImage) const;

    bool m_bTips = false;
    QString m_strTip;
};
