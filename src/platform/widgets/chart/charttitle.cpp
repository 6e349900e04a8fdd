/*
 * Keeps the title's lines and look, asks the chart for a refresh after every change, and draws the
 * lines one below the other while noting the rectangle they fill.
 */
#include "platform/widgets/chart/charttitle.h"

#include "platform/widgets/chart/chartctrl.h"

#include <QFontMetrics>
#include <QPainter>

void CChartTitle::AddString(const QString& text) {
    m_strings << text;
    m_pParent->RefreshCtrl();
}

void CChartTitle::RemoveAll() {
    m_strings.clear();
    m_pParent->RefreshCtrl();
}

void CChartTitle::SetVisible(bool visible) {
    m_bIsVisible = visible;
    m_pParent->RefreshCtrl();
}

void CChartTitle::SetColor(const QColor& color) {
    m_color = color;
    m_pParent->RefreshCtrl();
}

void CChartTitle::SetFont(const QFont& font) {
    m_font = font;
    m_bOwnFont = true;
    m_pParent->RefreshCtrl();
}

int CChartTitle::Draw(QPainter& painter, const CChartRect& area) {
    // Set before the early return, so that GetRect reports a height of 0 for a title that is not
    // drawn.
    m_rect = CChartRect{area.left, area.top, area.right, area.top};
    if (!m_bIsVisible || m_strings.isEmpty())
        return 0;
    painter.save();
    if (m_bOwnFont)
        painter.setFont(m_font);
    // Measured once the font is set: three lines of 15 pixels from a top of 10 end at 55, and 45
    // is returned.
    const QFontMetrics metrics(painter.font());
    painter.setPen(m_color);
    int y = area.top;
    for (const QString& line : m_strings) {
        painter.drawText(QRect(area.left, y, area.Width(), metrics.height()), Qt::AlignCenter, line);
        y += metrics.height();
    }
    painter.restore();
    m_rect.bottom = y;
    return y - area.top;
}
