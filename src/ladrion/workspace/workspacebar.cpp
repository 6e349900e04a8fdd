/*
 * Wraps the project tree in a framed pane and passes the frame's requests on to it. The built flag
 * separates the one-time creation of the categories from the repeated refresh of the project
 * items; ClearTree resets it, so the next Rebuild starts from nothing.
 */
#include "ladrion/workspace/workspacebar.h"

#include "ladrion/workspace/workspacetree.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QPainter>

CWorkspaceBar::CWorkspaceBar(CMainFrame* frame, QWidget* parent)
    : QWidget(parent), m_pTree(new CWorkSpaceTreeCtrl(frame, this)) {
    setObjectName(u"CWorkspaceBar"_qs);
    m_pTree->setFrameShape(QFrame::NoFrame);
    if (!m_pTree->GetImageList().isEmpty())
        setWindowIcon(m_pTree->GetImageList().first());
}

void CWorkspaceBar::Rebuild() {
    const bool wasBuilt = m_bBuilt;
    if (!wasBuilt)
        m_pTree->BuildTree();
    m_pTree->RefreshProjectItems();
    // Only a new tree scrolls to the top; later refreshes leave the scroll position alone.
    if (!wasBuilt)
        m_pTree->scrollToTop();
    m_bBuilt = true;
}

void CWorkspaceBar::ClearTree() {
    m_pTree->DeleteAllItems();
    m_bBuilt = false;
}

void CWorkspaceBar::RebuildEtherCAT() {
    m_pTree->RebuildSlaveItems(true);
}

void CWorkspaceBar::RefreshFileNotes(int fileId, bool rebuild) {
    m_pTree->SetNoteTarget(fileId, rebuild);
    m_pTree->RefreshProjectItems();
}

void CWorkspaceBar::SelectFileItem(int fileId, bool rebuild) {
    RefreshFileNotes(fileId, rebuild);
    // The lookup follows the refresh, so it finds the item as it stands afterwards.
    if (QTreeWidgetItem* item = m_pTree->FindFileItem(fileId))
        m_pTree->setCurrentItem(item);
}

void CWorkspaceBar::RefreshSlave(int slaveIndex) {
    m_pTree->RefreshSlaveItem(slaveIndex);
}

void CWorkspaceBar::RebuildAxes() {
    m_pTree->RebuildAxisItems();
}

void CWorkspaceBar::RefreshStructures() {
    m_pTree->RebuildStructureItems();
    m_pTree->viewport()->update();
}

QSize CWorkspaceBar::sizeHint() const {
    return {m_pTree->ContentWidth() + 2, QWidget::sizeHint().height()};
}

void CWorkspaceBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // One pixel is left free on each side for the frame: a pane of 200 by 300 gives a tree of 198
    // by 298. The lower bound keeps a tiny pane from producing a negative size.
    m_pTree->setGeometry(1, 1, std::max(0, width() - 2), std::max(0, height() - 2));
}

void CWorkspaceBar::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // drawRect's outline reaches one pixel beyond the given width and height, hence the reduction
    // by one.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CWorkspaceBar::contextMenuEvent(QContextMenuEvent* event) {
    // A request on the frame goes to the tree with the same screen point.
    QContextMenuEvent forwarded(event->reason(), m_pTree->viewport()->mapFromGlobal(event->globalPos()),
                                event->globalPos());
    QCoreApplication::sendEvent(m_pTree->viewport(), &forwarded);
}
