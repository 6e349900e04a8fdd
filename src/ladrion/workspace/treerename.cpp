// Renaming items of the project tree in place: folders, structures, program units and table files.
// The label editor is the tree's own; its text reaches EndRename once the editor has closed, so a rename
// that must be corrected can open it again.

#include "ladrion/workspace/treecommands.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/varstructdata.h"
#include "platform/messagebox.h"
#include "platform/widgets/document.h"

#include <QFile>
#include <QTimer>

using namespace treeid;
using namespace treecmd;

namespace {

using Tree = CWorkSpaceTreeCtrl;

// The longest label the editor takes.
constexpr int kLabelLimit = 128;

// Having no path on either side, or the same path twice, counts as success, so an entry without a
// data file can still be renamed. QFile::rename does not overwrite an existing target; a failure
// shows the system's error text, cut to 1024 characters, and leaves the caller to stop.
bool MoveDataFile(const QString& from, const QString& to) {
    if (from.isEmpty() || to.isEmpty() || from == to)
        return true;
    QFile file(from);
    if (file.rename(to))
        return true;
    platform::MessageBoxByKey(u"210629"_qs, platform::MB_OK, file.errorString().left(1024));
    return false;
}

} // namespace

int CWorkSpaceTreeCtrl::LabelEditLimit() {
    return kLabelLimit;
}

// Items are not editable by default, so the flag is set for this one edit and closeEditor takes it
// away again. Changing flags emits itemChanged, and the blocker keeps OnItemChanged from taking
// that for a check box change.
void CWorkSpaceTreeCtrl::StartRename(QTreeWidgetItem* item) {
    if (!item)
        return;
    // EndRename runs after the editor has gone and reads the old label from here, both to find the
    // prefix and to detect an unchanged name.
    m_strLabelBefore = item->text(0);
    m_pRenameItem = item;
    QSignalBlocker quiet(this);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    setCurrentItem(item);
    editItem(item, 0);
}

bool CWorkSpaceTreeCtrl::HasNamePrefix(const QTreeWidgetItem* item) const {
    const int above = item ? CategoryOf(item->parent()) : -1;
    return above == MOTION || above == STRUCTURES || above == VAR_FILES || above == CAMS;
}

// For a prefixed item only the part after the first "_" is offered: "VAR_a_b" gives "a_b", and a
// label without "_" gives an empty text. The item must not be null.
QString CWorkSpaceTreeCtrl::RenameEditText(const QTreeWidgetItem* item) const {
    const QString label = item->text(0);
    if (!HasNamePrefix(item))
        return label;
    const qsizetype bar = label.indexOf(u'_');
    return bar < 0 ? QString() : label.mid(bar + 1);
}

// The flag is cleared before EndRename sees the text, because the delegate posts that call to the
// event loop.
void CWorkSpaceTreeCtrl::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    CTreeCtrlEx::closeEditor(editor, hint);
    if (m_pRenameItem) {
        QSignalBlocker quiet(this);
        m_pRenameItem->setFlags(m_pRenameItem->flags() & ~Qt::ItemIsEditable);
    }
    m_pRenameItem = nullptr;
}

// The restart waits for the event loop, and the persistent index turns invalid if the item is
// deleted meanwhile, so nothing happens then. StartRename reads the old label from the item again,
// so callers must not have changed its text.
void CWorkSpaceTreeCtrl::RestartRename(QTreeWidgetItem* item) {
    const QPersistentModelIndex index(indexFromItem(item));
    QTimer::singleShot(0, this, [this, index] {
        if (QTreeWidgetItem* again = itemFromIndex(index))
            StartRename(again);
    });
}

void CWorkSpaceTreeCtrl::EndRename(QTreeWidgetItem* item, const QString& typed) {
    CProjCenter* centre = theApp.GetProjCenter();
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!item || !centre || !hub)
        return;
    const QString before = m_strLabelBefore;
    // An empty text passes this check because the branches below treat it differently: folders and
    // structures fall back to the old label, axes and cams get the bare prefix, and files are
    // refused.
    if (!typed.isEmpty() && !g_fIsValidName(typed)) {
        platform::MessageBoxByKey(u"210240"_qs, platform::MB_OK);
        RestartRename(item);
        return;
    }
    const qint32 data = GetItemData(item);
    const int above = CategoryOf(item->parent());
    if (IsFolder(data)) {
        const QString label = typed.isEmpty() ? before : typed;
        item->setText(0, label);
        if (tagTreeFolder* folder = hub->GetFolder(quint32(data)))
            folder->strName = label;
        theApp.SetProjectModified();
        RefreshProjectItems();
        return;
    }
    // Axes, cams and structures keep the label's part up to the first "_".
    const QString prefix = before.left(before.indexOf(u'_') < 0 ? before.size() : before.indexOf(u'_'));
    const QString prefixed = typed.isEmpty() ? prefix : prefix + u'_' + typed;
    if (above == CAMS || above == MOTION) {
        RenameMotionItem(item, prefixed, typed);
        return;
    }
    if (above == STRUCTURES) {
        const QString& name = prefixed;
        // A name that differs only in letter case counts as unchanged and the old label stays.
        if (typed.isEmpty() || name.compare(before, Qt::CaseInsensitive) == 0) {
            item->setText(0, before);
            return;
        }
        // The data must accept the new name before the label changes, since a refused rename
        // starts again from the label still shown.
        if (!hub->GetStructData() || !hub->GetStructData()->RenameStruct(before, name, 1)) {
            platform::MessageBoxByKey(u"211038"_qs, platform::MB_OK);
            RestartRename(item);
            return;
        }
        hub->SaveStructData();
        RenameStructType(before, name);
        m_pFrame->SetNeedsRecompile();
        item->setText(0, name);
        SortAlphabetically(item->parent());
        return;
    }
    if (typed.isEmpty()) {
        platform::MessageBoxByKey(u"210630"_qs, platform::MB_OK);
        RestartRename(item);
        return;
    }
    // The editor left out the prefix of a variable table, so it is put back here: "abc" becomes
    // "VAR_abc".
    const QString name = above == VAR_FILES ? u"VAR_"_qs + typed : typed;
    tagFileProp entry;
    // Items without a file record, such as those carrying -1, only change their label.
    if (name == before || data < 0 || !centre->GetFileProp(std::uint32_t(data), entry)) {
        item->setText(0, name);
        return;
    }
    // A unit's name is its call name too.
    const bool unit = entry.dwCategory != FILE_CATEGORY_NO_POU;
    if (unit && !g_fIsValidSBRName(name)) {
        platform::MessageBoxByKey(u"210240"_qs, platform::MB_OK);
        RestartRename(item);
        return;
    }
    // The untouched copy tells CommitEntryRename where the file lies now and what to restore if
    // saving fails.
    const tagFileProp old = entry;
    entry.strName = name;
    const QString newPath = centre->GetFileDataPath(entry);
    if (!newPath.isEmpty() && newPath != old.strPath && QFile::exists(newPath)) {
        platform::MessageBoxByKey(u"210631"_qs, platform::MB_OK);
        RestartRename(item);
        return;
    }
    if (!CommitEntryRename(old, entry))
        return;
    // The item is looked up again by file id, because the commit has refreshed the project items
    // since the pointer was passed in.
    if (QTreeWidgetItem* renamed = FindFileItem(qint32(entry.dwFileId)))
        renamed->setText(0, name);
}

// Expects the new name already in entry and an open project centre. The file moves first, then the
// record changes, then the project is saved, so a failed move leaves the stored record untouched.
bool CWorkSpaceTreeCtrl::CommitEntryRename(const tagFileProp& old, tagFileProp& entry) {
    CProjCenter* centre = theApp.GetProjCenter();
    const QString newPath = centre->GetFileDataPath(entry);
    if (!MoveDataFile(old.strPath, newPath))
        return false;
    entry.strPath = newPath;
    centre->SetFileProp(entry.dwFileId, entry, true);
    centre->RefreshFilePath(entry.dwFileId);
    // The project file never names a data file that is not there: a failed save takes the rename back.
    if (!centre->GetProjectFilePath().isEmpty() && !theApp.SaveProjectFile()) {
        if (newPath != old.strPath)
            QFile::rename(newPath, old.strPath);
        centre->SetFileProp(old.dwFileId, old, true);
        platform::MessageBoxByKey(u"219002"_qs, platform::MB_OK, centre->GetProjectFilePath());
        return false;
    }
    // An open window of the unit follows its new path and name.
    if (m_pFrame)
        m_pFrame->SetFileTitle(int(entry.dwFileId), centre->GetFileDataPathById(entry.dwFileId));
    RefreshProjectItems();
    return true;
}

void RegisterRenameCommands() {
    // With nothing selected, StartRename gets a null item and returns.
    Tree::SetCommandHandler(kRename, [](Tree* tree) { tree->StartRename(tree->Selection()); });
}
