/*
 * A table that shows clipped cell texts as tips and works out the column widths at which no tip is
 * needed. Mouse moves reach viewportEvent, which asks TipTextAt for the cell's text and keeps it
 * in m_strTip. IsClipped and FitWidth use the same margins and must change together, or a fitted
 * column would still show tips.
 */
#include "baslet/widgets/tiplistctrl.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int kMaxTipWidth = 450;

} // namespace

void CTipListCtrl::EnableCellTips() {
    m_bTips = true;
    // Without tracking, Qt sends move events only while a button is held down.
    setMouseTracking(true);
}

// The picture matters only when the text alone would fit. In a column of 100 a text of 85 fits the
// 88 left without a picture; with one 16 wide the room is 74 and the text is clipped.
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

int CTipListCtrl::TextFitWidth(const QString& text, bool withImage) const {
    return FitWidth(text, font(), withImage);
}

int CTipListCtrl::ColumnFitWidth(int column) const {
    int least = horizontalHeader()->sectionSizeHint(column);
    for (int row = 0; row < rowCount(); ++row) {
        if (isRowHidden(row))
            continue;
        const QModelIndex index = model()->index(row, column);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        // A cell may carry its own font; measured in the list's font, a bold text could come out
        // too narrow.
        const QVariant cellFont = index.data(Qt::FontRole);
        least = std::max(least, FitWidth(text, cellFont.isValid() ? cellFont.value<QFont>() : font(),
                                         !index.data(Qt::DecorationRole).isNull()));
    }
    return least;
}

int CTipListCtrl::FitWidth(const QString& text, const QFont& font, bool withImage) const {
    // As the style lays out and draws the cell, in the cell's font, the grid line taking a pixel of it.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.font = font;
    option.fontMetrics = QFontMetrics(font);
    option.text = text;
    option.features |= QStyleOptionViewItem::HasDisplay;
    if (withImage)
        option.features |= QStyleOptionViewItem::HasDecoration;
    const int drawn = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width() +
                      (showGrid() ? 1 : 0);
    // And as the tips measure it (IsClipped), in the list's font.
    const int image = withImage ? iconSize().width() : 0;
    // Solves IsClipped for the column width: text 85 with a picture of 16 gives 85 + 26 = 111, and
    // 111 - 16 - 10 leaves exactly 85.
    const int tipped = fontMetrics().horizontalAdvance(text) + std::max(12, image > 0 ? image + 10 : 0);
    return std::max(drawn, tipped);
}

bool CTipListCtrl::viewportEvent(QEvent* event) {
    if (m_bTips && event->type() == QEvent::MouseMove) {
        const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QString tip = TipTextAt(point);
        // Moves within a cell leave a visible tip alone; one that Qt has hidden meanwhile is shown
        // again.
        if (tip != m_strTip || !QToolTip::isVisible()) {
            m_strTip = tip;
            // The text is escaped and inserted last, so a cell holding "<b>" or "%1" shows just
            // that.
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(
                    viewport()->mapToGlobal(point),
                    u"<p style='max-width:%1px'>%2</p>"_qs.arg(kMaxTipWidth).arg(tip.toHtmlEscaped()),
                    viewport());
        }
    } else if (m_bTips && event->type() == QEvent::ToolTip) {
        // Kept from the base class, which would otherwise show the item's own tool tip.
        return true; // the mouse moves show the tips
    }
    return QTableWidget::viewportEvent(event);
}
