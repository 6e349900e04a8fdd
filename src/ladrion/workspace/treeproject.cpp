// The unit and project commands of the project tree: unit properties (with call renaming), protection,
// the project's open password, import and export of units, and the variables for an HMI.

#include "ladrion/workspace/treecommands.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/hmiexport.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varstructdata.h"
#include "platform/messagebox.h"

using namespace treeid;
using namespace treecmd;

namespace {

using Tree = CWorkSpaceTreeCtrl;

// The part of a data path after its last separator.
QString FileNameOf(const QString& path) {
    return path.mid(qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1);
}

bool SelectedEntry(Tree* tree, tagFileProp& entry) {
    QTreeWidgetItem* item = tree->Selection();
    const qint32 data = item ? Tree::GetItemData(item) : kNoFile;
    return item && item->parent() && data > 0 && data < kProgramsRoot &&
           theApp.GetFileProp(std::uint32_t(data), entry);
}

// The unit's properties dialog: it shows and hands back name, author, description and number.
void UnitProperties(Tree* tree) {
    QTreeWidgetItem* item = tree->Selection();
    if (item && !item->parent()) {
        tree->GetMainFrame()->ChangeHardware();
        return;
    }
    tagFileProp entry;
    if (!SelectedEntry(tree, entry))
        return;
    DialogArgs args;
    args.parent = tree;
    args.results = {{u"fileId"_qs, entry.dwFileId},         {u"name"_qs, entry.strName},
                    {u"author"_qs, entry.strAuthor},        {u"description"_qs, entry.strDescription},
                    {u"number"_qs, entry.nNumber},          {u"category"_qs, entry.dwCategory},
                    {u"editable"_qs, !tree->IsEditLocked()}};
    if (OpenRegisteredDialog(dialogkey::kUnitProperties, args) != platform::IDOK)
        return;
    const tagFileProp old = entry;
    entry.strName = args.results.value(u"name"_qs).toString().trimmed();
    entry.strAuthor = args.results.value(u"author"_qs).toString();
    entry.strDescription = args.results.value(u"description"_qs).toString();
    entry.nNumber = args.results.value(u"number"_qs, entry.nNumber).toInt();
    // The name becomes the data file's name and the call name.
    if (entry.strName != old.strName &&
        (!g_fIsValidName(entry.strName) || !CheckProgramUnitName(entry.strName, int(entry.dwCategory)))) {
        platform::MessageBoxByKey(u"210240"_qs, platform::MB_OK);
        return;
    }
    const bool function = entry.dwCategory == FILE_CATEGORY_FB || entry.dwCategory == FILE_CATEGORY_FC;
    // A function block's instance structure carries its name.
    if (function && entry.strName.compare(old.strName, Qt::CaseInsensitive) != 0) {
        CVarStructData* structs = GetStructData();
        // A unit whose interface is still empty has no instance structure that must follow.
        if (!structs || (structs->FindStructByName(old.strName) &&
                         !structs->RenameStruct(old.strName, entry.strName, 0))) {
            platform::MessageBoxByKey(u"211038"_qs, platform::MB_OK);
            return;
        }
    }
    if (!tree->CommitEntryRename(old, entry))
        return;
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (old.strPath != entry.strPath && hub && hub->GetCrossRefData())
        hub->GetCrossRefData()->ChangeFileName(FileNameOf(old.strPath), FileNameOf(entry.strPath));
    if (entry.strName != old.strName && (entry.dwCategory == FILE_CATEGORY_SUB || function)) {
        theApp.SetFbListChanged();
        if (platform::MessageBoxByKey(u"211098"_qs, platform::MB_YESNO) == platform::IDYES)
            UpdateCallNames(old.strName, entry);
    }
}

// Protects a plain unit or unprotects a protected one through the protection dialog, which rewrites the
// file; an unprotected unit shows its notes again and opens.
void ProtectUnit(Tree* tree) {
    tagFileProp entry;
    if (!SelectedEntry(tree, entry))
        return;
    const bool protect = entry.dwProtect == FILE_PROTECT_NONE;
    DialogArgs args;
    args.parent = tree;
    args.mode = protect ? 1 : 0;
    args.results = {{u"path"_qs, entry.strPath}, {u"type"_qs, entry.dwType}};
    if (OpenRegisteredDialog(dialogkey::kProtectUnit, args) != platform::IDOK)
        return;
    entry.dwProtect = protect ? FILE_PROTECT_PASSWORD : FILE_PROTECT_NONE;
    theApp.GetProjCenter()->SetFileProp(entry.dwFileId, entry, false);
    tree->SetNoteTarget(qint32(entry.dwFileId), true);
    tree->RefreshProjectItems();
    QTreeWidgetItem* item = tree->FindFileItem(qint32(entry.dwFileId));
    if (protect) {
        if (item)
            Tree::DeleteChildItems(item);
        return;
    }
    theApp.OpenProjectFile(entry.dwFileId, CTamberlinApp::kByFileType);
}

void ProjectPassword(Tree* tree) {
    DialogArgs args;
    args.parent = tree;
    if (OpenRegisteredDialog(dialogkey::kProjectPassword, args) == platform::IDOK)
        theApp.GetProjCenter()->SetPassword(args.results.value(u"password"_qs).toString());
}

// 1 programs, 2 function blocks, 3 functions, 4 the library: by the selected root.
int ProgramsMode(Tree* tree) {
    const qint32 data = tree->Selection() ? Tree::GetItemData(tree->Selection()) : kNoFile;
    return data == kFbRoot ? 2 : data == kFcRoot ? 3 : data == kLibraryRoot ? 4 : 1;
}

void ExportForHmi(Tree*) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub || !hub->GetVarVerifierData() || !hub->GetVarCompileData())
        return;
    RebuildVarVerifierData(false);
    CCustomVarData& verifier = *hub->GetVarVerifierData();
    QString failed;
    verifier.UpdateVarAddr(failed, *hub->GetVarCompileData(), GetStructData());
    if (!failed.isEmpty()) {
        platform::MessageBoxByKey(u"84"_qs, platform::MB_OK, failed);
        return;
    }
    ExportVarsForHMI(verifier, u"All"_qs, true);
}

} // namespace

void RegisterUnitCommands() {
    Tree::SetCommandHandler(kProperties, UnitProperties);
    Tree::SetCommandHandler(kProtect, ProtectUnit);
    Tree::SetCommandHandler(kOpenPassword, ProjectPassword);
    Tree::SetCommandHandler(kImport,
                            [](Tree* tree) { tree->GetMainFrame()->ImportPrograms(ProgramsMode(tree)); });
    Tree::SetCommandHandler(kExport,
                            [](Tree* tree) { tree->GetMainFrame()->ExportPrograms(ProgramsMode(tree)); });
    Tree::SetCommandHandler(kExportHmi, ExportForHmi);
}
