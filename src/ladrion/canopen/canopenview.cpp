/*
 * Draws the CANopen network and turns mouse, key and menu input into document operations. The
 * canvas passes its events to the view, which holds selection, copy source and layout. Nodes are
 * numbered from 1: the master is 1, the first slave 2, and 0 means no selection. Relayout must
 * follow a change of nodes or client size, because painting and hit testing both use the stored
 * layout. The property sheets run through installed functions, so the view does not depend on
 * their classes.
 */
#include "ladrion/canopen/canopenview.h"

#include "ladrion/canopen/canopenpictures.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const QColor kBusColour(0, 153, 169);
const QColor kSelectionFill(0, 192, 192);
// The picture kind for a slave without a product name.
constexpr int kUnknownKind = 4;

CanopenSheetRunner& SheetRunner(bool master) {
    // Being local, the array is built on first use, so a runner may be installed even during
    // static initialisation.
    static CanopenSheetRunner runners[2];
    return runners[master ? 1 : 0];
}

} // namespace

CanopenSheetRunner SetCanopenSheetRunner(bool master, CanopenSheetRunner runner) {
    // The previous runner is returned so that the caller can put it back.
    return std::exchange(SheetRunner(master), std::move(runner));
}

CCanopenCanvas::CCanopenCanvas(CCanopenView* view) : QAbstractScrollArea(view), m_pView(view) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // With these attributes Qt clears nothing beforehand, so paintEvent has to cover the whole
    // viewport itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

void CCanopenCanvas::paintEvent(QPaintEvent*) {
    const QImage image = m_pView->RenderNetwork();
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
    // The vertical scroll shifts the target and the horizontal one the source: at 30 across and 50
    // down, image column 30 and row 50 land in the top left corner.
    painter.drawImage(QPoint(0, -verticalScrollBar()->value()), image,
                      QRect(horizontalScrollBar()->value(), 0, image.width(), image.height()));
}

void CCanopenCanvas::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    m_pView->Relayout();
}

void CCanopenCanvas::mousePressEvent(QMouseEvent* event) {
    // Takes the focus so that the Delete key reaches this canvas.
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        m_pView->OnButtonDown(event->position().toPoint(), event->button() == Qt::RightButton,
                              event->globalPosition().toPoint());
}

void CCanopenCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // The press that starts a double click has already selected the node under the pointer, so the
    // selection is the node to open.
    if (event->button() == Qt::LeftButton)
        m_pView->OpenSelectedNodeProperties();
}

void CCanopenCanvas::wheelEvent(QWheelEvent* event) {
    m_pView->OnWheel(event->angleDelta().y());
    event->accept();
}

void CCanopenCanvas::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete)
        m_pView->OnDeleteKey();
    QAbstractScrollArea::keyPressEvent(event);
}

void CCanopenCanvas::contextMenuEvent(QContextMenuEvent* event) {
    // The right button handler shows the menu itself.
    event->accept();
}

// The enable rules follow the node numbering: above 1 is a slave, which can be deleted or copied,
// while properties also open for the master. The network menu's copy and paste and the general
// edit commands share the same handlers.
CCanopenView::CCanopenView() : m_pCanvas(new CCanopenCanvas(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pCanvas);
    OnCommand(
        ID_DELETE_SLAVE, [this](int) { DeleteSelected(); },
        [this](CCmdUI& ui) { ui.Enable(m_nSelected > 1); });
    OnCommand(
        ID_PROPERTIES, [this](int) { OpenSelectedNodeProperties(); },
        [this](CCmdUI& ui) { ui.Enable(m_nSelected > 0); });
    for (int id : {int(ID_COPY_SLAVE), int(ID_EDIT_COPY)})
        OnCommand(
            id, [this](int) { CopySelected(); }, [this](CCmdUI& ui) { ui.Enable(m_nSelected > 1); });
    for (int id : {int(ID_PASTE_SLAVE), int(ID_EDIT_PASTE)})
        OnCommand(
            id, [this](int) { PasteCopied(); }, [this](CCmdUI& ui) { ui.Enable(CanPaste()); });
}

CCanopenDoc* CCanopenView::GetDocument() const {
    return qobject_cast<CCanopenDoc*>(CView::GetDocument());
}

QPoint CCanopenView::GetScrollPosition() const {
    return {m_pCanvas->horizontalScrollBar()->value(), m_pCanvas->verticalScrollBar()->value()};
}

void CCanopenView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    Relayout();
}

void CCanopenView::OnUpdate(CView*, qint64, QObject*) {
    Relayout();
}

// Index 0 is the master and slave n of the list has index n, so selected node k is nodes[k - 1].
// The result is empty without a document.
std::vector<CCanopenView::Node> CCanopenView::CollectNodes() const {
    std::vector<Node> nodes;
    const CCanopenDoc* document = GetDocument();
    if (!document)
        return nodes;
    const CanopenData& data = document->GetCanopenData();
    const CDataManageCenter* hub = theApp.GetDataCenter();
    nodes.push_back({data.byNodeId, data.master.strName,
                     MasterPicture(hub ? hub->GetMainPic() : 0, hub ? hub->GetModListSupport() : 0)});
    for (const tagCanSlave& slave : data.lstSlaves) {
        const bool unknown = slave.strProductName.isEmpty();
        nodes.push_back({slave.byNodeId, unknown ? CanText("3975003") : slave.strProductName,
                         SlavePicture(unknown ? kUnknownKind : slave.nIconKind)});
    }
    return nodes;
}

// Measures the nodes, computes the layout and fits the scroll bars to it. The layout is kept for
// RenderNetwork and OnButtonDown.
void CCanopenView::Relayout() {
    const std::vector<Node> nodes = CollectNodes();
    std::vector<CanopenNodeSize> sizes;
    const QFontMetrics metrics(font());
    for (const Node& node : nodes)
        sizes.push_back({node.picture.size(), metrics.horizontalAdvance(node.name)});
    const QSize client = m_pCanvas->viewport()->size();
    m_layout = ComputeCanopenLayout(client, sizes);
    // The range is the part that does not fit: a drawing 900 high in a client of 600 scrolls from
    // 0 to 300, and one that fits does not scroll.
    m_pCanvas->horizontalScrollBar()->setRange(0, std::max(0, m_layout.scrollWidth - client.width()));
    m_pCanvas->horizontalScrollBar()->setPageStep(client.width());
    m_pCanvas->verticalScrollBar()->setRange(0, std::max(0, m_layout.drawingHeight - client.height()));
    m_pCanvas->verticalScrollBar()->setPageStep(client.height());
    // The request is used up here, once the new range is set; earlier, setValue would be limited
    // to the old range.
    if (m_bScrollToSelection) {
        m_bScrollToSelection = false;
        // Slaves start at node 2. With 4 columns, nodes 2 to 5 scroll to 0 and node 7 gives (7 -
        // 2) / 4 = 1, one cell down.
        if (m_nSelected > 0)
            m_pCanvas->verticalScrollBar()->setValue(
                m_nSelected == 1 ? 0 : kCanopenCell * ((m_nSelected - 2) / m_layout.columns));
    }
    m_pCanvas->viewport()->update();
}

QImage CCanopenView::RenderNetwork() const {
    const QSize client = m_pCanvas->viewport()->size();
    // At least one pixel each way, since QPainter cannot paint on an image of size zero.
    QImage image(std::max(1, std::max(client.width(), m_layout.scrollWidth)),
                 std::max(1, m_layout.drawingHeight), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font());
    const QFontMetrics metrics(font());
    const std::vector<Node> nodes = CollectNodes();
    const QPen dropPen(kBusColour, 2);
    const QPen busPen(kBusColour, 3);
    // The nodes come fresh from the document while the layout dates from the last Relayout, so
    // both sizes limit the loop.
    for (size_t i = 0; i < nodes.size() && i < m_layout.hits.size(); ++i) {
        const Node& node = nodes[i];
        const int bw = node.picture.width();
        const int bh = node.picture.height();
        const QPoint centre = m_layout.centres[i];
        // The highlight comes first so that picture and texts lie on top of it.
        if (m_nSelected == int(i) + 1) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(kSelectionFill);
            // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle,
            // hence the reduction to stay inside the hit area.
            p.drawRect(m_layout.hits[i].adjusted(0, 0, -1, -1));
        }
        const QPoint corner(centre.x() - bw / 2, centre.y() - bh / 2);
        p.drawImage(corner, node.picture);
        p.setPen(Qt::black);
        const QString id = QString::number(node.nodeId);
        const int nameWidth = metrics.horizontalAdvance(node.name);
        // The master's texts are placed around the fixed point 100 across: a name 40 wide starts
        // at 80. Slave texts follow the centre from the layout.
        if (i == 0) {
            p.drawText(QPoint(100 - bw / 2, 100 + bh / 2 + metrics.ascent()), id);
            p.drawText(QPoint(100 - nameWidth / 2, 84 - bh / 2 - metrics.descent()), node.name);
        } else {
            p.drawText(QPoint(corner.x() - 6, corner.y() - 20 + metrics.ascent()), id);
            p.drawText(QPoint(centre.x() - nameWidth / 2, centre.y() + bh / 2 + metrics.ascent()), node.name);
        }
        p.setPen(dropPen);
        p.drawLine(m_layout.drops[i]);
    }
    // Drawn after the nodes, so the bus covers the ends of the drop lines where they meet.
    p.setPen(busPen);
    for (const QLine& line : m_layout.busLines)
        p.drawLine(line);
    return image;
}

// The flag must be set before Relayout, which does the scrolling and clears it.
void CCanopenView::SetSelectedNode(int node, bool bringIntoView) {
    m_nSelected = node;
    if (bringIntoView)
        m_bScrollToSelection = true;
    Relayout();
}

void CCanopenView::OnButtonDown(QPoint client, bool right, QPoint global) {
    // Hits are stored in drawing coordinates, so the scroll position is added to the client point.
    const int hit = m_layout.HitTest(client + GetScrollPosition());
    if (hit != m_nSelected) {
        m_nSelected = hit;
        m_pCanvas->viewport()->update();
    }
    // The menu opens after the selection has moved, so its commands are enabled for, and act on,
    // the node just clicked.
    if (right)
        ShowContextMenu(global);
}

void CCanopenView::ShowContextMenu(QPoint global) {
    std::unique_ptr<QMenu> menu = LoadMenu(IDR_NETWORK_MENU);
    QMenu* popup = GetTemplatePopupMenu(menu.get());
    if (!popup)
        return;
    // Both callbacks go through the view's command table, so the menu obeys the enable rules set
    // in the constructor.
    TrackContextMenu(*popup, global, this,
                     {[this](int command) { return IsCommandEnabled(command); },
                      [this](int command) { RunCommand(command); }});
}

void CCanopenView::OnWheel(int delta) {
    if (delta == 0)
        return;
    QScrollBar* bar = m_pCanvas->verticalScrollBar();
    // The step is the same however large the delta is; a negative delta moves down, and the scroll
    // bar keeps the value in range.
    bar->setValue(bar->value() + (delta < 0 ? kWheelStep : -kWheelStep));
    m_pCanvas->viewport()->update();
}

// False tells the caller that no slave was selected and nothing was done; true does not mean that
// the user agreed to the deletion.
bool CCanopenView::OnDeleteKey() {
    if (m_nSelected <= 1)
        return false;
    DeleteSelected();
    return true;
}

void CCanopenView::DeleteSelected() {
    if (CCanopenDoc* document = GetDocument();
        document && m_nSelected > 1 && document->AskDeleteSlave(m_nSelected))
        document->DeleteSlave(m_nSelected);
}

// Only the node number is remembered, not the slave's data, so a paste takes the slave as it is at
// that time.
void CCanopenView::CopySelected() {
    if (CCanopenDoc* document = GetDocument();
        document && m_nSelected > 1 && document->CheckSlaveEdsFile(m_nSelected))
        m_nCopySource = m_nSelected;
}

void CCanopenView::PasteCopied() {
    // The EDS file is checked again, as it may have changed since the copy.
    if (CCanopenDoc* document = GetDocument();
        document && m_nCopySource != -1 && document->CheckSlaveEdsFile(m_nCopySource))
        document->PasteSlave(m_nCopySource);
}

void CCanopenView::OpenSelectedNodeProperties() {
    if (m_nSelected == 1)
        EditMaster();
    else if (m_nSelected > 1)
        EditSlave();
}

void CCanopenView::EditMaster() {
    CCanopenDoc* document = GetDocument();
    const CanopenSheetRunner& run = SheetRunner(true);
    if (!document || !run)
        return;
    // The settings are exchanged with false before the sheet opens and with true only after it is
    // accepted; cancelling skips the second exchange and leaves the document unmarked.
    document->ExchangeMasterSettings(false);
    if (!run(*document, 1, this))
        return;
    document->ExchangeMasterSettings(true);
    SheetAccepted();
}

void CCanopenView::EditSlave() {
    CCanopenDoc* document = GetDocument();
    const CanopenSheetRunner& run = SheetRunner(false);
    // The EDS check comes before the runner, so the sheet does not open for a slave that fails it.
    if (!document || !document->CheckSlaveEdsFile(m_nSelected) || !run)
        return;
    if (run(*document, m_nSelected, this))
        SheetAccepted();
}

void CCanopenView::SheetAccepted() {
    // An accepted sheet drops the copy source, so paste stays disabled until a slave is copied
    // again.
    m_nCopySource = -1;
    CCanopenDoc* document = GetDocument();
    document->SetModifiedFlag(true);
    document->UpdateTitle();
    document->UpdateAllViews(nullptr);
}
