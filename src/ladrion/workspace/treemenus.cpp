// The project tree's context menus: which node shows which menu, the trimming, and one enabling rule per
// tree command.

#include "ladrion/workspace/treemenus.h"

#include "ladrion/workspace/treecommands.h"
#include "ladrion/workspace/treedialogs.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/clipboardhelper.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "platform/formatter.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>

#include <map>
#include <memory>
#include <set>

using namespace treeid;
using namespace treecmd;

namespace {

// The key is a language key, not the text shown. Item("200174", 32920) is a plain entry with
// command 32920, no separator flag and no submenu.
MenuItem Item(const char* key, int command) {
    return {QString::fromLatin1(key), command, false, {}};
}
const MenuItem kSeparator{{}, 0, true, {}};

// A static inside the function is built on first use, so handlers can be registered from any
// start-up code. The map is shared by all tree controls, which is why a handler is given the tree
// it runs for.
std::map<int, CWorkSpaceTreeCtrl::CommandHandler>& Handlers() {
    static std::map<int, CWorkSpaceTreeCtrl::CommandHandler> handlers;
    return handlers;
}

// The commands the main frame runs for the tree.
const std::set<int> kFrameCommands{kCloseProject, kSaveProject, kSaveProjectAs, kImport, kExport};

// The clipboard belongs to the GUI application. With a mere QCoreApplication, or none, the answer
// is false instead of a call that needs a GUI.
bool ClipboardHas(const QString& format) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasFormat(g_ClipboardMimeType(format));
}

} // namespace

void RegisterTreeMenus() {
    // The order of the entries matters. CreateContextMenu trims 348, 472 and 484 by position, so
    // an entry added or moved in these three must be matched there. Separators count as positions
    // too.
    const std::map<int, std::vector<MenuItem>> menus{
        {346,
         {Item("200013", 32861), Item("200014", 32862), Item("200015", 32860), kSeparator,
          Item("200190", 33126), kSeparator, Item("200191", 32925)}},
        {347,
         {Item("200192", 32921), Item("200193", 32922), Item("200266", 32936), kSeparator,
          Item("200196", 33073), Item("200042", 32923), kSeparator, Item("200151", 33032),
          Item("200150", 33031)}},
        {348,
         {Item("200174", 32920), Item("200042", 32923), Item("200191", 32925), Item("200194", 33086),
          Item("200151", 33032), Item("200150", 33031)}},
        {349, {Item("200174", 32920)}},
        {375, {Item("200195", 33072)}},
        {376, {Item("200174", 32920), Item("200042", 32923), Item("200196", 33073)}},
        {472,
         {Item("200174", 32920),
          {u"200235"_qs, 0, false, {Item("200236", 33137), Item("200237", 33138), Item("200238", 33139)}},
          Item("200042", 33193),
          Item("200196", 33073)}},
        {483, {Item("200174", 33150), Item("200202", 33151), Item("200194", 33152), Item("200042", 33153)}},
        {484,
         {Item("200174", 32920), Item("200222", 33218), Item("200223", 33169), Item("200224", 33171),
          kSeparator, Item("578", 33147), Item("577", 33148)}},
        {487,
         {Item("200174", 32920), kSeparator, Item("200147", 33142), Item("200148", 33143), kSeparator,
          Item("578", 33147), Item("577", 33148), kSeparator, Item("200040", 33144), Item("200041", 33145),
          Item("200042", 33146)}},
        {488, {Item("200219", 33175), Item("200220", 33176)}},
        {489,
         {Item("200174", 32920), Item("200040", 33177), Item("200041", 33178), Item("200042", 33179),
          Item("200196", 33073)}},
        {490, {Item("200217", 33180), Item("200218", 33181)}},
        {491, {Item("200174", 32920), Item("200040", 33182), Item("200041", 33183), Item("200042", 33184)}},
        {521, {Item("3997509", 33192)}},
        {592, {Item("200200", 33201)}},
        {593, {Item("200216", 33202), Item("200142", 33204)}},
        {594,
         {Item("200174", 32920), Item("200040", 33203), Item("200041", 33204), Item("200042", 32923),
          Item("200196", 33073)}},
        {595, {Item("200215", 33206), Item("200134", 33204), Item("1067", 33234)}},
        {596,
         {Item("200200", 33207), Item("200266", 32936), kSeparator, Item("200196", 33073),
          Item("200042", 32923), kSeparator, Item("200151", 33032), Item("200150", 33031)}},
        {597, {Item("200201", 33219), Item("1067", 33234)}},
    };
    // Each list is wrapped in one top entry named after its resource number. CreateContextMenu
    // takes the pop-up below that entry, not the top level, as the context menu.
    for (const auto& [resource, items] : menus)
        SetMenuItems(resource, {{QString::number(resource), 0, false, items}});
    RegisterTreeCommands();
}

CWorkSpaceTreeCtrl::CommandHandler CWorkSpaceTreeCtrl::SetCommandHandler(int command,
                                                                         CommandHandler handler) {
    // The old handler is copied out before the slot is overwritten or erased. The caller gets it
    // back and can chain to it, as SetCategoryHandler does. An empty handler removes the command.
    CommandHandler previous;
    if (const auto found = Handlers().find(command); found != Handlers().end())
        previous = found->second;
    if (handler)
        Handlers()[command] = std::move(handler);
    else
        Handlers().erase(command);
    return previous;
}

void CWorkSpaceTreeCtrl::SetCategoryHandler(int command, int category, CommandHandler handler) {
    static std::set<std::pair<int, int>> installed;
    // A second registration of the same command and category is ignored; otherwise a repeated
    // start-up call would wrap the chain in itself once more.
    if (!installed.insert({command, category}).second)
        return;
    // The lambda has to exist before SetCommandHandler can return the handler it replaces, so it
    // holds a shared slot that the assignment fills afterwards. Registered for category A and then
    // B, a command tests B first, then A, then whatever plain handler was there before. A later
    // plain SetCommandHandler call would replace the whole chain, so plain handlers must be set
    // first.
    auto before = std::make_shared<CommandHandler>();
    *before = SetCommandHandler(command, [category, handler, before](CWorkSpaceTreeCtrl* tree) {
        if (tree->CategoryOf(tree->currentItem()) == category)
            handler(tree);
        else if (*before)
            (*before)(tree);
    });
}

bool CWorkSpaceTreeCtrl::IsCommandHandled(int command) const {
    // Mirrors the three branches of RunCommand. The frame commands count only while there is a
    // frame, and this lets RunCommand use m_pFrame without a test of its own.
    return command == kOpen || command == kOpenPort || Handlers().contains(command) ||
           (m_pFrame && kFrameCommands.contains(command));
}

bool CWorkSpaceTreeCtrl::IsOnline() const {
    return m_pFrame && m_pFrame->IsOnline(true);
}

bool CWorkSpaceTreeCtrl::IsEditLocked() const {
    // Stricter than being online: an open compare project locks edits as well. Commands below that
    // test only the online state stay available during a compare.
    return theApp.IsCompareProjectOpen() || IsOnline();
}

bool CWorkSpaceTreeCtrl::IsCommandEnabled(int command) const {
    const bool online = IsOnline();
    const bool locked = IsEditLocked();
    QTreeWidgetItem* selection = Selection();
    QTreeWidgetItem* parent = selection ? selection->parent() : nullptr;
    const int self = CategoryOf(selection);
    const int above = CategoryOf(parent);
    const qint32 data = selection ? GetItemData(selection) : kNoFile;
    tagFileProp entry;
    // Item data also holds roots, folders and record numbers, so the range is tested before the
    // file lookup. entry is filled only when this is true, and the cases below test isEntry before
    // they read it.
    const bool isEntry =
        selection && data > 0 && data < kProgramsRoot && theApp.GetFileProp(std::uint32_t(data), entry);
    CDataManageCenter* hub = theApp.GetDataCenter();
    // A range test on the enumeration, with MOTION taken out because its value lies inside the
    // range. Inserting a category between COM0 and ETHERNET changes the result.
    const bool isPort = self >= COM0 && self <= ETHERNET && self != MOTION;
    const bool inPort = above >= COM0 && above <= ETHERNET;
    // No selection counts as a root here, so import and export are offered then too.
    const bool rootSelection =
        !selection || data == kProgramsRoot || data == kFbRoot || data == kFcRoot || data == kLibraryRoot;

    switch (command) {
    case 32860:
    case 32861:
    case 32862:
    case 33126:
    case 32936:
    case 33144:
    case 33146:
    case 33147:
    case 33148:
    case 33171:
    case 33175:
    case 33176:
    case 33177:
    case 33179:
    case 33180:
    case 33181:
    case 33182:
    case 33184:
    case 33192:
    case 33234:
        // For these commands only the online state counts. Handlers that need a selected child
        // test for it themselves, as DeleteAxes, DeleteGroup and DeleteSlaves do.
        return !online;
    case kOpen: {
        if (!selection || above == LIBRARY)
            return false;
        static const std::set<int> openNodes{MODULE_LIST, CAMS, ETHERCAT, FB_VARS, SYS_VARS};
        static const std::set<int> openParents{TRACES,   SYS_BLOCK, WIZARDS,     COMMUNICATION, CAMS,
                                               ETHERCAT, MOTION,    AXIS_GROUPS, STRUCTURES};
        // Three ways to be openable: the node itself, a child of a listed node, or a unit with a
        // file entry. The children of LIBRARY are refused above, before any of these can match.
        return openNodes.contains(self) || openParents.contains(above) || isEntry;
    }
    case kNewSubroutine:
    case kNewInterrupt:
        return !online && (!selection || RootKind(data) == 2);
    case kNewFunction:
        // Unlike the two commands above, this one needs a selection. The upper bound keeps out the
        // library root and the numbers above it.
        return !online && selection && (RootKind(data) == 3 || RootKind(data) == 4) && data < kLibraryRoot;
    case kDelete:
        if (!selection)
            return false;
        // Comes before the file test, so a structure can be deleted without having a file entry.
        if (above == STRUCTURES)
            return !locked;
        if (data == kProgramsRoot || data == kFbRoot || data == kFcRoot)
            return false;
        if (IsFolder(data))
            return !locked;
        if (!isEntry)
            return false;
        // Monitor tables may go while online, where a subroutine may not: for them only an open
        // compare project stands in the way.
        if (entry.dwType == FILE_TYPE_MONITOR)
            return !theApp.IsCompareProjectOpen();
        if (entry.dwType == FILE_TYPE_CROSSREF || entry.dwType == FILE_TYPE_ELEM_USAGE)
            return false;
        return !locked;
    // Commands whose dialog belongs to another part of the IDE are offered once it is registered.
    case 33169:
        return !online && HasDialog(dialogkey::kEtherCATAddDevices);
    case kScan:
        // One command serves two nodes. The module list needs the extension scan dialog, any other
        // node the EtherCAT one.
        return !online &&
               HasDialog(self == MODULE_LIST ? dialogkey::kScanExtension : dialogkey::kEtherCATScan);
    case kProperties:
        // The root has no file entry, so it is answered before the test for one.
        if (self == ROOT)
            return !locked;
        return isEntry && entry.dwCategory != FILE_CATEGORY_NO_POU && HasDialog(dialogkey::kUnitProperties);
    case kImport:
        return rootSelection && theApp.IsProjectOpen() && !(m_pFrame && m_pFrame->IsOnline(true));
    case kExport:
        return rootSelection && theApp.IsProjectOpen();
    case kNewMonitorTable:
    case kOpenPort:
    case kNewElemMemory:
    case kNewStructure:
    case kNewVarFile:
    case kExportHmi:
        return true;
    case kRename:
        return selection && self != PROGRAMS && self != FB_ROOT && self != FC_ROOT && self != LIBRARY &&
               !locked;
    case kProtect:
        return !locked && isEntry && entry.dwProtect != FILE_PROTECT_LIBRARY &&
               entry.dwCategory != FILE_CATEGORY_NO_POU && HasDialog(dialogkey::kProtectUnit);
    case 33137:
    case 33138:
    case 33139:
        return above == CAMS;
    case kSlaveUp:
        // The data is the slave's index: the first slave, index 0, has nowhere to go up to.
        return !online && above == ETHERCAT && data > 0;
    case kSlaveDown:
        // With three slaves the indexes are 0 to 2, so the last one gives 2 < 2 and the command is
        // off.
        return !online && above == ETHERCAT && data < parent->childCount() - 1;
    case kSlavePaste:
        return !online && above == ETHERCAT && m_nCopiedSlave >= 0;
    case kAddPortChild: {
        // isPort is tested before the child count, so selection isn't dereferenced without a port.
        // A port that already has a child takes no second one.
        if (online || !isPort || selection->childCount() > 0 || !hub)
            return false;
        const tagSysBlockInfo* info = hub->GetSysBlockInfoPtr();
        switch (self) {
        case COM1:
        case COM2:
            return true;
        case COM3:
            // Only the bit of value 2 counts: 2 and 3 pass, 1 does not.
            return (hub->GetSupportCom3() & 2) != 0;
        case COM0:
            return hub->GetCom0Protocol() == 1;
        case ETHERNET:
            return hub->IsOnlySupportSlave() == 0;
        case CAN:
            return info && CanopenMode(*info, hub->GetModCharacter().CanOnMain) == 2;
        default:
            return false;
        }
    }
    case kPortUnhandled:
        return false;
    case kDeletePortChild:
        return !online && inPort;
    case kAxisPaste:
        return !online && (above == MOTION || above == AXIS_GROUPS) && m_nCopiedAxis >= 0;
    case kGroupPaste:
        return !online && (above == MOTION || above == AXIS_GROUPS) && m_nCopiedGroup >= 0;
    case kDeleteCam:
        return hub && hub->IsCamModelSupportNew() != 0 && !locked;
    case kCopyStructure:
        return above == STRUCTURES || above == VAR_FILES;
    case kPaste:
        // One command id pastes both structures and variable tables. The node picks the clipboard
        // format to look for, so a copied structure doesn't enable pasting under VAR_FILES.
        if (online)
            return false;
        if (self == STRUCTURES || above == STRUCTURES)
            return ClipboardHas(CCustomVarData::m_ClipFormatStruct);
        if (self == VAR_FILES || above == VAR_FILES)
            return ClipboardHas(CCustomVarData::m_ClipFormatVarTable);
        return false;
    default:
        // A command without a case stays off. A new menu entry therefore needs a rule here as well
        // as a handler, or it is greyed and RunCommand refuses it.
        return false;
    }
}

bool CWorkSpaceTreeCtrl::IsCommandChecked(int command) const {
    QTreeWidgetItem* selection = Selection();
    if (command < kCamType0 || command > kCamType2 || !selection || CategoryOf(selection->parent()) != CAMS)
        return false;
    const CCamSetting* cam = CamRecord(GetItemData(selection));
    // The ids run in step with the type numbers: 33138 - 33137 = 1, so that entry is ticked for a
    // cam of type 1.
    return cam && cam->wType == command - kCamType0;
}

bool CWorkSpaceTreeCtrl::RunCommand(int command) {
    // Tested again when the command runs, since the state may have changed after the menu was
    // built and greyed.
    if (!IsCommandEnabled(command) || !IsCommandHandled(command))
        return false;
    if (command == kOpen || command == kOpenPort) {
        OpenSelectedItem();
    } else if (const auto found = Handlers().find(command); found != Handlers().end()) {
        // Called through a copy, because a handler that replaces or removes its own registration
        // would otherwise destroy the function while it runs.
        const CommandHandler handler = found->second;
        handler(this);
    } else {
        m_pFrame->RunCommand(command);
    }
    return true;
}

std::unique_ptr<QMenu> CWorkSpaceTreeCtrl::CreateContextMenu(QTreeWidgetItem* item) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!item || !theApp.IsProjectOpen() || !hub)
        return {};
    QTreeWidgetItem* parent = item->parent();
    const int self = CategoryOf(item);
    const int above = CategoryOf(parent);
    const qint32 data = GetItemData(item);
    const bool newCams = hub->IsCamModelSupportNew() != 0;
    const int grand = parent ? CategoryOf(parent->parent()) : -1;
    const bool inRoot2 = data < kNoteBase && RootKind(data) == 2;
    const bool inRoot34 = data < kNoteBase && (RootKind(data) == 3 || RootKind(data) == 4);
    const auto is = [](int category, std::initializer_list<int> set) {
        return std::find(set.begin(), set.end(), category) != set.end();
    };
    const auto isTable = [&] {
        const tagFileProp* entry = data > 0 && data < kProgramsRoot ? EntryOf(data) : nullptr;
        return entry && (entry->dwType == FILE_TYPE_MONITOR || entry->dwType == FILE_TYPE_TRACE ||
                         entry->dwType == FILE_TYPE_ELEM_MEMORY);
    };
    // Distinct from finding no row: a row with 0 means no menu at all, while an item that no row
    // matches still gets a default one.
    constexpr int kNoMenu = 0;
    // The first matching row decides.
    const std::pair<bool, int> choices[] = {
        {self == ROOT, 346},
        {self == ELEM_MEMORY || self == TRACES, 592},
        {self == PROGRAMS || inRoot2, 347},
        {self == FB_ROOT || self == FC_ROOT || inRoot34, 596},
        {is(self, {COM0, COM1, COM2, COM3, CAN, ETHERNET}) ||
             is(above, {COM0, COM1, COM2, COM3, CAN, ETHERNET}),
         483},
        {is(self, {GLOBAL_VARS, GLOBAL_VARS_PLAIN, DATA_BLOCK, CROSS_REF, ELEM_USAGE, FB_VARS, SYS_VARS}),
         349},
        {self == CAMS, newCams ? 521 : 349},
        {self == MONITOR, 375},
        {self == VARIABLES, 597},
        {is(self, {SYS_BLOCK, WIZARDS, COMMUNICATION, HARDWARE}), kNoMenu},
        {grand == ETHERCAT, kNoMenu},
        {is(above, {SYS_BLOCK, WIZARDS, COMMUNICATION}), 349},
        {above == CAMS, 472},
        {self == ETHERCAT || self == MODULE_LIST, 484},
        {above == ETHERCAT, 487},
        {self == MOTION, 488},
        {above == MOTION, 489},
        {self == AXIS_GROUPS, 490},
        {above == AXIS_GROUPS, 491},
        {self == STRUCTURES, 593},
        {above == STRUCTURES || above == VAR_FILES, 594},
        {self == VAR_FILES, 595},
        {self == LIBRARY, 348},
    };
    const auto chosen =
        std::find_if(std::begin(choices), std::end(choices), [](const auto& row) { return row.first; });
    // The fallback looks up the file entry only when no row matched: monitor, trace and element
    // memory tables get 376, the rest 348.
    const int resource = chosen != std::end(choices) ? chosen->second : isTable() ? 376 : 348;
    if (resource == kNoMenu)
        return {};

    std::unique_ptr<QMenu> loaded = LoadMenu(resource);
    if (self == MODULE_LIST) {
        // Open, and scan while the model's module list is of the scanning kind.
        QMenu* popup = loaded->actions().value(0) ? loaded->actions()[0]->menu() : nullptr;
        // Removes from the end until the first two entries of 484, open and scan, are left. The
        // scan entry then goes too unless the support value is 2.
        while (popup && popup->actions().size() > 2)
            popup->removeAction(popup->actions().last());
        if (popup && popup->actions().size() == 2 && hub->GetModListSupport() != 2)
            popup->removeAction(popup->actions().last());
    }
    QMenu* popup = GetTemplatePopupMenu(loaded.get());
    if (!popup)
        return {};
    std::unique_ptr<QMenu> menu(popup);
    // Off its template, still a pop-up: one that lost its window type neither grabs the pointer and keys nor
    // closes when an item is chosen.
    menu->setParent(nullptr, menu->windowFlags());
    // Only after the pop-up has been detached: a Qt parent deletes its children, and the pop-up is
    // now owned by menu.
    loaded.reset();
    // A copy of the list, so the positions below stay those of the table while entries are being
    // removed from the menu.
    QList<QAction*> actions = menu->actions();
    if (above == CAMS) {
        if (newCams) {
            // With new cams, entry 1, the type submenu, goes, leaving open, delete and rename.
            // Otherwise entries 3 and 2 go, leaving open and the type submenu.
            menu->removeAction(actions[1]);
        } else {
            menu->removeAction(actions[3]);
            menu->removeAction(actions[2]);
        }
    } else if (self == LIBRARY) {
        // Drops the first four entries of 348, so the library shows just export and import.
        for (int i = 0; i < 4; ++i)
            menu->removeAction(actions[i]);
    }
    // Calls itself for submenus, such as the cam types, hence a std::function that can be captured
    // by reference.
    const std::function<void(QMenu*)> bind = [&](QMenu* target) {
        for (QAction* action : target->actions()) {
            if (action->menu()) {
                bind(action->menu());
                continue;
            }
            const int command = action->data().toInt();
            // Separators carry no command and need no binding.
            if (command == 0)
                continue;
            action->setObjectName(QString::number(command));
            action->setEnabled(IsCommandEnabled(command) && IsCommandHandled(command));
            // The port menu's Add says what it adds under the port, the selected one or its parent.
            if (command == kAddPortChild) {
                const QString added = PortChildName(self);
                action->setText(platform::FormatText(g_language.GetString(u"3997508"_qs),
                                                     added.isEmpty() ? PortChildName(above) : added));
            }
            if (command >= kCamType0 && command <= kCamType2) {
                action->setCheckable(true);
                action->setChecked(IsCommandChecked(command));
            }
            // Triggering goes through RunCommand, which repeats the tests. With the tree as
            // context object the connection ends when the tree is destroyed.
            connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        }
    };
    bind(menu.get());
    return menu;
}

void CWorkSpaceTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    if (!theApp.IsProjectOpen())
        return;
    // A click first makes the item under it current, because the enabling rules and handlers work
    // on the tree's selection and not on a passed item. From the keyboard, or on empty space, the
    // current item stays.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        if (QTreeWidgetItem* hit = itemAt(event->pos()))
            setCurrentItem(hit);
    }
    QTreeWidgetItem* selection = currentItem();
    std::unique_ptr<QMenu> menu = CreateContextMenu(selection);
    if (!menu)
        return;
    // popup returns at once, so a menu still held by the unique_ptr would be destroyed on leaving
    // this function. The tree becomes its parent, and closing the menu deletes it.
    QMenu* shown = menu.release();
    shown->setParent(this, shown->windowFlags());
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(event->globalPos());
}
