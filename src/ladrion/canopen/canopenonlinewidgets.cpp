/*
 * Paints the stop button and the colour band by hand and builds the list and read-only fields that
 * the online tools share. Both paint handlers draw the whole widget themselves and never call the
 * base class, so the platform style has no part in their look. The connection check at the end is
 * what a tool asks before it starts polling.
 */
#include "ladrion/canopen/canopenonlinewidgets.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/widgets/dialogcontrols.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <QPainter>
#include <QStyleOptionFrame>

void CCanStopButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, QColor(0, 255, 0));
    const bool sunken = isDown();
    const QColor light(255, 255, 255);
    const QColor dark(64, 64, 64);
    // Top and left edges are white and the other two dark while raised; pressing swaps the two
    // pens, which makes the button look sunken.
    painter.setPen(sunken ? dark : light);
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(sunken ? light : dark);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
    painter.setPen(Qt::black);
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text());
}

void CCanColourStatic::SetBandColour(const QColor& colour) {
    m_colour = colour;
    // Paints at once instead of queueing an update.
    repaint();
}

void CCanColourStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
    painter.setPen(Qt::black);
    painter.drawText(rect().adjusted(2, 0, -2, 0), int(alignment()) | Qt::TextSingleLine, text());
}

QTreeWidget* MakeCanReportList(QWidget* parent, int id, const QStringList& headers) {
    auto* list = WithControlId(new QTreeWidget(parent), id);
    list->setRootIsDecorated(false);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAllColumnsShowFocus(true);
    // A tree widget has no grid lines of its own, so each cell draws its right and bottom border.
    list->setStyleSheet(
        u"QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"_qs);
    return list;
}

QLineEdit* MakeCanReadOnlyEdit(QWidget* parent, int id) {
    auto* edit = WithControlId(new QLineEdit(parent), id);
    edit->setReadOnly(true);
    return edit;
}

bool CanControllerReachable() {
    CMainFrame* frame = theApp.GetMainFrame();
    return frame && frame->IsPLCConnected();
}
