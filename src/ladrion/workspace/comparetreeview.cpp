/*
 * Builds one side's tree of the project compare from fixed category nodes and the record list,
 * then keeps its selection and expansion in step with a partner tree. BuildTree lays out the
 * categories, FillCompareItems stamps record values on them or adds rows below them, the rows are
 * sorted, and RebuildPreOrder notes the final order for the difference navigation. A node's 32-bit
 * value is what links it to its record, its colour and the partner's node. m_bMirroring is up
 * while a change comes from the build or from the partner, so that the change is not sent back.
 */
#include "ladrion/workspace/comparetreeview.h"

#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/controls/treectrlex.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/core/texthelpers.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

using namespace treeid;

namespace {

// Keys of the nodes the compare fills (the root has none of its own).
const QString kRootKey = u"root"_qs;
// These strings serve twice: as the language table's key for the caption and as the node's key in
// m_categories.
const QString kVariablesKey = u"211027"_qs;
const QString kGlobalsKey = u"211029"_qs;
const QString kPlainGlobalsKey = u"210053"_qs;
const QString kStructuresKey = u"211030"_qs;
const QString kFbVarsKey = u"211033"_qs;
const QString kVarFilesKey = u"211031"_qs;
const QString kProgramsKey = u"210054"_qs;
const QString kFbKey = u"211051"_qs;
const QString kFcKey = u"211053"_qs;
const QString kLibraryKey = u"1131"_qs;
const QString kDataBlockKey = u"210055"_qs;
const QString kMonitorKey = u"210052"_qs;
const QString kMemoryKey = u"211026"_qs;
const QString kHardwareKey = u"200256"_qs;

QString Text(const QString& key) {
    return g_language.GetString(key, 1);
}

// The text colour of every node from its value's status nibble.
class StatusColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The status is read from the item's data at paint time, so replacing a node's value is enough
    // to recolour it. For example, 0x13000005 is status 1, group 3, number 5, and is drawn red.
    // The highlighted text colour is replaced only for a status other than SAME, so a selected
    // equal row keeps the style's own contrast.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int status = cmp::StatusOf(qint32(index.data(kItemDataRole).toInt()));
        const QColor colour = CProjectCompareTreeView::StatusColour(status);
        option->palette.setColor(QPalette::Text, colour);
        if (status != cmp::SAME)
            option->palette.setColor(QPalette::HighlightedText, colour);
    }
};

} // namespace

// The list is kept as a pointer and read again on later selections, so it must outlive the view.
// The tree stays empty until OnInitialUpdate builds it.
CProjectCompareTreeView::CProjectCompareTreeView(bool left, const CompareSide& side, const CompareList* list,
                                                 QWidget* parent)
    : CView(parent), m_bLeft(left), m_side(side), m_pList(list), m_pTree(new CTreeCtrlEx(this)) {
    setObjectName(QString::number(kFormId));
    m_pTree->setObjectName(QString::number(kTreeId));
    m_pTree->setExpandsOnDoubleClick(false);
    m_pTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A Qt view does not own its delegate; the tree as its parent is what deletes it.
    m_pTree->setItemDelegate(new StatusColourDelegate(m_pTree));
    m_pTree->setIconSize({16, 20});
    // Mouse and context menu events of an item view arrive at its viewport, which is why
    // eventFilter acts on that object. Events of the tree itself go on to CView's filter.
    m_pTree->viewport()->installEventFilter(this);
    m_pTree->installEventFilter(this);
    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OnCurrentChanged(item); });
    connect(m_pTree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnExpansion(item, true); });
    connect(m_pTree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnExpansion(item, false); });
}

// SAME and any status without a colour of its own come out black. Category nodes have values below
// 0x10000000, so their status nibble is 0 and they stay black until a record's value replaces
// theirs.
QColor CProjectCompareTreeView::StatusColour(int status) {
    switch (status) {
    case cmp::DIFFERENT:
        return QColor(255, 0, 0);
    case cmp::OWN_ONLY:
        return QColor(255, 192, 0);
    case cmp::OTHER_ONLY:
        return QColor(192, 0, 192);
    case cmp::NOT_COMPARED:
        return QColor(128, 128, 128);
    default:
        return QColor(0, 0, 0);
    }
}

// The images are set before BuildTree because the nodes refer to them by index.
void CProjectCompareTreeView::OnInitialUpdate() {
    m_pTree->SetImageList(LoadNodeImages());
    BuildTree();
    CView::OnInitialUpdate();
}

void CProjectCompareTreeView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    m_pTree->setGeometry(rect());
}

// A null result is normal, as the categories depend on the model; callers test for it or pass it
// to SortAndBlankChildren, which accepts it.
QTreeWidgetItem* CProjectCompareTreeView::CategoryNode(const QString& key) const {
    const auto found = m_categories.find(key);
    return found == m_categories.end() ? nullptr : found->second;
}

// A null parent is used for the root. A node with an empty key, such as a port or a record's row,
// is not entered in m_categories and can be found only by its value or by walking the tree.
QTreeWidgetItem* CProjectCompareTreeView::AddNode(QTreeWidgetItem* parent, const QString& key,
                                                  const QString& text, int image, qint32 value) {
    CTreeCursor added = CTreeCursor(parent, m_pTree).AddTail(text, image, true);
    added.SetData(value);
    if (!key.isEmpty())
        m_categories[key] = added.Item();
    return added.Item();
}

// Rebuilds the whole tree in a fixed order of steps: categories first, since the records look them
// up, then the records, then the sorting, then the pre-order list. The mirroring flag is up
// throughout, so the expansions and the selection made here do not reach the partner.
void CProjectCompareTreeView::BuildTree() {
    m_bMirroring = true;
    m_pTree->clear();
    // Clearing the tree deletes its items, so the pointers in this map must go with them.
    m_categories.clear();
    CDataManageCenter* hub = m_side.hub;
    const QString model = m_side.centre ? m_side.centre->GetModel() : QString();
    const QString project =
        m_side.centre ? QFileInfo(m_side.centre->GetProjectFilePath()).completeBaseName() : QString();
    // The base name runs to the last dot, so a file "Pump.v2.prj" gives "Pump.v2" followed by the
    // model in brackets. Without a project centre the caption is just "()".
    QTreeWidgetItem* root = AddNode(nullptr, kRootKey, project + u'(' + model + u')', IMG_PROJECT, NODE_ROOT);

    const int support = hub ? hub->IsSupportCustomVar() : 0;
    // Several categories are numbered on from 0xE00001, so their values depend on which nodes
    // exist. With support 1 the variables take 0xE00001 to 0xE00006 and the data block gets
    // 0xE00007; with support 2 one node less makes it 0xE00006; with support 0 the plain globals
    // take 0xE00001 and the data block 0xE00002.
    qint32 n = NODE_VARIABLES;
    if (support != 0) {
        QTreeWidgetItem* variables = AddNode(root, kVariablesKey, Text(kVariablesKey), IMG_VARIABLES, n++);
        if (support != 2)
            AddNode(variables, u"211032"_qs, Text(u"211032"_qs), IMG_DOCUMENT, n++);
        AddNode(variables, kGlobalsKey, Text(kGlobalsKey), IMG_DOCUMENT, n);
        AddNode(variables, kStructuresKey, Text(kStructuresKey), IMG_DOCUMENT, n + 1);
        AddNode(variables, kFbVarsKey, Text(kFbVarsKey), IMG_DOCUMENT, n + 2);
        AddNode(variables, kVarFilesKey, Text(kVarFilesKey), IMG_DOCUMENT, n + 3);
        n += 4;
    }
    AddNode(root, kProgramsKey, Text(kProgramsKey), IMG_PROGRAMS, NODE_PROGRAMS);
    if (support != 0) {
        AddNode(root, kFbKey, Text(kFbKey), IMG_FUNCTION, NODE_FB);
        AddNode(root, kFcKey, Text(kFcKey), IMG_FUNCTION, NODE_FC);
    } else {
        AddNode(root, kPlainGlobalsKey, Text(kPlainGlobalsKey), IMG_VARIABLES, n++);
    }
    AddNode(root, kLibraryKey, Text(kLibraryKey), IMG_LIBRARY, NODE_LIBRARY);
    AddNode(root, kDataBlockKey, Text(kDataBlockKey), IMG_DOCUMENT, n);
    QTreeWidgetItem* block = AddNode(root, u"210050"_qs, Text(u"210050"_qs), IMG_SYS_BLOCK, NODE_SYS_BLOCK);
    // The position in this list is the section number, so its order matters: the third key,
    // 210779, becomes 0xF00003 and 210778 becomes 0xF00004. A record of kind 1003 is later matched
    // to 0xF00003.
    qint32 section = NODE_SYS_BLOCK + 1;
    for (const QString& key :
         {u"210776"_qs, u"210777"_qs, u"210779"_qs, u"210778"_qs, u"210780"_qs, u"210781"_qs})
        AddNode(block, key, Text(key), IMG_NOTE, section++);
    // The optional sections have fixed numbers rather than the next free one, so leaving one out
    // does not shift those after it: without section 7, the next is still section 8.
    if (hub && hub->GetModListSupport() != 0 && (hub->GetSupportFun() & 4) == 0)
        AddNode(root, u"210835"_qs, Text(u"210835"_qs), IMG_GEAR, NODE_SYS_BLOCK + 7);
    if (hub && hub->GetCamCout() > 0)
        AddNode(root, u"210836"_qs, Text(u"210836"_qs), IMG_CAMS, NODE_SYS_BLOCK + 8);
    AddNode(root, u"210051"_qs, Text(u"210051"_qs), IMG_TABLE, n + 1);
    AddNode(root, u"210369"_qs, Text(u"210369"_qs), IMG_TABLE, n + 2);
    AddNode(root, kMonitorKey, Text(kMonitorKey), IMG_MONITOR, n + 3);
    AddNode(root, kMemoryKey, Text(kMemoryKey), IMG_DOCUMENT, n + 4);
    QTreeWidgetItem* ports =
        AddNode(root, kHardwareKey, g_StrTrimBracket(Text(kHardwareKey)), IMG_HARDWARE, n + 5);
    AddNode(ports, {}, u"COM0"_qs, IMG_PORT, NODE_SYS_BLOCK + 9);
    AddNode(ports, {}, u"COM1"_qs, IMG_PORT, NODE_SYS_BLOCK + 10);
    if (hub && hub->IsSelfHasCom2())
        AddNode(ports, {}, u"COM2"_qs, IMG_PORT, NODE_SYS_BLOCK + 11);
    const int can = hub ? hub->GetModCharacter().CanOnMain : 0;
    if (can == 1 || can == 2)
        AddNode(ports, {}, u"CAN"_qs, IMG_CAN, NODE_SYS_BLOCK + 12);
    if (hub && (hub->IsEthernetSupport() != 0 || hub->IsOnlySupportSlave() == 1))
        AddNode(ports, {}, u"EtherNet"_qs, IMG_CAN, NODE_SYS_BLOCK + 13);
    const int motion = hub ? hub->IsMotionSupport() : 0;
    if (motion != 0) {
        AddNode(ports, u"210947"_qs, Text(u"210947"_qs), IMG_MOTION, NODE_SYS_BLOCK + 14);
        AddNode(ports, u"210948"_qs, Text(u"210948"_qs), IMG_GROUPS, NODE_SYS_BLOCK + 15);
        if (motion != 4)
            AddNode(ports, {}, u"EtherCAT"_qs, IMG_RACK, NODE_SYS_BLOCK + 16);
    }
    if (QTreeWidgetItem* variables = CategoryNode(kVariablesKey))
        variables->setExpanded(true);

    // Sorting must wait until the records are in, and the pre-order list must wait for the
    // sorting, as both work on the children present at that moment.
    FillCompareItems();
    for (const QString& key : {kProgramsKey, kFbKey, kFcKey, kLibraryKey})
        SortAndBlankChildren(CategoryNode(key), true);
    for (const QString& key : {kStructuresKey, kVarFilesKey, kMonitorKey, kMemoryKey})
        SortAndBlankChildren(CategoryNode(key), false);
    RebuildPreOrder();
    ports->setExpanded(true);
    root->setExpanded(true);
    Select(root);
    m_bMirroring = false;
}

// Spreads the records over the tree by kind. Files and structures become rows of their own, while
// the other kinds have one node each that already exists and only takes over the record's value,
// and with it the colour. A record whose node this model lacks is passed over.
void CProjectCompareTreeView::FillCompareItems() {
    if (!m_pList)
        return;
    for (const tagCmpFileProp& item : *m_pList) {
        const qint32 value = item.NodeValue();
        QTreeWidgetItem* node = nullptr;
        switch (item.nKind) {
        case cmp::KIND_FILE:
            FillFileItem(item);
            continue;
        case cmp::KIND_GLOBAL_VARS:
            // A tree has one of these two nodes: the one under the variables when custom variables
            // are supported, else the plain one below the root.
            node = CategoryNode(kGlobalsKey) ? CategoryNode(kGlobalsKey) : CategoryNode(kPlainGlobalsKey);
            break;
        case cmp::KIND_STRUCTURE:
            if (QTreeWidgetItem* structures = CategoryNode(kStructuresKey))
                AddNode(structures, {}, item.strName, IMG_WINDOW, value);
            continue;
        case cmp::KIND_FB_VARS:
            node = CategoryNode(kFbVarsKey);
            break;
        default:
            // Kind 1000 + s belongs to the node numbered NODE_SYS_BLOCK + s. The lookup works on
            // the fixed value, which the record's value then replaces, so a section can be found
            // this way only once per build.
            node = m_pTree->FindItemByData(m_pTree->topLevelItem(0),
                                           NODE_SYS_BLOCK + (item.nKind - cmp::KIND_SYS_BLOCK));
            break;
        }
        if (node)
            CTreeCtrlEx::SetItemData(node, value);
    }
}

// Places a file record under the category that its program category or, failing that, its file
// type calls for. Types without a category in this tree get no row.
void CProjectCompareTreeView::FillFileItem(const tagCmpFileProp& item) {
    const tagFileProp* file = m_bLeft ? item.pOwnFile : item.pOtherFile;
    // A file missing on this side is placed by the other side's file, so both trees get a row with
    // the same value in the matching category. SortAndBlankChildren later blanks its text.
    if (!file)
        file = m_bLeft ? item.pOtherFile : item.pOwnFile;
    if (!file)
        return;
    const bool locked = file->dwProtect != FILE_PROTECT_NONE;
    QTreeWidgetItem* parent = nullptr;
    int image = IMG_WINDOW;
    switch (file->dwCategory) {
    case FILE_CATEGORY_MAIN:
        parent = CategoryNode(kProgramsKey);
        image = locked ? IMG_LOCKED_MAIN : IMG_MAIN;
        break;
    case FILE_CATEGORY_SUB:
        parent = CategoryNode(kProgramsKey);
        image = locked ? IMG_LOCKED_SUB : IMG_SUB;
        break;
    case FILE_CATEGORY_INTERRUPT:
        parent = CategoryNode(kProgramsKey);
        image = locked ? IMG_LOCKED_INT : IMG_INT;
        break;
    case FILE_CATEGORY_FB:
    case FILE_CATEGORY_FC:
        parent = CategoryNode(file->dwCategory == FILE_CATEGORY_FB ? kFbKey : kFcKey);
        image = locked ? IMG_LOCKED_FUNCTION : IMG_FUNCTION;
        break;
    default:
        switch (file->dwType) {
        case FILE_TYPE_USER_VARS:
            parent = CategoryNode(kVarFilesKey);
            break;
        case FILE_TYPE_MONITOR:
            parent = CategoryNode(kMonitorKey);
            image = IMG_MONITOR_TABLE;
            break;
        case FILE_TYPE_ELEM_MEMORY:
            parent = CategoryNode(kMemoryKey);
            break;
        case FILE_TYPE_DB:
            // The data block has no rows of its own: the category node itself stands for the
            // record and takes its value.
            if (QTreeWidgetItem* block = CategoryNode(kDataBlockKey))
                CTreeCtrlEx::SetItemData(block, item.NodeValue());
            return;
        default:
            return;
        }
    }
    if (!parent)
        return;
    // Library protection overrides the category found above, so such a unit is listed under the
    // library whatever its kind. The test for a parent comes first, so a unit whose own category
    // is absent from this tree is not listed here either.
    if (file->dwProtect == FILE_PROTECT_LIBRARY) {
        parent = CategoryNode(kLibraryKey);
        image = IMG_LIBRARY_UNIT;
    }
    QTreeWidgetItem* node = AddNode(parent, {}, file->strName, image, item.NodeValue());
    if (item.nStatus == cmp::NOT_COMPARED)
        node->setToolTip(0, Text(u"211403"_qs));
}

// Orders a category's rows by group and, within a group, by name without regard to case, then
// blanks the rows that this side lacks. The names must still be there while sorting, or the blank
// rows would land in a different place than their counterparts in the partner tree.
void CProjectCompareTreeView::SortAndBlankChildren(QTreeWidgetItem* node, bool expand) {
    if (!node)
        return;
    QList<QTreeWidgetItem*> children = node->takeChildren();
    std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
    });
    // This second sort is stable and so keeps the name order inside each group: "B" in group 0,
    // "A" in group 1 and "c" in group 0 end up as B, c, A.
    std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return cmp::GroupOf(CTreeCtrlEx::GetItemData(a)) < cmp::GroupOf(CTreeCtrlEx::GetItemData(b));
    });
    node->addChildren(children);
    // A record missing on this side keeps a row of blanks, so that rows line up across the trees.
    const int missing = m_bLeft ? cmp::OTHER_ONLY : cmp::OWN_ONLY;
    for (QTreeWidgetItem* child : children) {
        // The text becomes as many spaces as the name had characters; the node keeps its value, so
        // it can still be selected, mirrored and stopped at by the navigation.
        if (cmp::StatusOf(CTreeCtrlEx::GetItemData(child)) == missing)
            child->setText(0, QString(child->text(0).size(), u' '));
    }
    node->setExpanded(expand);
}

// Lists a node before its children, which is the order of the rows from top to bottom with
// everything expanded. The list holds plain item pointers, so it has to be made anew whenever
// nodes are added, removed or moved.
void CProjectCompareTreeView::RebuildPreOrder() {
    m_preOrder.clear();
    const std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        m_preOrder.append(item);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i)
        walk(m_pTree->topLevelItem(i));
}

void CProjectCompareTreeView::Select(QTreeWidgetItem* item) {
    if (!item)
        return;
    m_pTree->setCurrentItem(item);
    m_pTree->scrollToItem(item);
}

// Runs for the user's selections and for those made by code. The signal is emitted in both cases,
// so a mirrored selection makes each of the two trees report a change; only the call to the
// partner depends on the flag.
void CProjectCompareTreeView::OnCurrentChanged(QTreeWidgetItem* item) {
    // The current item is null when the tree loses it, for instance while it is being cleared.
    if (item)
        item->setSelected(true);
    if (!m_bMirroring && item && m_pPartner)
        m_pPartner->SelectItemByData(CTreeCtrlEx::GetItemData(item));
    emit selectionMoved();
}

void CProjectCompareTreeView::OnExpansion(QTreeWidgetItem* item, bool expanded) {
    if (!m_bMirroring && m_pPartner)
        m_pPartner->ExpandItemByData(CTreeCtrlEx::GetItemData(item), expanded);
}

// Called by the partner. This tree's own flag is raised around Select, so the resulting
// OnCurrentChanged does not call back. A value without a node here leaves the selection alone.
void CProjectCompareTreeView::SelectItemByData(qint32 value) {
    QTreeWidgetItem* item = m_pTree->FindItemByData(m_pTree->topLevelItem(0), value);
    if (!item || item == m_pTree->currentItem())
        return;
    m_bMirroring = true;
    Select(item);
    m_bMirroring = false;
}

// The flag stops the same echo as in SelectItemByData, here by way of OnExpansion. A node already
// in the wanted state is left untouched.
void CProjectCompareTreeView::ExpandItemByData(qint32 value, bool expand) {
    QTreeWidgetItem* item = m_pTree->FindItemByData(m_pTree->topLevelItem(0), value);
    if (!item || item->isExpanded() == expand)
        return;
    m_bMirroring = true;
    item->setExpanded(expand);
    m_bMirroring = false;
}

// Searches downwards without wrapping round, collapsed branches included. Statuses 1 to 3 are
// stops; equal and not compared nodes are passed over.
bool CProjectCompareTreeView::NextDifference() {
    const qsizetype at = m_preOrder.indexOf(m_pTree->currentItem());
    // Without a current item the index is -1 and the search starts at 1, just as from the root,
    // which holds index 0 and has status SAME. From index 4 it starts at 5.
    for (qsizetype i = std::max<qsizetype>(at, 0) + 1; i < m_preOrder.size(); ++i) {
        if (cmp::IsDifference(CTreeCtrlEx::GetItemData(m_preOrder[i]))) {
            Select(m_preOrder[i]);
            return true;
        }
    }
    return false;
}

bool CProjectCompareTreeView::PreviousDifference() {
    const qsizetype at = m_preOrder.indexOf(m_pTree->currentItem());
    // From index 4 this tests 3, 2, 1 and 0. On the root, or without a current item, the loop does
    // not run and the result is false.
    for (qsizetype i = at - 1; at > 0 && i >= 0; --i) {
        if (cmp::IsDifference(CTreeCtrlEx::GetItemData(m_preOrder[i]))) {
            Select(m_preOrder[i]);
            return true;
        }
    }
    return false;
}

// Narrows the selection down to records with two texts or tables to set side by side. A row
// present on one side only has nothing to be compared with, so DIFFERENT is the one status
// accepted.
const tagCmpFileProp* CProjectCompareTreeView::GetSelectedCompareItem() const {
    const QTreeWidgetItem* node = m_pTree->currentItem();
    if (!node || !m_pList)
        return nullptr;
    const qint32 value = CTreeCtrlEx::GetItemData(node);
    // This test also keeps category nodes out of the lookup below, which goes by number alone:
    // their fixed values carry number bits too, but status 0.
    if (cmp::StatusOf(value) != cmp::DIFFERENT)
        return nullptr;
    const tagCmpFileProp* item = FindCompareItem(*m_pList, value);
    if (!item)
        return nullptr;
    // The variable data of function blocks is compared through the two hubs, so this record is
    // returned without a look at its file pointers; a caller must not count on them.
    if (item->nKind == cmp::KIND_FB_VARS)
        return item;
    if (item->nKind != cmp::KIND_FILE || !item->pOwnFile || !item->pOtherFile)
        return nullptr;
    const tagFileProp& own = *item->pOwnFile;
    const tagFileProp& other = *item->pOtherFile;
    // Any protection on either file rules out the detail view, and so does a differing file type,
    // as when a unit is ladder in one project and IL in the other.
    if (own.dwProtect != FILE_PROTECT_NONE || other.dwProtect != FILE_PROTECT_NONE ||
        own.dwType != other.dwType)
        return nullptr;
    static constexpr std::uint32_t kOpenable[] = {FILE_TYPE_IL, FILE_TYPE_LD, FILE_TYPE_USER_VARS,
                                                  FILE_TYPE_ST};
    return std::find(std::begin(kOpenable), std::end(kOpenable), own.dwType) != std::end(kOpenable) ? item
                                                                                                    : nullptr;
}

// Handles double clicks and context menu requests on the viewport and swallows both, so the tree
// does not act on them itself. A context menu request merely selects the node under the pointer.
bool CProjectCompareTreeView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pTree->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // No expand or collapse: the double click only asks for the detail view.
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (QTreeWidgetItem* item = m_pTree->itemAt(mouse->position().toPoint()))
                Select(item);
            if (m_openRequest)
                QTimer::singleShot(0, this, [this] {
                    if (m_openRequest)
                        m_openRequest();
                });
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            auto* menu = static_cast<QContextMenuEvent*>(event);
            if (QTreeWidgetItem* item = m_pTree->itemAt(menu->pos()))
                Select(item);
            return true;
        }
    }
    return CView::eventFilter(watched, event);
}
