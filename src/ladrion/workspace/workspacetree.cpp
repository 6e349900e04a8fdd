/*
 * Builds the project tree's fixed categories, draws its labels and handles check boxes, keys and
 * the label editor. BuildTree asks the data centre what the model supports and adds only those
 * categories, recording each node in m_categories; the rebuild methods find their node there and
 * do nothing useful without it. Program folders and structures come from the data centre, while
 * the file items are added by a separate refresh. The item data carries file, folder or index
 * numbers that other commands read back. A rename runs from the editor through the delegate to
 * EndRename.
 */
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/workspace/treedialogs.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspaceids.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/sysblock/sysblockinfo.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTimer>

using namespace treeid;

namespace {

// The value has no alpha part; QColor::fromRgb ignores alpha and gives an opaque colour.
constexpr QRgb kGreyText = 0x808080;

// Grey text for the items the tree marks disabled.
class TreeTextDelegate : public QStyledItemDelegate {
public:
    explicit TreeTextDelegate(CWorkSpaceTreeCtrl* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    // The label editor of a rename: its text goes to the tree once the editor has closed.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* editor = new QLineEdit(parent);
        editor->setMaxLength(CWorkSpaceTreeCtrl::LabelEditLimit());
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = static_cast<QLineEdit*>(editor);
        // For prefixed items the editor holds only the part after the prefix, and EndRename puts
        // the prefix back.
        line->setText(m_tree->RenameEditText(m_tree->itemFromIndex(index)));
        line->selectAll();
    }
    // Nothing is written to the model here, so the old label stays until EndRename has accepted
    // the text. The call is posted because EndRename may open a message box or the editor again,
    // which has to wait until this editor has closed. The persistent index drops the text if the
    // item disappears first, and the tree as context cancels the call if the tree does.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const QString typed = static_cast<QLineEdit*>(editor)->text();
        QTimer::singleShot(0, m_tree, [tree = m_tree, index = QPersistentModelIndex(index), typed] {
            if (QTreeWidgetItem* item = tree->itemFromIndex(index))
                tree->EndRename(item, typed);
        });
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor colour = m_tree->ItemTextColour(m_tree->itemFromIndex(index));
        option->palette.setColor(QPalette::Text, colour);
        // Grey items stay grey while selected; black ones keep the style's own highlight colour.
        if (colour != Qt::black)
            option->palette.setColor(QPalette::HighlightedText, colour);
    }

private:
    CWorkSpaceTreeCtrl* m_tree;
};

} // namespace

// Cuts the strip into cells 16 pixels wide and 20 high, in the order of the Image values: picture
// 34 starts at x = 544. Magenta becomes transparent. If the strip cannot be loaded the list is
// empty, so callers must not assume a first picture.
QList<QIcon> LoadNodeImages() {
    QPixmap strip(u":/workspace/pictures/156.xpm"_qs);
    QList<QIcon> images;
    if (strip.isNull())
        return images;
    strip.setMask(strip.createMaskFromColor(QColor(255, 0, 255)));
    for (int i = 0; i < IMG_COUNT; ++i)
        images.append(QIcon(strip.copy(i * 16, 0, 16, 20)));
    return images;
}

CWorkSpaceTreeCtrl::CWorkSpaceTreeCtrl(CMainFrame* frame, QWidget* parent)
    : CTreeCtrlEx(parent), m_pFrame(frame) {
    setObjectName(u"1"_qs);
    SetCheckBoxes(true);
    SetImageList(LoadNodeImages());
    setIconSize({16, 20});
    setExpandsOnDoubleClick(false);
    setItemDelegate(new TreeTextDelegate(this));
    // No click or key opens the editor by itself; StartRename calls editItem, which works without
    // triggers once the item is editable.
    setEditTriggers(NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    // itemChanged reports text, icon and flag changes as well as check boxes, so code that changes
    // items for other reasons blocks signals or relies on the tests in OnItemChanged.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { OnItemChanged(item); });
}

CWorkSpaceTreeCtrl::~CWorkSpaceTreeCtrl() = default;

// Compares addresses only. A null item or one that is no category gives -1, which callers can
// compare with a category without a further test.
int CWorkSpaceTreeCtrl::CategoryOf(const QTreeWidgetItem* item) const {
    if (!item)
        return -1;
    for (int i = 0; i < CATEGORY_COUNT; ++i) {
        if (m_categories[size_t(i)] == item)
            return i;
    }
    return -1;
}

void CWorkSpaceTreeCtrl::DeleteAllItems() {
    // The pointers are reset before clear deletes the items, so nothing that runs during the
    // deletion finds a dangling category.
    m_categories.fill(nullptr);
    clear();
}

// The entries of m_categories are not reset here, so this suits only nodes that have no categories
// below them.
void CWorkSpaceTreeCtrl::DeleteChildItems(QTreeWidgetItem* item) {
    if (item)
        qDeleteAll(item->takeChildren());
}

// An item counts as part of its own subtree; a null item or a null root gives false.
bool CWorkSpaceTreeCtrl::IsInSubtree(const QTreeWidgetItem* item, const QTreeWidgetItem* root) {
    for (; item; item = item->parent()) {
        if (item == root)
            return true;
    }
    return false;
}

// Appends at the end, so the order of the calls is the order on screen. AddTail's last argument
// has the opposite sense of keepCheck, hence the negation. A null parent is used for the root.
QTreeWidgetItem* CWorkSpaceTreeCtrl::AddCategory(Category category, QTreeWidgetItem* parent,
                                                 const QString& label, int image, bool keepCheck,
                                                 qint32 data) {
    CTreeCursor at(parent, this);
    CTreeCursor added = at.AddTail(label, image, !keepCheck);
    added.SetData(data);
    m_categories[category] = added.Item();
    return added.Item();
}

QTreeWidgetItem* CWorkSpaceTreeCtrl::AddFixedChild(QTreeWidgetItem* parent, const QString& label, int image) {
    CTreeCursor added = CTreeCursor(parent, this).AddTail(label, image, true);
    // The value -1 marks an item without a file record, which EndRename tests before it looks for
    // one.
    added.SetData(kNoFile);
    return added.Item();
}

// Starts from an empty tree on each call and leaves it empty without a data centre. Categories the
// model does not support stay null in m_categories, so code that uses one has to check it first.
void CWorkSpaceTreeCtrl::BuildTree() {
    DeleteAllItems();
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub)
        return;
    tagSysBlockInfo* info = hub->GetSysBlockInfoPtr();
    QTreeWidgetItem* root = AddCategory(ROOT, nullptr, Text("210147"), IMG_PROJECT);
    // Zero means a single plain node for global variables; with any other value the tree gets the
    // variables branch and the function block and function roots.
    const int customVar = hub->IsSupportCustomVar();
    if (customVar != 0)
        BuildVariables(hub);
    AddCategory(PROGRAMS, root, Text("210054"), IMG_PROGRAMS, false, kProgramsRoot);
    AddFolderItems(m_categories[PROGRAMS]);
    if (customVar != 0) {
        AddCategory(FB_ROOT, root, Text("211051"), IMG_FUNCTION, false, kFbRoot);
        AddFolderItems(m_categories[FB_ROOT]);
        AddCategory(FC_ROOT, root, Text("211053"), IMG_FUNCTION, false, kFcRoot);
        AddFolderItems(m_categories[FC_ROOT]);
    } else {
        AddCategory(GLOBAL_VARS_PLAIN, root, Text("210053"), IMG_VARIABLES);
    }
    AddCategory(LIBRARY, root, Text("1131"), IMG_LIBRARY, false, kLibraryRoot);
    AddCategory(DATA_BLOCK, root, Text("210055"), IMG_DOCUMENT);
    BuildSystemBlock(hub);
    if (hub->GetModListSupport() != 0 && (hub->GetSupportFun() & 4) == 0)
        AddCategory(MODULE_LIST, root, Text("210835"), IMG_GEAR);
    if (hub->GetCamCout() > 0) {
        AddCategory(CAMS, root, Text("210836"), IMG_CAMS);
        // Cams of this kind have fixed names and carry their zero-based index: three cams give
        // CAM1, CAM2 and CAM3 with the data 0, 1 and 2.
        if (hub->IsCamModelSupportNew() == 0) {
            for (int i = 0; i < hub->GetCamCout(); ++i)
                CTreeCursor(m_categories[CAMS], this)
                    .AddTail(u"CAM%1"_qs.arg(i + 1), IMG_CAM, true)
                    .SetData(i);
        } else {
            RebuildCamItems();
        }
    }
    AddCategory(CROSS_REF, root, Text("210051"), IMG_TABLE);
    AddCategory(ELEM_USAGE, root, Text("210369"), IMG_TABLE);
    AddCategory(MONITOR, root, Text("210052"), IMG_MONITOR);
    AddCategory(ELEM_MEMORY, root, Text("211026"), IMG_DOCUMENT);
    if (hub->IsGraphicMonitor() != 0)
        AddCategory(TRACES, root, g_StrTrimBracket(Text("200114")), IMG_TRACE);
    AddCategory(WIZARDS, root, Text("210785"), IMG_WIZARDS);
    for (const QString& name : ListGuides(g_fGetModelPath()))
        AddFixedChild(m_categories[WIZARDS], name, IMG_WINDOW);
    BuildHardware(hub, info);
    QTreeWidgetItem* communication = AddCategory(COMMUNICATION, root, Text("210786"), IMG_PORT);
    AddFixedChild(communication, Text("210787"), IMG_PORT);
    root->setExpanded(true);
    // BuildHardware adds this category on every call, so no null test is needed, unlike the
    // variables branch below.
    m_categories[HARDWARE]->setExpanded(true);
    if (m_categories[VARIABLES])
        m_categories[VARIABLES]->setExpanded(true);
}

void CWorkSpaceTreeCtrl::BuildVariables(CDataManageCenter* hub) {
    QTreeWidgetItem* variables = AddCategory(VARIABLES, m_categories[ROOT], Text("211027"), IMG_VARIABLES);
    // With the value 2 the branch has no system variables, and SYS_VARS stays null.
    if (hub->IsSupportCustomVar() != 2) {
        QTreeWidgetItem* system = AddCategory(SYS_VARS, variables, Text("211032"), IMG_DOCUMENT);
        if (CCustomVarData* vars = hub->GetSysVarData()) {
            for (int i = 0; i < vars->GetCount(); ++i)
                AddFixedChild(system, vars->GetAt(i)->m_strName, IMG_WINDOW);
        }
        system->setExpanded(true);
    }
    AddCategory(GLOBAL_VARS, variables, Text("211029"), IMG_DOCUMENT);
    AddCategory(STRUCTURES, variables, Text("211030"), IMG_DOCUMENT);
    // The category has to exist before this call, because the rebuild returns at once when its
    // node is null.
    RebuildStructureItems();
    AddCategory(FB_VARS, variables, Text("211033"), IMG_DOCUMENT);
    AddCategory(VAR_FILES, variables, Text("211031"), IMG_DOCUMENT);
}

void CWorkSpaceTreeCtrl::BuildSystemBlock(CDataManageCenter* hub) {
    QTreeWidgetItem* block = AddCategory(SYS_BLOCK, m_categories[ROOT], Text("210050"), IMG_SYS_BLOCK);
    // These six notes come first in every model and so keep the positions 0 to 5; the optional
    // ones follow and shift only among themselves.
    for (const char* key : {"210776", "210777", "210779", "210778", "210780", "210781"})
        AddFixedChild(block, Text(key), IMG_NOTE);
    if (hub->IsIntPriSupport())
        AddFixedChild(block, Text("210782"), IMG_NOTE);
    if (hub->IsCommModalSupport())
        AddFixedChild(block, Text("210783"), IMG_NOTE);
    if (hub->IsMDIConfigSupport())
        AddFixedChild(block, Text("210784"), IMG_NOTE);
}

// Works without the system block's settings too: the ports are still listed, but children that
// depend on a setting are left out.
void CWorkSpaceTreeCtrl::BuildHardware(CDataManageCenter* hub, tagSysBlockInfo* info) {
    QTreeWidgetItem* hardware =
        AddCategory(HARDWARE, m_categories[ROOT], g_StrTrimBracket(Text("200256")), IMG_HARDWARE);
    const auto addPort = [&](Category category, const QString& label, const CModLinkArray* link,
                             bool withLink) {
        QTreeWidgetItem* port = AddCategory(category, hardware, label, IMG_PORT);
        // The link item needs the caller's consent, existing settings and an enabled link. For
        // COM0 the consent also depends on its protocol being 1.
        if (withLink && link && link->byEnable == 1)
            AddFixedChild(port, Text("210882"), IMG_GEAR);
    };
    addPort(COM0, u"COM0"_qs, info ? &info->PortSetting.port0.link : nullptr, hub->GetCom0Protocol() == 1);
    addPort(COM1, u"COM1"_qs, info ? &info->PortSetting.port1.link : nullptr, true);
    if (hub->IsSelfHasCom2())
        addPort(COM2, u"COM2"_qs, info ? &info->PortSetting2.port2.link : nullptr, true);
    if (hub->GetSupportCom3() & 1)
        addPort(COM3, u"COM3"_qs, info ? &info->PortSetting.port3.link : nullptr, true);
    const int canSupport = hub->GetModCharacter().CanOnMain;
    if (canSupport == 1 || canSupport == 2) {
        QTreeWidgetItem* can = AddCategory(CAN, hardware, u"CAN"_qs, IMG_CAN);
        if (info && IsCanopenNetworkOn(*info, canSupport))
            AddFixedChild(can, Text("210772"), IMG_GEAR);
    }
    if (hub->IsEthernetSupport() != 0 || hub->IsOnlySupportSlave() == 1) {
        QTreeWidgetItem* ethernet = AddCategory(ETHERNET, hardware, u"EtherNet"_qs, IMG_ETHERNET);
        if (info && IsModbusTcpOn(*info))
            AddFixedChild(ethernet, Text("210883"), IMG_GEAR);
    }
    const int motion = hub->IsMotionSupport();
    if (motion > 0) {
        // MOTION and ETHERCAT keep their check boxes, unlike the other hardware nodes. Each
        // category is added before its rebuild, which looks the node up.
        AddCategory(MOTION, hardware, Text("210947"), IMG_MOTION, true);
        RebuildAxisItems();
        AddCategory(AXIS_GROUPS, hardware, Text("210948"), IMG_GROUPS);
        RebuildGroupItems();
        // With the value 4 there are axes and groups but no EtherCAT node, so ETHERCAT stays null.
        if (motion != 4) {
            AddCategory(ETHERCAT, hardware, u"EtherCAT"_qs, IMG_RACK, true);
            RebuildSlaveItems(true);
        }
    }
}

// Deletes and recreates the child items, so pointers to them from before the call are invalid. It
// does nothing while the tree has no structures node, as for a model without custom variables.
void CWorkSpaceTreeCtrl::RebuildStructureItems() {
    QTreeWidgetItem* node = m_categories[STRUCTURES];
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!node || !hub)
        return;
    DeleteChildItems(node);
    if (CVarStructData* structs = hub->GetStructData()) {
        for (int i = 0; i < structs->GetCount(); ++i) {
            const CVarItem* entry = structs->GetAt(i);
            // Entries of another kind share the list but get no item.
            if (entry->m_dwKind == 0)
                AddFixedChild(node, entry->m_strName, IMG_WINDOW);
        }
    }
    SortAlphabetically(node);
    node->setExpanded(false);
}

// Attaches the folders whose parent id equals the item's data, then does the same below each new
// one. A folder with parent 0x20000 lands directly under the programs root, and its own id becomes
// the data that its subfolders are matched against. The item's data must therefore be set before
// the call.
void CWorkSpaceTreeCtrl::AddFolderItems(QTreeWidgetItem* item) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!item || !hub)
        return;
    const QList<tagTreeFolder> folders = hub->GetFolderList();
    const qint32 parentId = GetItemData(item);
    for (const tagTreeFolder& folder : folders) {
        if (qint32(folder.dwParentId) != parentId)
            continue;
        CTreeCursor added = CTreeCursor(item, this).AddTail(folder.strName, IMG_FOLDER, true);
        added.SetData(qint32(folder.dwFolderId));
        AddFolderItems(added.Item());
    }
}

void CWorkSpaceTreeCtrl::OnItemChanged(QTreeWidgetItem* item) {
    // Setting a child's state emits itemChanged again; the flag makes those nested calls return,
    // as the outer call already walks the whole subtree.
    if (m_bPropagatingCheck || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    // This check box switches EtherCAT on or off and is not copied to the items below it.
    if (item == m_categories[ETHERCAT]) {
        SetEtherCATEnabled(item->checkState(0) == Qt::Checked);
        return;
    }
    m_bPropagatingCheck = true;
    const Qt::CheckState state = item->checkState(0);
    const std::function<void(QTreeWidgetItem*)> apply = [&](QTreeWidgetItem* parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem* child = parent->child(i);
            if (child->flags() & Qt::ItemIsUserCheckable)
                child->setCheckState(0, state);
            // The descent also goes through children without a check box, so checkable items
            // further down still get the state.
            apply(child);
        }
    };
    apply(item);
    m_bPropagatingCheck = false;
}

QColor CWorkSpaceTreeCtrl::ItemTextColour(const QTreeWidgetItem* item) const {
    if (!item)
        return Qt::black;
    if (GetItemImage(item) == IMG_RACK_OFF)
        return QColor::fromRgb(kGreyText);
    // The parent is tested first because the root has none and MOTION may be null; two null
    // pointers would otherwise count as a match.
    if (item->parent() && item->parent() == m_categories[MOTION]) {
        CDataManageCenter* hub = theApp.GetDataCenter();
        const tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
        if (info) {
            const tagEtherCATSetting& setting = info->EtherCATSetting;
            for (const tagEtherCATAxis& axis : setting.arrAxes) {
                // The item's data holds the axis id. Only a bus axis depends on a slave, so axes
                // of other kinds stay black.
                if (axis.wAxisId != GetItemData(item) || axis.wKind != AXIS_BUS)
                    continue;
                // The slave number is an index into the slave list and is checked against its size
                // before use; an axis that points outside the list stays black.
                if (axis.wSlave < setting.arrSlaves.size() && setting.arrSlaves[axis.wSlave].nPresent == 0)
                    return QColor::fromRgb(kGreyText);
            }
        }
    }
    return Qt::black;
}

void CWorkSpaceTreeCtrl::keyPressEvent(QKeyEvent* event) {
    // While a label is being edited these keys must not open, delete or rename the item, hence the
    // state test in each case.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        OpenSelectedItem();
        return;
    }
    if (event->key() == Qt::Key_Delete && state() != EditingState)
        RunCommand(treecmd::kDelete);
    if (event->key() == Qt::Key_F2 && state() != EditingState) {
        // F2 takes the same route as the menu: the handler registered for kRename calls
        // StartRename with the selection.
        RunCommand(treecmd::kRename);
        return;
    }
    CTreeCtrlEx::keyPressEvent(event);
}
