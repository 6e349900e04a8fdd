// Deleting units, tables, folders and structures from the project tree (the Delete command and key).

#include "ladrion/workspace/treecommands.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/varstructdata.h"
#include "platform/messagebox.h"

using namespace treeid;
using namespace treecmd;

namespace {

using Tree = CWorkSpaceTreeCtrl;

bool ConfirmDelete() {
    return platform::MessageBoxByKey(u"210173"_qs, platform::MB_OKCANCEL) == platform::IDOK;
}

// Closes the unit's window, then removes its entry with its data file and its cross-reference rows.
void RemoveUnit(std::uint32_t fileId) {
    // Does nothing for an id the project does not know, so callers need not test it first.
    CProjCenter* centre = theApp.GetProjCenter();
    tagFileProp entry;
    if (!centre || !centre->GetFileProp(fileId, entry))
        return;
    if (CDataManageCenter* hub = theApp.GetDataCenter(); hub && hub->GetCrossRefData()) {
        QString name = entry.strPath;
        name = name.mid(qMax(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/')) + 1);
        hub->GetCrossRefData()->DelFromCrossRefTbl(name);
    }
    DeleteProjectFile(fileId);
}

// Deletes the units and folders below the folder's item, then the folder; true when a unit went.
bool DeleteFolderItem(QTreeWidgetItem* folder) {
    bool unitDeleted = false;
    // Takes the first child until none is left; each pass must delete that child, or the loop
    // would not end.
    while (folder->childCount() > 0) {
        QTreeWidgetItem* child = folder->child(0);
        const qint32 data = Tree::GetItemData(child);
        if (IsRootOrFolder(data)) {
            // The recursive call stands first so that it runs even when a unit has already been
            // deleted; with the operands swapped, the short circuit would skip it and the child
            // would stay.
            unitDeleted = DeleteFolderItem(child) || unitDeleted;
            continue;
        }
        tagFileProp entry;
        // The main program never goes with a folder: it moves to the programs root.
        if (theApp.GetFileProp(std::uint32_t(data), entry) && entry.dwCategory == FILE_CATEGORY_MAIN) {
            theApp.GetProjCenter()->SetFileFolder(entry.dwFileId, kProgramsRoot);
        } else if (data >= 0 && data < kNoteBase) {
            RemoveUnit(std::uint32_t(data));
            unitDeleted = true;
        }
        // Removes the tree item alone; for the main program the file itself lives on under the
        // programs root.
        delete child;
    }
    // The folder id is read from the item, so the record has to go before the item is deleted.
    // Callers must not use the item afterwards.
    theApp.GetDataCenter()->DeleteFolder(quint32(Tree::GetItemData(folder)));
    delete folder;
    return unitDeleted;
}

// The structure is found by the item's label, so the item is deleted after the data. Saving and
// the recompile mark follow once both are gone.
void DeleteStructure(Tree* tree, QTreeWidgetItem* item) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub->GetStructData() || !ConfirmDelete())
        return;
    hub->GetStructData()->DeleteStruct(item->text(0));
    delete item;
    hub->SaveStructData();
    theApp.SetVarsChanged();
    tree->GetMainFrame()->SetNeedsRecompile();
}

void DeleteFolder(Tree* tree, QTreeWidgetItem* item) {
    if (!ConfirmDelete())
        return;
    // Worked out before the deletion, because DeleteFolderItem deletes the item this reads from.
    const bool fbOrFc = RootKind(Tree::GetItemData(item)) != RootKind(kProgramsRoot);
    if (DeleteFolderItem(item)) {
        if (fbOrFc)
            theApp.SetFbListChanged();
        else
            theApp.SetVarsChanged();
    }
    theApp.SetProjectModified();
    tree->RefreshProjectItems();
}

void DeleteFile(Tree* tree, QTreeWidgetItem* item) {
    tagFileProp entry;
    if (!theApp.GetFileProp(std::uint32_t(Tree::GetItemData(item)), entry))
        return;
    // Only these categories and table types can be deleted. The main program is in neither group,
    // so the function returns before asking for confirmation.
    const bool unit = entry.dwCategory == FILE_CATEGORY_SUB || entry.dwCategory == FILE_CATEGORY_INTERRUPT ||
                      entry.dwCategory == FILE_CATEGORY_FB || entry.dwCategory == FILE_CATEGORY_FC;
    const bool table = entry.dwCategory == FILE_CATEGORY_NO_POU &&
                       (entry.dwType == FILE_TYPE_MONITOR || entry.dwType == FILE_TYPE_TRACE ||
                        entry.dwType == FILE_TYPE_ELEM_MEMORY || entry.dwType == FILE_TYPE_USER_VARS);
    if ((!unit && !table) || !ConfirmDelete())
        return;
    // The entry is a local copy, so its category can still be read below after the file is gone.
    RemoveUnit(entry.dwFileId);
    tree->RefreshProjectItems();
    if (entry.dwCategory == FILE_CATEGORY_FB || entry.dwCategory == FILE_CATEGORY_FC)
        theApp.SetFbListChanged();
    else if (entry.dwCategory == FILE_CATEGORY_SUB)
        theApp.SetVarsChanged();
}

// Top-level nodes have no parent and cannot be deleted, nor can anything while the frame is busy
// or a compare project is open.
void DeleteSelection(Tree* tree) {
    QTreeWidgetItem* item = tree->Selection();
    if (!item || !item->parent() || !theApp.GetDataCenter() || tree->GetMainFrame()->IsBusy() ||
        theApp.IsCompareProjectOpen())
        return;
    const int above = tree->CategoryOf(item->parent());
    const qint32 data = Tree::GetItemData(item);
    // The order matters: structures are told by their parent and handled by label, folders by
    // their own data, and what remains is treated as a file if its parent is one that holds files.
    if (above == Tree::STRUCTURES) {
        DeleteStructure(tree, item);
    } else if (IsFolder(data)) {
        DeleteFolder(tree, item);
    } else if (IsRootOrFolder(Tree::GetItemData(item->parent())) || above == Tree::LIBRARY ||
               above == Tree::MONITOR || above == Tree::ELEM_MEMORY || above == Tree::TRACES ||
               above == Tree::VAR_FILES) {
        DeleteFile(tree, item);
    }
}

} // namespace

void RegisterDeleteCommands() {
    Tree::SetCommandHandler(kDelete, DeleteSelection);
}
