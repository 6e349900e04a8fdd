/*
 * Shows a CANopen network as a tree: two tool items, unless the network is taken over, then the
 * master with its slaves below. Rebuild gives each item a number, and this number alone decides
 * what a click, a double click or the Delete key does. Clicks on nodes are passed to the document,
 * which does the selecting, editing and deleting, while tool items open a dialog. A replaceable
 * opener function can take the place of the built-in dialogs.
 */
#include "ladrion/canopen/canopennodeview.h"

#include "ladrion/canopen/canopennetmonitordlg.h"
#include "ladrion/canopen/canopenpictures.h"
#include "ladrion/canopen/canopensdodebugdlg.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/shell/controls/treectrlex.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"

#include "baslet/widgets/dialogcontrols.h"
#include "platform/widgets/mdichildframe.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Held in a function so that it is created at first use. It starts empty, which makes
// OnItemDoubleClicked fall back to OpenToolDialog.
CanopenToolOpener& ToolOpener() {
    static CanopenToolOpener opener;
    return opener;
}

void OpenToolDialog(CanopenTool tool, CanopenData& network, QWidget* parent) {
    // Lives until the function returns, so it covers the whole run of the modal dialog.
    ScopedPollingPause pause;
    if (tool == CanopenTool::NetworkMonitor) {
        CCanopenNetMonitorDlg dialog(parent);
        // Must come before DoModal, because the dialog works out its node rows and synchronous
        // load from the network while it initialises.
        dialog.SetNetwork(&network);
        dialog.DoModal();
    } else {
        CCanopenSdoDebugDlg dialog(parent);
        dialog.SetNetwork(&network);
        dialog.DoModal();
    }
}

// Mouse presses of either button select the item under the cursor and report it; the keyboard moves the
// selection without reporting. No context menu.
class NodeTree : public CTreeCtrlEx {
public:
    using CTreeCtrlEx::CTreeCtrlEx;
    std::function<void(QTreeWidgetItem*)> onClick;
    std::function<void(QTreeWidgetItem*)> onDoubleClick;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
            if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
                setCurrentItem(item);
                if (onClick)
                    onClick(item);
            }
            // A right press ends here, after selecting and reporting; a left press goes on to the
            // normal tree handling.
            if (event->button() == Qt::RightButton)
                return;
        }
        CTreeCtrlEx::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // Once the callback has run, the base class does not see the event, so its own
        // double-click handling does not take place as well.
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint()); item && onDoubleClick) {
            setCurrentItem(item);
            onDoubleClick(item);
            return;
        }
        CTreeCtrlEx::mouseDoubleClickEvent(event);
    }
    // Accepting the event keeps Qt from passing it on to the parent widget.
    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }
};

} // namespace

// Returns the former opener, so a caller can put it back later. An empty opener restores the
// built-in dialogs.
CanopenToolOpener SetCanopenToolOpener(CanopenToolOpener opener) {
    CanopenToolOpener previous = std::move(ToolOpener());
    ToolOpener() = std::move(opener);
    return previous;
}

CCanopenNodeView::CCanopenNodeView() : m_pTree(WithControlId(new NodeTree, IDC_NODE_TREE)) {
    setObjectName(QString::number(IDD_FORM));
    FillPaneWithTree(this, m_pTree);
    // The cast holds because the constructor itself created the tree as a NodeTree.
    auto* tree = static_cast<NodeTree*>(m_pTree);
    tree->onClick = [this](QTreeWidgetItem* item) { OnItemClicked(item); };
    tree->onDoubleClick = [this](QTreeWidgetItem* item) { OnItemDoubleClicked(item); };
    m_pTree->installEventFilter(this);
}

CCanopenDoc* CCanopenNodeView::GetDocument() const {
    return qobject_cast<CCanopenDoc*>(CView::GetDocument());
}

void CCanopenNodeView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (CMDIChildFrame* frame = GetParentFrame())
        frame->setWindowIcon(m_pTree->GetImageList().value(0));
    Rebuild();
}

// Any update rebuilds the whole tree, so item pointers must not be kept across document changes.
void CCanopenNodeView::OnUpdate(CView*, qint64, QObject*) {
    Rebuild();
}

void CCanopenNodeView::Rebuild() {
    m_pTree->clear();
    const CCanopenDoc* document = GetDocument();
    if (!document)
        return;
    const CanopenData& network = document->GetCanopenData();
    if (!network.bTakenOver) {
        m_pTree->InsertItemRef(CanText("210957"), 0, nullptr, nullptr).SetData(kSdoToolData);
        m_pTree->InsertItemRef(CanText("210958"), 0, nullptr, m_pTree->topLevelItem(0)).SetData(kMonitorData);
    }
    const QString masterText =
        u"(%1)"_qs.arg(network.byNodeId) + CanText("210959") + u' ' + network.master.strName;
    // The master goes after the last tool item; this is null when the tool items were left out.
    QTreeWidgetItem* last =
        m_pTree->topLevelItemCount() ? m_pTree->topLevelItem(m_pTree->topLevelItemCount() - 1) : nullptr;
    CTreeCursor master = m_pTree->InsertItemRef(masterText, 0, nullptr, last);
    master.SetData(kMasterData);
    // Slaves are numbered in list order, so the third one gets kFirstSlaveData + 2. SelectNode and
    // DeleteSlave receive this number, not the node id.
    int data = kFirstSlaveData;
    for (const tagCanSlave& slave : network.lstSlaves) {
        const QString name = slave.strProductName.isEmpty() ? u"Unknown"_qs : slave.strProductName;
        master.AddTail(u"(%1) "_qs.arg(slave.byNodeId) + name, 0, true).SetData(data++);
    }
    master.Item()->setExpanded(true);
}

void CCanopenNodeView::OnItemClicked(QTreeWidgetItem* item) {
    const qint32 data = CTreeCtrlEx::GetItemData(item);
    // Relies on the order of the item numbers: the tools lie at or below kMonitorData, the master
    // and slaves above it.
    if (data > kMonitorData)
        if (CCanopenDoc* document = GetDocument())
            document->SelectNode(data);
}

void CCanopenNodeView::OnItemDoubleClicked(QTreeWidgetItem* item) {
    CCanopenDoc* document = GetDocument();
    if (!document || !item)
        return;
    const qint32 data = CTreeCtrlEx::GetItemData(item);
    if (data > kMonitorData) {
        // The first press of the double click has already passed this node to SelectNode through
        // OnItemClicked.
        document->EditSelectedNode();
        return;
    }
    const CanopenTool tool = data == kSdoToolData ? CanopenTool::SdoTool : CanopenTool::NetworkMonitor;
    if (ToolOpener())
        ToolOpener()(tool, document->GetCanopenData(), this);
    else
        OpenToolDialog(tool, document->GetCanopenData(), this);
}

// Takes the tree's current item rather than the document's selection, because moving with the
// keyboard does not report to the document. The comparison leaves out the tools and the master,
// and the document has to confirm before anything is deleted.
void CCanopenNodeView::DeleteSelected() {
    QTreeWidgetItem* item = m_pTree->currentItem();
    const qint32 data = item ? CTreeCtrlEx::GetItemData(item) : 0;
    if (data > kMasterData)
        if (CCanopenDoc* document = GetDocument(); document && document->AskDeleteSlave(data))
            document->DeleteSlave(data);
}

bool CCanopenNodeView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pTree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        DeleteSelected();
    // The Delete key press is still passed on after it has been handled.
    return CView::eventFilter(watched, event);
}

void RegisterCanopenNodeView() {
    RegisterViewClass(u"CCanopenNodeView"_qs, [] { return new CCanopenNodeView; });
}
