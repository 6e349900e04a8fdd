#include "baslet/widgets/tiplistctrl.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace {

constexpr int kMaxTipWidth = 450;

} // namespace

void CTipListCtrl::EnableCellTips() {
    m_bTips = true;
    setMouseTracking(true);
}

bool CTipListCtrl::IsClipped(int textWidth, int columnWidth, int imageWidth) {
    int room = columnWidth - 12;
    if (textWidth <= room && imageWidth > 0)
        room = columnWidth - imageWidth - 10;
    return textWidth > room;
}

QString CTipListCtrl::TipTextAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    const bool hasImage = !index.data(Qt::DecorationRole).isNull();
    const int imageWidth = hasImage ? iconSize().width() : 0;
    return IsClipped(fontMetrics().horizontalAdvance(text), columnWidth(index.column()), imageWidth)
               ? text
               : QString();
}

bool CTipListCtrl::viewportEvent(QEvent* event) {
    if (m_bTips && event->type() == QEvent::MouseMove) {
        const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QString tip = TipTextAt(point);
        if (tip != m_strTip || !QToolTip::isVisible()) {
            m_strTip = tip;
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(
                    viewport()->mapToGlobal(point),
                    u"<p style='max-width:%1px'>%2</p>"_qs.arg(kMaxTipWidth).arg(tip.toHtmlEscaped()),
                    viewport());
        }
    } else if (m_bTips && event->type() == QEvent::ToolTip) {
        return true; // the mouse moves show the tips
    }
    return QTableWidget::viewportEvent(event);
}
