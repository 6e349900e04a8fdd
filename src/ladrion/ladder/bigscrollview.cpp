/*
 * Keeps the scroll position in two child bars and paints a drawing that may be larger than the
 * widget. SetScrollSizes and a resize both end in LayoutBars, which decides which bars show and
 * sets their ranges. A change of either bar's value runs OnBarMoved, which repaints, calls
 * OnScroll and passes the position to the partner. OnDraw gets a painter that is clipped and
 * zoomed but not shifted by the scroll position.
 */
#include "ladrion/ladder/bigscrollview.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

CBigScrollView::CBigScrollView(QWidget* parent)
    : CView(parent), m_pHBar(new QScrollBar(Qt::Horizontal, this)),
      m_pVBar(new QScrollBar(Qt::Vertical, this)) {
    // Qt no longer clears the background, so paintEvent has to fill the whole exposed area itself,
    // the corner between the bars included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (QScrollBar* bar : {m_pHBar, m_pVBar}) {
        bar->setRange(0, 0);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this] { OnBarMoved(); });
    }
}

void CBigScrollView::SetZoomFactor(float factor) {
    // Only stores the factor (0.1 becomes 0.2): the bars keep their old ranges until
    // SetScrollSizes brings sizes in the new zoom.
    m_fZoom = std::clamp(factor, kMinZoom, kMaxZoom);
}

void CBigScrollView::SetScrollSizes(const QSize& total, const QSize& page, const QSize& line) {
    m_total = total;
    m_page = page.expandedTo(QSize(1, 1));
    m_line = line.expandedTo(QSize(1, 1));
    m_bSizesSet = true;
    LayoutBars();
}

QPoint CBigScrollView::GetScrollPosition() const {
    return {m_pHBar->value(), m_pVBar->value()};
}

void CBigScrollView::ScrollToPosition(const QPoint& position) {
    // Each bar limits the value to its own range. A diagonal move runs OnBarMoved twice, first
    // with the new x and the old y.
    m_pHBar->setValue(position.x());
    m_pVBar->setValue(position.y());
}

QRect CBigScrollView::GetClientRect() const {
    QRect client = rect();
    if (m_pVBar->isVisible())
        client.setRight(m_pVBar->geometry().left() - 1);
    if (m_pHBar->isVisible())
        client.setBottom(m_pHBar->geometry().top() - 1);
    return client;
}

void CBigScrollView::ScrollLines(int rows, int cols) {
    m_pVBar->setValue(m_pVBar->value() + rows * m_line.height());
    m_pHBar->setValue(m_pHBar->value() + cols * m_line.width());
}

void CBigScrollView::LayoutBars() {
    // A bar shows when the diagram is larger than the area beside the other bar.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    bool needH = false;
    bool needV = false;
    // The second pass is needed because one bar can call for the other. With a 16 pixel bar, a 95
    // x 210 diagram in a 100 x 200 widget first needs only the vertical bar; that leaves 84 pixels
    // of width, so the second pass adds the horizontal one.
    for (int pass = 0; pass < 2; ++pass) {
        needH = m_total.width() > width() - (needV ? extent : 0);
        needV = m_total.height() > height() - (needH ? extent : 0);
    }
    m_pHBar->setVisible(needH);
    m_pVBar->setVisible(needV);
    m_pHBar->setGeometry(0, height() - extent, width() - (needV ? extent : 0), extent);
    m_pVBar->setGeometry(width() - extent, 0, extent, height() - (needH ? extent : 0));
    // Has to follow the visibility and geometry calls above, which GetClientRect reads.
    const QRect client = GetClientRect();
    m_pHBar->setPageStep(m_page.width());
    m_pVBar->setPageStep(m_page.height());
    m_pHBar->setSingleStep(m_line.width());
    m_pVBar->setSingleStep(m_line.height());
    // A diagram 1000 wide in a client 300 wide scrolls from 0 to 700. A smaller range can pull the
    // value in and so run OnBarMoved.
    m_pHBar->setRange(0, needH ? std::max(m_total.width() - client.width(), 0) : 0);
    m_pVBar->setRange(0, needV ? std::max(m_total.height() - client.height(), 0) : 0);
}

void CBigScrollView::OnBarMoved() {
    update();
    OnScroll();
    if (m_pPartner && !m_bFollowing) {
        // The flag stops the partner from sending the position back; with a shorter range it would
        // otherwise drag this view to its own limit.
        m_pPartner->m_bFollowing = true;
        m_pPartner->ScrollToPosition(GetScrollPosition());
        m_pPartner->m_bFollowing = false;
    }
}

void CBigScrollView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (m_pHBar->isVisible() && m_pVBar->isVisible())
        painter.fillRect(QRect(m_pVBar->x(), m_pHBar->y(), m_pVBar->width(), m_pHBar->height()),
                         palette().color(QPalette::Window));
    const QRect box = event->rect().adjusted(-1, -1, 1, 1) & GetClientRect();
    painter.setClipRect(box);
    painter.fillRect(box, palette().color(QPalette::Base));
    PrepareDrawing(painter);
    OnDraw(painter);
}

void CBigScrollView::PrepareDrawing(QPainter& painter) const {
    painter.scale(m_fZoom, m_fZoom);
}

void CBigScrollView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    LayoutBars();
}

void CBigScrollView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        if (delta != 0)
            OnZoomWheel(delta > 0 ? 1 : -1);
        event->accept();
        return;
    }
    // A wheel notch is 120, positive away from the user, so one notch up gives -1 row.
    ScrollLines(-delta / 120);
    event->accept();
}
