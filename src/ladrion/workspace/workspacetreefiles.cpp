// The project tree's file items: the refresh that keeps them in step with the file table, their lookup,
// pruning and sort order.

#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/projcenter.h"

#include <QHash>

#include <algorithm>

using namespace treeid;

namespace {

// The plain and the protected picture of a unit's category; -1 for a category without one.
int UnitImage(const tagFileProp& entry) {
    // The library test comes first, so a library unit gets its picture whatever its category and
    // never reaches the -1 below. Any other protection than none selects the locked picture of the
    // category.
    if (entry.dwProtect == FILE_PROTECT_LIBRARY)
        return IMG_LIBRARY_UNIT;
    const bool locked = entry.dwProtect != FILE_PROTECT_NONE;
    switch (entry.dwCategory) {
    case FILE_CATEGORY_MAIN:
        return locked ? IMG_LOCKED_MAIN : IMG_MAIN;
    case FILE_CATEGORY_SUB:
        return locked ? IMG_LOCKED_SUB : IMG_SUB;
    case FILE_CATEGORY_INTERRUPT:
        return locked ? IMG_LOCKED_INT : IMG_INT;
    case FILE_CATEGORY_FB:
    case FILE_CATEGORY_FC:
        return locked ? IMG_LOCKED_FUNCTION : IMG_FUNCTION;
    default:
        // With -1, InsertUnitItem adds no item and SyncUnitItem leaves the present picture alone.
        return -1;
    }
}

// The places FindFileItem searches, in its order; deep places descend into roots and folders.
struct SearchPlace {
    CWorkSpaceTreeCtrl::Category category;
    bool deep;
};
// The order matters when two items carry the same value: the earlier place wins, both in the
// direct search and in the index, which walk this same table. A place that is not deep is searched
// among its direct children only.
constexpr SearchPlace kSearchOrder[] = {
    {CWorkSpaceTreeCtrl::ROOT, false},      {CWorkSpaceTreeCtrl::PROGRAMS, true},
    {CWorkSpaceTreeCtrl::FB_ROOT, true},    {CWorkSpaceTreeCtrl::FC_ROOT, true},
    {CWorkSpaceTreeCtrl::MONITOR, false},   {CWorkSpaceTreeCtrl::ELEM_MEMORY, false},
    {CWorkSpaceTreeCtrl::VAR_FILES, false}, {CWorkSpaceTreeCtrl::LIBRARY, true},
    {CWorkSpaceTreeCtrl::TRACES, false}};

} // namespace

// Lives on the stack of RefreshProjectItems or SyncFileItems, with m_pIndex pointing at it
// meanwhile. The entries point into the project's file list, so that list must not change while
// the index is in use. Pruning deletes items without taking them out of the items hash, so items
// must not be looked up once it has begun; it reads only the entries.
struct CWorkSpaceTreeCtrl::RefreshIndex {
    QHash<qint32, const tagFileProp*> entries;
    QHash<qint32, QTreeWidgetItem*> items; // the first item of each value in search order
};

// With an index this is one hash lookup, which yields null for an unknown id; without one it scans
// the file list.
const tagFileProp* CWorkSpaceTreeCtrl::EntryOf(qint32 fileId) const {
    if (m_pIndex)
        return m_pIndex->entries.value(fileId);
    const QList<tagFileProp>* files = theApp.GetProjectFiles();
    if (!files)
        return nullptr;
    for (const tagFileProp& entry : *files) {
        if (qint32(entry.dwFileId) == fileId)
            return &entry;
    }
    return nullptr;
}

// Keeps the first item seen for a value, so the index gives the same answer as a search in
// kSearchOrder. Does nothing when no index is active.
void CWorkSpaceTreeCtrl::IndexItem(QTreeWidgetItem* item) {
    if (m_pIndex && !m_pIndex->items.contains(GetItemData(item)))
        m_pIndex->items.insert(GetItemData(item), item);
}

// Synchronises first and prunes afterwards, both on one index: entries without an item get one,
// then items whose value has no entry go. Does nothing before the root node exists.
void CWorkSpaceTreeCtrl::RefreshProjectItems() {
    CProjCenter* centre = theApp.GetProjCenter();
    if (!centre || !m_categories[ROOT])
        return;
    const QString name = g_fGetFileNameFromPath(centre->GetProjectFilePath());
    // A project file "line" for model "M1" shows as "line(M1)". With no file name the old label
    // stays.
    if (!name.isEmpty())
        m_categories[ROOT]->setText(0, u"%1(%2)"_qs.arg(name, centre->GetModel()));
    RefreshIndex index;
    BuildIndex(index);
    SyncFileItems();
    for (Category container : {PROGRAMS, FB_ROOT, FC_ROOT, MONITOR, ELEM_MEMORY, VAR_FILES, LIBRARY, TRACES})
        PruneFileItems(m_categories[container]);
    // The index is a local variable, so the pointer has to be cleared before returning; EntryOf
    // and FindFileItem would otherwise read a dead object.
    m_pIndex = nullptr;
    // The note request holds for one refresh; SetNoteTarget must be called again for the next.
    m_nNoteTarget = -1;
    m_bNoteRebuild = false;
}

void CWorkSpaceTreeCtrl::SyncFileItems() {
    const QList<tagFileProp>* files = theApp.GetProjectFiles();
    if (!files)
        return;
    // A refresh builds the index once for the synchronisation and the pruning after it.
    RefreshIndex index;
    // Called on its own, this function builds and drops its own index; inside a refresh it must
    // leave the caller's in place, because the pruning still needs it.
    const bool ownIndex = !m_pIndex;
    if (ownIndex)
        BuildIndex(index);
    for (const tagFileProp& entry : *files) {
        const qint32 id = qint32(entry.dwFileId);
        switch (entry.dwType) {
        case FILE_TYPE_IL:
        case FILE_TYPE_LD:
        case FILE_TYPE_SFC:
        case FILE_TYPE_ST:
            // This leaves the switch, not the loop: a removed unit is neither updated nor
            // inserted, and the next entry follows.
            if (entry.bRemoved)
                break;
            if (QTreeWidgetItem* item = FindFileItem(id))
                SyncUnitItem(item, entry);
            else
                InsertUnitItem(entry);
            break;
        case FILE_TYPE_GVT:
            // The node for the global variables depends on the tree's layout: the one belonging to
            // the variables branch if that branch was built, otherwise the plain one.
            if (QTreeWidgetItem* node =
                    m_categories[VARIABLES] ? m_categories[GLOBAL_VARS] : m_categories[GLOBAL_VARS_PLAIN])
                SetItemData(node, id);
            break;
        case FILE_TYPE_DB:
            SetItemData(m_categories[DATA_BLOCK], id);
            break;
        case FILE_TYPE_SYSBLOCK:
            // The pages carry their position, not the file id: the third page gets 2. Their order
            // under the node therefore decides their values.
            for (int i = 0; i < m_categories[SYS_BLOCK]->childCount(); ++i)
                SetItemData(m_categories[SYS_BLOCK]->child(i), i);
            break;
        case FILE_TYPE_MONITOR:
            SyncTableItem(entry, m_categories[MONITOR], IMG_MONITOR_TABLE);
            break;
        case FILE_TYPE_CROSSREF:
            SetItemData(m_categories[CROSS_REF], id);
            break;
        case FILE_TYPE_ELEM_USAGE:
            SetItemData(m_categories[ELEM_USAGE], id);
            break;
        case FILE_TYPE_TRACE:
            SyncTableItem(entry, m_categories[TRACES], IMG_TRACE);
            break;
        case FILE_TYPE_ELEM_MEMORY:
            SyncTableItem(entry, m_categories[ELEM_MEMORY], IMG_WINDOW);
            break;
        case FILE_TYPE_USER_VARS:
            SyncTableItem(entry, m_categories[VAR_FILES], IMG_WINDOW);
            break;
        default:
            break;
        }
    }
    // New and moved items were appended at the end of their parents, so sorting waits until the
    // whole table has been processed.
    SortFileItems();
    if (ownIndex)
        m_pIndex = nullptr;
}

// Fills the entries from the file list, then walks the tree in search order for the items. The
// caller owns the index and must reset m_pIndex before it goes out of scope.
void CWorkSpaceTreeCtrl::BuildIndex(RefreshIndex& index) {
    if (const QList<tagFileProp>* files = theApp.GetProjectFiles()) {
        for (const tagFileProp& entry : *files)
            index.entries.insert(qint32(entry.dwFileId), &entry);
    }
    // Must be set before the walk, since IndexItem stores through this pointer and does nothing
    // while it is null.
    m_pIndex = &index;
    const std::function<void(QTreeWidgetItem*, bool)> walk = [&](QTreeWidgetItem* parent, bool deep) {
        // The null test in the loop condition covers categories this project does not have.
        for (int i = 0; parent && i < parent->childCount(); ++i) {
            IndexItem(parent->child(i));
            if (deep && IsRootOrFolder(GetItemData(parent->child(i))))
                walk(parent->child(i), true);
        }
    };
    for (const SearchPlace& place : kSearchOrder)
        walk(m_categories[place.category], place.deep);
}

// Brings an existing unit item up to date: its text, its picture, its place, and its notes if it
// is the note target. A move replaces the item, so a caller's pointer to it may be dangling
// afterwards.
void CWorkSpaceTreeCtrl::SyncUnitItem(QTreeWidgetItem* item, const tagFileProp& entry) {
    if (item->text(0) != entry.strName)
        item->setText(0, entry.strName);
    const int image = UnitImage(entry);
    if (image >= 0)
        SetItemImage(item, image);
    QTreeWidgetItem* target = UnitParent(entry);
    // A null target means no parent was found; the item then stays where it is.
    if (target && target != item->parent()) {
        delete item;
        CTreeCursor moved = CTreeCursor(target, this).AddTail(entry.strName, image >= 0 ? image : -1, true);
        moved.SetData(qint32(entry.dwFileId));
        item = moved.Item();
        // Overwrites directly instead of calling IndexItem, which would keep the existing key and
        // with it the pointer to the deleted item.
        if (m_pIndex)
            m_pIndex->items.insert(qint32(entry.dwFileId), item);
    }
    if (qint32(entry.dwFileId) != m_nNoteTarget)
        return;
    // A rebuild is needed when the number of notes changes. The update in place below touches only
    // pairs that exist on both sides: with 3 items and 4 notes it refreshes 3 and adds none.
    if (m_bNoteRebuild) {
        DeleteChildItems(item);
        AddNoteItems(item, entry);
        return;
    }
    const int count = std::min(item->childCount(), int(entry.lstCurrentNotes.size()));
    for (int i = 0; i < count; ++i) {
        item->child(i)->setText(0, entry.lstCurrentNotes[i].strText);
        // The value encodes the note's row, so it has to follow when the row shifts: a note moved
        // from row 5 to row 7 changes from kNoteBase + 5 to kNoteBase + 7.
        SetItemData(item->child(i), kNoteBase + entry.lstCurrentNotes[i].nRow);
    }
}

// Library protection overrides the stored folder. Otherwise folder id 0 stands for the root of the
// unit's category, and any other id is looked up below the root its RootKind selects. Returns null
// when that root or folder has no item.
QTreeWidgetItem* CWorkSpaceTreeCtrl::UnitParent(const tagFileProp& entry) const {
    qint32 parentId = qint32(entry.dwFolderId);
    if (entry.dwProtect == FILE_PROTECT_LIBRARY)
        parentId = kLibraryRoot;
    else if (parentId == 0)
        parentId = entry.dwCategory == FILE_CATEGORY_FB   ? kFbRoot
                   : entry.dwCategory == FILE_CATEGORY_FC ? kFcRoot
                                                          : kProgramsRoot;
    if (parentId == kLibraryRoot)
        return m_categories[LIBRARY];
    const Category root = RootKind(parentId) == 3 ? FB_ROOT : RootKind(parentId) == 4 ? FC_ROOT : PROGRAMS;
    QTreeWidgetItem* rootItem = m_categories[root];
    // The choice above falls back to PROGRAMS for every kind but 3 and 4, so kinds outside 2 to 4
    // have to be rejected here.
    if (!rootItem || RootKind(parentId) < 2 || RootKind(parentId) > 4)
        return nullptr;
    if (GetItemData(rootItem) == parentId)
        return rootItem;
    if (m_pIndex) {
        QTreeWidgetItem* folder = m_pIndex->items.value(parentId);
        // The index covers all search places, so a hit counts only if it lies below the chosen
        // root, as the search without an index ensures by starting there.
        return folder && IsInSubtree(folder, rootItem) ? folder : nullptr;
    }
    return FindFileItemUnder(rootItem, parentId, true);
}

// Appends the notes in list order; the update in place in SyncUnitItem relies on child i belonging
// to note i.
void CWorkSpaceTreeCtrl::AddNoteItems(QTreeWidgetItem* item, const tagFileProp& entry) {
    for (const tagFileNote& note : entry.lstCurrentNotes)
        CTreeCursor(item, this).AddTail(note.strText, IMG_NOTE, true).SetData(kNoteBase + note.nRow);
}

// Adds nothing when the unit has no picture or no parent item.
void CWorkSpaceTreeCtrl::InsertUnitItem(const tagFileProp& entry) {
    const int image = UnitImage(entry);
    if (image < 0)
        return;
    const bool function = entry.dwCategory == FILE_CATEGORY_FB || entry.dwCategory == FILE_CATEGORY_FC;
    // FB_ROOT stands for both kinds here: without it, FC units are left out as well.
    if (function && !m_categories[FB_ROOT])
        return;
    QTreeWidgetItem* parent = UnitParent(entry);
    if (!parent)
        return;
    CTreeCursor added = CTreeCursor(parent, this).AddTail(entry.strName, image, true);
    added.SetData(qint32(entry.dwFileId));
    // Registers the new item so that later lookups in the same refresh find it; without an index
    // this has no effect.
    IndexItem(added.Item());
    // Locked and library units get no note items here.
    if (entry.dwProtect == FILE_PROTECT_NONE)
        AddNoteItems(added.Item(), entry);
}

// Updates the text of the entry's item under the category, or appends a new item if there is none.
void CWorkSpaceTreeCtrl::SyncTableItem(const tagFileProp& entry, QTreeWidgetItem* category, int image) {
    if (!category)
        return;
    QTreeWidgetItem* item = m_pIndex ? m_pIndex->items.value(qint32(entry.dwFileId))
                                     : FindFileItemUnder(category, qint32(entry.dwFileId), false);
    // An indexed item may belong to another category, so only one directly under this category is
    // accepted.
    if (item && item->parent() == category) {
        if (item->text(0) != entry.strName)
            item->setText(0, entry.strName);
        return;
    }
    CTreeCursor added = CTreeCursor(category, this).AddTail(entry.strName, image, true);
    added.SetData(qint32(entry.dwFileId));
    if (!item)
        IndexItem(added.Item());
}

// Compares each child before descending into it, the same order in which BuildIndex registers
// items. Units are not entered, so their notes are not found here.
QTreeWidgetItem* CWorkSpaceTreeCtrl::FindFileItemUnder(QTreeWidgetItem* parent, qint32 data,
                                                       bool deep) const {
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        if (GetItemData(child) == data)
            return child;
        if (deep && IsRootOrFolder(GetItemData(child)))
            if (QTreeWidgetItem* found = FindFileItemUnder(child, data, true))
                return found;
    }
    return nullptr;
}

QTreeWidgetItem* CWorkSpaceTreeCtrl::FindFileItem(qint32 data) const {
    // While an index is active its answer is final: null means not in the tree, and no search
    // follows.
    if (m_pIndex)
        return m_pIndex->items.value(data);
    for (const SearchPlace& place : kSearchOrder) {
        if (QTreeWidgetItem* found = FindFileItemUnder(m_categories[place.category], data, place.deep))
            return found;
    }
    return nullptr;
}

// Goes through folders recursively but never deletes a folder, even one left empty. Any other
// child goes when its value is not the id of an entry.
void CWorkSpaceTreeCtrl::PruneFileItems(QTreeWidgetItem* container) {
    if (!container)
        return;
    // Runs backwards because deleting a child shifts those after it: removing child 2 of 5 moves 3
    // and 4, which have already been visited.
    for (int i = container->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = container->child(i);
        const qint32 data = GetItemData(child);
        if (IsRootOrFolder(data))
            PruneFileItems(child);
        else if (!EntryOf(data))
            delete child;
    }
}

void CWorkSpaceTreeCtrl::SortFileItems() {
    for (Category root : {PROGRAMS, FB_ROOT, FC_ROOT, LIBRARY}) {
        if (m_categories[root])
            SortFolder(m_categories[root], true);
    }
    if (m_categories[VAR_FILES]) {
        SortAlphabetically(m_categories[VAR_FILES]);
        m_categories[VAR_FILES]->setExpanded(true);
    }
    for (Category category : {MONITOR, ELEM_MEMORY, TRACES}) {
        if (m_categories[category])
            SortAlphabetically(m_categories[category]);
    }
}

// Sorts the children, then the folders below them. File names and categories come from the
// entries, folder names from the data centre, not from the item texts.
void CWorkSpaceTreeCtrl::SortFolder(QTreeWidgetItem* item, bool expand) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    const auto folderName = [hub](qint32 id, QString& name) {
        const tagTreeFolder* folder = hub ? hub->GetFolder(quint32(id)) : nullptr;
        if (folder)
            name = folder->strName;
        return folder != nullptr;
    };
    // A folder sorts after a file; folders by name, files by category then name, ignoring case.
    SortChildren(item, [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const qint32 da = GetItemData(a);
        const qint32 db = GetItemData(b);
        const bool fa = da > kProgramsRoot;
        const bool fb = db > kProgramsRoot;
        if (fa != fb)
            return fb;
        if (fa) {
            QString na;
            QString nb;
            if (!folderName(da, na) || !folderName(db, nb))
                return false;
            return na.compare(nb, Qt::CaseInsensitive) < 0;
        }
        // During a refresh these are hash lookups; outside one, each comparison scans the file
        // list.
        const tagFileProp* ea = EntryOf(da);
        const tagFileProp* eb = EntryOf(db);
        if (!ea || !eb)
            return false;
        if (ea->dwCategory != eb->dwCategory)
            return ea->dwCategory < eb->dwCategory;
        return ea->strName.compare(eb->strName, Qt::CaseInsensitive) < 0;
    });
    // Only the top item is opened. The recursion below passes false, which leaves a subfolder open
    // or closed as it was.
    if (expand)
        item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i) {
        if (GetItemData(item->child(i)) > 0x1FFFF)
            SortFolder(item->child(i), false);
    }
}

// Compares the displayed texts, so they must be up to date before this is called.
void CWorkSpaceTreeCtrl::SortAlphabetically(QTreeWidgetItem* item) {
    SortChildren(item, [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
    });
}

// Reorders direct children only. The predicate has to be a strict "less": equal neighbours such as
// "Pump" and "pump" then count as sorted and keep their order.
void CWorkSpaceTreeCtrl::SortChildren(QTreeWidgetItem* item,
                                      const std::function<bool(QTreeWidgetItem*, QTreeWidgetItem*)>& less) {
    QList<QTreeWidgetItem*> current;
    current.reserve(item->childCount());
    for (int i = 0; i < item->childCount(); ++i)
        current.append(item->child(i));
    if (std::is_sorted(current.begin(), current.end(), less))
        return; // most refreshes change no order: the items stay where they are
    // Taking the children forgets which of them were open.
    QList<QTreeWidgetItem*> open;
    const std::function<void(QTreeWidgetItem*)> collect = [&](QTreeWidgetItem* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            if (node->child(i)->isExpanded())
                open.append(node->child(i));
            collect(node->child(i));
        }
    };
    // Has to run before the children are taken, and covers all levels, since expanded
    // grandchildren lose their state too.
    collect(item);
    // Ownership passes to this list until addChildren hands the same items back, so pointers to
    // them, including those in the index, stay valid.
    QList<QTreeWidgetItem*> children = item->takeChildren();
    std::stable_sort(children.begin(), children.end(), less);
    item->addChildren(children);
    // Expansion is state of the tree widget, so it can be restored only once the items are back in
    // it.
    for (QTreeWidgetItem* node : open)
        node->setExpanded(true);
}
