// Adding program units, folders and table files from the project tree.

#include "ladrion/workspace/treecommands.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "platform/messagebox.h"

#include <QGuiApplication>

#include <optional>

using namespace treeid;
using namespace treecmd;

namespace {

using Tree = CWorkSpaceTreeCtrl;

// Most element monitor tables and variable files a project holds.
constexpr int kMonitorTableLimit = 20;
// Reaching the limit is enough to refuse: with 256 variable files present, NewVarFile shows its
// message and creates nothing.
constexpr int kVarFileLimit = 256;
constexpr int kStructLimit = 65535;

// The values do double duty: they index the title table in AskName, and NewProgramUnit casts a
// file category straight to them. The SUB, INTERRUPT, FB and FC category constants therefore have
// to keep the same numbers as the entries here.
enum AskMode { ASK_SUB = 1, ASK_INTERRUPT = 2, ASK_FOLDER = 3, ASK_FB = 4, ASK_FC = 5 };

// The type keeps its default when the plain name prompt is used, since that prompt asks for no
// language.
struct NewUnit {
    QString name;
    std::uint32_t type = CTamberlinApp::kDefaultEditorType;
};

// What the person typed: through the new-unit dialog when one is registered (it also picks the unit's
// language), else through the name prompt.
std::optional<NewUnit> AskName(AskMode mode, const QString& proposal) {
    if (HasDialog(dialogkey::kNewUnit)) {
        DialogArgs args;
        args.mode = mode;
        // The same map carries the proposal in and the answers out; a dialog that sets no type
        // leaves the default editor type in force.
        args.results = {{u"name"_qs, proposal}};
        if (OpenRegisteredDialog(dialogkey::kNewUnit, args) != platform::IDOK)
            return std::nullopt;
        return NewUnit{args.results.value(u"name"_qs).toString(),
                       args.results.value(u"type"_qs, CTamberlinApp::kDefaultEditorType).toUInt()};
    }
    // Indexed by AskMode, which starts at 1, so the first entry is a filler. ASK_FB (4) and ASK_FC
    // (5) share one title; a new mode needs its entry here.
    static const char* const kTitles[] = {"", "200192", "200193", "200266", "200200", "200200"};
    QString title = platform::LookupText(QString::fromLatin1(kTitles[mode]));
    // The '&' is taken out so that a menu-style mnemonic mark does not show in the prompt's title.
    const std::optional<QString> typed = platform::PromptName(title.remove(u'&'), {}, proposal, 128);
    if (!typed)
        return std::nullopt;
    return NewUnit{*typed};
}

// The name of a new unit or folder; nothing when the person cancelled or gave a name the project cannot
// take (the reason was shown).
std::optional<NewUnit> AskNewUnit(AskMode mode, const QString& proposal) {
    std::optional<NewUnit> unit = AskName(mode, proposal);
    if (!unit)
        return std::nullopt;
    // Checks run on the trimmed name: " Pump " is tested as "Pump", and a name of blanks counts as
    // empty.
    const QString name = unit->name.trimmed();
    if (name.isEmpty()) {
        platform::MessageBoxByKey(u"210630"_qs, platform::MB_OK);
        return std::nullopt;
    }
    // A unit's name becomes its file's name and its call name.
    if (!g_fIsValidName(name) || (mode != ASK_FOLDER && !g_fIsValidSBRName(name))) {
        platform::MessageBoxByKey(u"210240"_qs, platform::MB_OK);
        return std::nullopt;
    }
    // Folders skip this test as they skip the call-name rule above; for a unit, any answer but 0
    // refuses the name.
    if (mode != ASK_FOLDER && theApp.GetProjCenter()->CheckFileName(name) != 0) {
        platform::MessageBoxByKey(u"210631"_qs, platform::MB_OK);
        return std::nullopt;
    }
    // Hands back the trimmed form, so the name the callers store is the one that passed the
    // checks.
    unit->name = name;
    return unit;
}

// Works out the category from the command and the selected node, checks the room left, asks for a
// name and only then creates the file, so a refusal or a cancel leaves the project as it was.
void NewProgramUnit(Tree* tree, int command) {
    QTreeWidgetItem* selection = tree->Selection();
    if (!selection || !theApp.IsProjectOpen())
        return;
    // The selected item's data is used twice: as the folder the new unit goes into, and to tell
    // the FC tree from the FB tree, which share the kNewFunction command.
    const qint32 folder = Tree::GetItemData(selection);
    std::uint32_t category = FILE_CATEGORY_SUB;
    if (command == kNewInterrupt)
        category = FILE_CATEGORY_INTERRUPT;
    else if (command == kNewFunction)
        category = RootKind(folder) == RootKind(kFcRoot) ? FILE_CATEGORY_FC : FILE_CATEGORY_FB;
    // Both numbers are filled in for the category. The test comes before the name is asked for, so
    // nobody types a name that cannot be used; with a limit of 64, the 64th unit is still accepted
    // and the 65th refused.
    int count = 0;
    int limit = 0;
    theApp.CountProgramUnits(count, limit, category);
    if (count >= limit) {
        const char* key = category == FILE_CATEGORY_SUB         ? "210267"
                          : category == FILE_CATEGORY_INTERRUPT ? "210268"
                                                                : "211052";
        platform::MessageBoxByKey(QString::fromLatin1(key), platform::MB_OK, limit);
        return;
    }
    const std::optional<NewUnit> unit = AskNewUnit(AskMode(category), {});
    if (!unit)
        return;
    theApp.NewProgramFile(category, unit->type, true, std::uint32_t(folder), unit->name);
    tree->RefreshProjectItems();
    if (category == FILE_CATEGORY_FB || category == FILE_CATEGORY_FC)
        theApp.SetFbListChanged();
    // The item taken before the refresh is used again here, so this relies on RefreshProjectItems
    // keeping the selected item alive.
    selection->setExpanded(true);
}

// Unlike the unit commands, this inserts the tree item itself instead of refreshing the whole
// tree, so the item's icon and data have to be set here.
void NewFolder(Tree* tree) {
    QTreeWidgetItem* selection = tree->Selection();
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!selection || !hub)
        return;
    const quint32 parent = quint32(Tree::GetItemData(selection));
    const std::optional<NewUnit> name = AskNewUnit(ASK_FOLDER, hub->GetNextFolderName(parent));
    if (!name)
        return;
    // A null answer means the folder was not added; the tree has not been touched yet, so the
    // message is all that is needed.
    const tagTreeFolder* folder = hub->AddFolder(parent, name->name);
    if (!folder) {
        platform::MessageBoxByKey(u"210858"_qs, platform::MB_OK);
        return;
    }
    CTreeCursor added = CTreeCursor(selection, tree).AddTail(folder->strName, IMG_FOLDER, true);
    // The folder id has to be the item's data, because adding a unit or a subfolder below this
    // item later reads its parent from there.
    added.SetData(qint32(folder->dwFolderId));
    selection->setExpanded(true);
    tree->setCurrentItem(added.Item());
    theApp.SetProjectModified();
    tree->SortFolder(selection, false);
}

// Asks for no name and passes an empty one, with 0 as the folder; the limit is tested first, so
// the twentieth table is the last one accepted.
void NewMonitorTable(Tree* tree) {
    if (theApp.CountFilesOfType(FILE_TYPE_MONITOR) >= kMonitorTableLimit) {
        platform::MessageBoxByKey(u"210368"_qs, platform::MB_OK, kMonitorTableLimit);
        return;
    }
    theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_MONITOR, true, 0, {});
    tree->RefreshProjectItems();
}

// An element memory image or a trace: added to the tree, not opened.
void NewElemMemoryOrTrace(Tree* tree) {
    // The category node itself must be selected, as it decides the type; with one of its children
    // selected the command does nothing.
    QTreeWidgetItem* selection = tree->Selection();
    std::uint32_t type = 0;
    if (selection && selection == tree->GetCategoryItem(Tree::ELEM_MEMORY))
        type = FILE_TYPE_ELEM_MEMORY;
    else if (selection && selection == tree->GetCategoryItem(Tree::TRACES))
        type = FILE_TYPE_TRACE;
    else
        return;
    // Set after the last early return, so that each override is matched by the restore at the end.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    theApp.NewProgramFile(FILE_CATEGORY_NO_POU, type, false, 0, {});
    tree->RefreshProjectItems();
    selection->setExpanded(true);
    QGuiApplication::restoreOverrideCursor();
}

void NewVarFile(Tree* tree) {
    if (theApp.CountFilesOfType(FILE_TYPE_USER_VARS) >= kVarFileLimit) {
        platform::MessageBoxByKey(u"211052"_qs, platform::MB_OK, kVarFileLimit);
        return;
    }
    // The file is created without being opened; the tree is refreshed and the new item selected
    // first, and the window is opened as the last step.
    const std::uint32_t fileId =
        theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_USER_VARS, false, 0, {});
    tree->RefreshProjectItems();
    if (QTreeWidgetItem* item = tree->FindFileItem(qint32(fileId))) {
        tree->setCurrentItem(item);
        item->parent()->setExpanded(true);
    }
    theApp.OpenProjectFile(fileId, CTamberlinApp::kByFileType);
}

// A new user structure with one member, selected in the opened structures node.
void NewStructure(Tree* tree) {
    // A project without a data centre or structure data ends here, as does a tree without a
    // structures node.
    CDataManageCenter* hub = theApp.GetDataCenter();
    CVarStructData* structs = hub ? hub->GetStructData() : nullptr;
    QTreeWidgetItem* node = tree->GetCategoryItem(Tree::STRUCTURES);
    if (!structs || !node || structs->GetCount() > kStructLimit)
        return;
    CVarItem* added = structs->AddStruct();
    if (!added)
        return;
    added->m_bNew = 1;
    // The name is copied because it is the key to finding the new item: the rebuild makes the
    // node's items anew, and they are matched by label.
    const QString name = added->m_strName;
    tree->RebuildStructureItems();
    node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i) {
        if (node->child(i)->text(0) == name)
            tree->setCurrentItem(node->child(i));
    }
    hub->SaveStructData();
    theApp.SetVarsChanged();
    tree->GetMainFrame()->SetNeedsRecompile();
}

} // namespace

void RegisterAddCommands() {
    // The three commands share one function. The lambda captures the command by value, since the
    // loop variable is gone by the time the handler runs.
    for (int command : {kNewSubroutine, kNewInterrupt, kNewFunction})
        Tree::SetCommandHandler(command, [command](Tree* tree) { NewProgramUnit(tree, command); });
    Tree::SetCommandHandler(kNewFolder, NewFolder);
    Tree::SetCommandHandler(kNewMonitorTable, NewMonitorTable);
    Tree::SetCommandHandler(kNewElemMemory, NewElemMemoryOrTrace);
    Tree::SetCommandHandler(kNewVarFile, NewVarFile);
    Tree::SetCommandHandler(kNewStructure, NewStructure);
}

// Calls the registration function of each command group; a new group has to be added here for its
// commands to reach the tree.
void RegisterTreeCommands() {
    RegisterAddCommands();
    RegisterDeleteCommands();
    RegisterRenameCommands();
    RegisterPortCommands();
    RegisterMotionCommands();
    RegisterUnitCommands();
    RegisterClipboardCommands();
}
