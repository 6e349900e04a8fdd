// Moving units and folders of the project tree by drag and drop, and dropping a unit on an editor as a
// call of it. The two decisions (may the item drop here, do the drop) are plain functions; the Qt drag
// only feeds them.

#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

using namespace treeid;

namespace {

// Serves as a marker: dragEnterEvent tests for the format, while the moved item itself travels in
// m_pDragItem.
const QString kTreeItemMime = u"application/x-ladrion-tree-item"_qs;

// The program unit document of the editor under the screen position.
CMDIDocBase* EditorAt(const QPoint& globalPos) {
    // widgetAt gives the innermost widget, so the walk goes up through the parents. The first
    // child frame met decides, even when its document is of another kind and the result is null.
    for (QWidget* widget = QApplication::widgetAt(globalPos); widget; widget = widget->parentWidget()) {
        auto* frame = qobject_cast<CMDIChildFrame*>(widget);
        if (!frame)
            continue;
        auto* document = qobject_cast<CMDIDocBase*>(frame->GetActiveDocument());
        return frame->GetActiveView() ? document : nullptr;
    }
    return nullptr;
}

// "CALL " and the unit's label without its " (" suffix.
QString CallText(const QTreeWidgetItem* unit) {
    const QString label = unit->text(0);
    // The first " (" cuts the label: "Pump (SBR3)" gives "CALL Pump", and a label without one is
    // used whole.
    const qsizetype open = label.indexOf(u" ("_qs);
    return u"CALL "_qs + (open < 0 ? label : label.left(open));
}

} // namespace

bool CWorkSpaceTreeCtrl::CanDragItem(const QTreeWidgetItem* item) const {
    if (!item || !item->parent())
        return false;
    const qint32 data = GetItemData(item);
    if (data == kProgramsRoot || data == kFbRoot || data == kFcRoot || data == kLibraryRoot)
        return false;
    const int above = CategoryOf(item->parent());
    // Tested before the file lookup, because the data of a slave item is its index in the slave
    // array and not a file number.
    if (above == ETHERCAT)
        return true;
    if (above == CAMS || above == SYS_BLOCK || above == MOTION || above == AXIS_GROUPS)
        return false;
    if (IsFolder(data))
        return true;
    tagFileProp entry;
    // The sign is tested before the cast, which would turn a negative number into a huge file id.
    if (data < 0 || !theApp.GetFileProp(std::uint32_t(data), entry))
        return false;
    return entry.dwCategory == FILE_CATEGORY_SUB || entry.dwCategory == FILE_CATEGORY_INTERRUPT ||
           entry.dwCategory == FILE_CATEGORY_FB || entry.dwCategory == FILE_CATEGORY_FC;
}

bool CWorkSpaceTreeCtrl::CanDropOn(const QTreeWidgetItem* dragged, const QTreeWidgetItem* target,
                                   const QPoint& globalPos) const {
    if (!CanDragItem(dragged))
        return false;
    // A slave moves over the EtherCAT node or another slave.
    if (CategoryOf(dragged->parent()) == ETHERCAT)
        return target && target != dragged &&
               (target == dragged->parent() || target->parent() == dragged->parent());
    const qint32 source = GetItemData(dragged);
    const qint32 parent = GetItemData(dragged->parent());
    // Without a target this is 0, and both branches below test target before they rely on it.
    const qint32 over = target ? GetItemData(target) : 0;
    if (IsFolder(source)) {
        if (!target || over == source || over == parent || RootKind(over) != RootKind(source) ||
            !IsRootOrFolder(over))
            return false;
        // A folder dropped into its own subtree would hang below itself, and DropOn deletes the
        // dragged item together with its children.
        return !IsInSubtree(target, dragged);
    }
    if (!target || !IsRootOrFolder(over)) {
        CMDIDocBase* editor = EditorAt(globalPos);
        return editor && editor->CanDropInstruction(u"CALL"_qs, globalPos.x(), globalPos.y());
    }
    // A unit stays under its own kind of root, and dropping it on the folder it is already in is
    // refused.
    return over != parent && RootKind(over) == RootKind(parent);
}

bool CWorkSpaceTreeCtrl::DropOn(QTreeWidgetItem* dragged, QTreeWidgetItem* target, const QPoint& globalPos) {
    CProjCenter* centre = theApp.GetProjCenter();
    CDataManageCenter* hub = theApp.GetDataCenter();
    // DropOn repeats the whole test, so callers need not run CanDropOn first and the steps below
    // may rely on its result.
    if (!centre || !hub || !CanDropOn(dragged, target, globalPos))
        return false;
    const qint32 source = GetItemData(dragged);
    if (CategoryOf(dragged->parent()) == ETHERCAT) {
        // Dropped on the node itself, the slave goes to index 0; dropped on another slave, it
        // takes that slave's index.
        MoveSlaveTo(source, target == dragged->parent() ? 0 : GetItemData(target));
        return true;
    }
    if (!target || !IsRootOrFolder(GetItemData(target))) {
        // EditorAt cannot be null here: for a unit without a folder target, CanDropOn has just
        // found an editor at the same position.
        EditorAt(globalPos)->DropInstruction(CallText(dragged), globalPos.x(), globalPos.y());
        return true;
    }
    const qint32 over = GetItemData(target);
    if (IsFolder(source)) {
        const QString label = dragged->text(0);
        // The data centre is asked before the tree changes, so a refusal leaves the items as they
        // were. The label is read earlier because the item is deleted below.
        if (!hub->SetFolderParent(quint32(source), quint32(over)))
            return false;
        theApp.SetProjectModified();
        delete dragged;
        CTreeCursor added = CTreeCursor(target, this).AddTail(label, IMG_FOLDER, true);
        added.SetData(source);
        AddFolderItems(added.Item());
        RefreshProjectItems();
        setCurrentItem(added.Item());
        return true;
    }
    // The number in source outlives the item; after the refresh it finds the unit's new item,
    // which becomes the current one.
    centre->SetFileFolder(std::uint32_t(source), std::uint32_t(over));
    delete dragged;
    RefreshProjectItems();
    setCurrentItem(FindFileItem(source));
    return true;
}

void CWorkSpaceTreeCtrl::startDrag(Qt::DropActions /*actions*/) {
    QTreeWidgetItem* item = currentItem();
    if (!CanDragItem(item))
        return;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kTreeItemMime, QByteArray::number(GetItemData(item)));
    drag->setMimeData(mime);
    // Set before exec, which returns only when the drag has ended: dragMoveEvent and dropEvent run
    // meanwhile and need the item.
    m_pDragItem = item;
    // Nothing in the tree takes the drop: the item went outside it, perhaps onto an editor.
    if (drag->exec(Qt::MoveAction) == Qt::IgnoreAction && m_pDragItem)
        DropOn(m_pDragItem, nullptr, QCursor::pos());
    m_pDragItem = nullptr;
}

void CWorkSpaceTreeCtrl::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() == this && event->mimeData()->hasFormat(kTreeItemMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CWorkSpaceTreeCtrl::dragMoveEvent(QDragMoveEvent* event) {
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (m_pDragItem && CanDropOn(m_pDragItem, target, mapToGlobal(event->position().toPoint())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CWorkSpaceTreeCtrl::dropEvent(QDropEvent* event) {
    QTreeWidgetItem* dragged = m_pDragItem;
    // Cleared before DropOn, which may delete the item. It also tells startDrag that the tree has
    // had its drop, so a refused one isn't tried again as a drop on an editor.
    m_pDragItem = nullptr;
    if (dragged &&
        DropOn(dragged, itemAt(event->position().toPoint()), mapToGlobal(event->position().toPoint())))
        event->acceptProposedAction();
    else
        event->ignore();
}
