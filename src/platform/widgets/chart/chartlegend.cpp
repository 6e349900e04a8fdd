/*
 * Layout measures the listed names, stores the legend's rectangle and narrows the caller's area by
 * it; Draw later paints into that stored rectangle. Layout therefore has to run first, with the
 * same series and font, or the rows will not fit the box. The setters ask the chart to refresh.
 */
#include "platform/widgets/chart/chartlegend.h"

#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartserie.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kSymbolWidth = 20;
constexpr int kPadding = 4;
// Gap between the legend and the chart's right edge.
constexpr int kGap = 4;

// Layout and Draw share this test, so the rows counted are the rows painted.
bool IsListed(const CChartSerie* serie) {
    return serie->IsVisible() && !serie->GetName().isEmpty();
}
} // namespace

void CChartLegend::SetVisible(bool visible) {
    m_bIsVisible = visible;
    m_pParent->RefreshCtrl();
}

void CChartLegend::SetBackColor(const QColor& color) {
    m_backColor = color;
    m_pParent->RefreshCtrl();
}

void CChartLegend::SetTextColor(const QColor& color) {
    m_textColor = color;
    m_pParent->RefreshCtrl();
}

void CChartLegend::Layout(const QPainter& painter, const std::vector<CChartSerie*>& series,
                          CChartRect& area) {
    // Zero width marks an empty legend, which Draw skips; the early returns below leave it that
    // way.
    m_rect = CChartRect{area.right, area.top, area.right, area.top};
    if (!m_bIsVisible)
        return;
    const QFontMetrics metrics(painter.font());
    int width = 0, lines = 0;
    for (const CChartSerie* serie : series)
        if (IsListed(serie)) {
            width = std::max(width, metrics.horizontalAdvance(serie->GetName()));
            ++lines;
        }
    if (lines == 0)
        return;
    // Padding goes left of the symbol, between symbol and text, and right of the text: a 50 pixel
    // name needs 50 + 20 + 12 = 82.
    width += kSymbolWidth + 3 * kPadding;
    const int height = lines * metrics.height() + 2 * kPadding;
    // Centred vertically in the area. With a right edge of 400 and width 82, the box spans 314 to
    // 396 and the area then ends at 310.
    m_rect = CChartRect{area.right - width - kGap, area.top + (area.Height() - height) / 2, area.right - kGap,
                        area.top + (area.Height() + height) / 2};
    area.right = m_rect.left - kGap;
}

void CChartLegend::Draw(QPainter& painter, const std::vector<CChartSerie*>& series) const {
    if (!m_bIsVisible || m_rect.Width() <= 0)
        return;
    const QFontMetrics metrics(painter.font());
    painter.setPen(QPen(m_textColor, 1));
    painter.setBrush(m_backColor);
    painter.drawRect(m_rect.ToQRect());
    painter.setBrush(Qt::NoBrush);
    int y = m_rect.top + kPadding;
    for (const CChartSerie* serie : series) {
        if (!IsListed(serie))
            continue;
        serie->DrawLegendSymbol(painter, QRect(m_rect.left + kPadding, y, kSymbolWidth, metrics.height()));
        // Set again for each row because the series may have changed the pen while drawing its
        // symbol.
        painter.setPen(m_textColor);
        painter.drawText(QRect(m_rect.left + 2 * kPadding + kSymbolWidth, y,
                               m_rect.Width() - kSymbolWidth - 3 * kPadding, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, serie->GetName());
        y += metrics.height();
    }
}
