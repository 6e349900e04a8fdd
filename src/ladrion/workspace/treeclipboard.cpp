// Copy and paste of structures and variable files in the project tree, through the variable tables'
// clipboard formats: a structure travels as a table of its members named after it.

#include "ladrion/workspace/treecommands.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "platform/messagebox.h"

using namespace treeid;
using namespace treecmd;

namespace {

using Tree = CWorkSpaceTreeCtrl;

void ShowClipboardFailure() {
    platform::MessageBoxByKey(u"210576"_qs, platform::MB_OK);
}

// The category of the selected item's parent decides what is copied. No selection gives -1 and
// ends silently like any other category, while a copy that was tried and failed is reported.
void CopyItem(Tree* tree) {
    QTreeWidgetItem* item = tree->Selection();
    const int above = item ? tree->CategoryOf(item->parent()) : -1;
    bool copied = false;
    if (above == Tree::VAR_FILES) {
        copied = CopyVarFileToClipboard(item->text(0));
    } else if (above == Tree::STRUCTURES) {
        CDataManageCenter* hub = theApp.GetDataCenter();
        // A missing data centre or an unknown name both give null, which leaves copied false and
        // leads to the failure message.
        const CVarItem* structure =
            hub && hub->GetStructData() ? hub->GetStructData()->FindStructByName(item->text(0)) : nullptr;
        if (structure) {
            CCustomVarData members;
            members.SetLvtDataByStruct(*structure);
            // PasteStructure builds the new structure's name from this table name, so it has to
            // travel with the members.
            members.m_strTableName = structure->m_strName;
            copied = members.CopyToClip(CCustomVarData::m_ClipFormatStruct);
        }
    } else {
        return;
    }
    if (!copied)
        ShowClipboardFailure();
}

// Finds the item by its label; when no child has it, the current item stays as it is.
void SelectChild(Tree* tree, QTreeWidgetItem* node, const QString& label) {
    for (int i = 0; i < node->childCount(); ++i) {
        if (node->child(i)->text(0) == label)
            tree->setCurrentItem(node->child(i));
    }
}

// A new structure named after the pasted table ("name_nn"), holding its variables as members.
void PasteStructure(Tree* tree) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    CVarStructData* structs = hub ? hub->GetStructData() : nullptr;
    QTreeWidgetItem* node = tree->GetCategoryItem(Tree::STRUCTURES);
    if (!structs || !node)
        return;
    ScopedWaitCursor wait;
    CCustomVarData pasted;
    if (!pasted.PasteFromClip(CCustomVarData::m_ClipFormatStruct)) {
        ShowClipboardFailure();
        return;
    }
    auto structure = std::make_unique<CVarItem>();
    // The pasted name is a proposal; the structure list answers the name to use, which also serves
    // as the type name below.
    structure->m_strName = structs->GetNextStructName(pasted.m_strTableName, 1);
    structure->m_nDataType = VAR_TYPE_STRUCT;
    structure->m_strTypeName = structure->m_strName;
    structure->m_bNew = 1;
    // The members are copied because the pasted table keeps its own variables and goes away at the
    // end of this function.
    for (int i = 0; i < pasted.GetCount(); ++i)
        structure->InsertMember(-1, pasted.GetAt(i)->Copy(1));
    // Taken before the move below, after which the structure pointer is empty; the tree item is
    // looked up by this name.
    const QString name = structure->m_strName;
    if (!structs->AddStructDef(std::move(structure)))
        return;
    // Sizes are worked out once the definition is in the list, and before the structures are
    // saved.
    structs->UpdateAllStructSize();
    tree->RebuildStructureItems();
    node->setExpanded(true);
    SelectChild(tree, node, name);
    hub->SaveStructData();
    theApp.SetVarsChanged();
    tree->GetMainFrame()->SetNeedsRecompile();
}

// A new variable file holding the pasted variables, renamed where a global name already has them.
void PasteVarFile(Tree* tree) {
    ScopedWaitCursor wait;
    CCustomVarData pasted;
    if (!pasted.PasteFromClip(CCustomVarData::m_ClipFormatVarTable)) {
        ShowClipboardFailure();
        return;
    }
    // The names are taken before the new file exists, so that its variables do not clash with themselves.
    QStringList used;
    CollectGlobalVarNames(used, true);
    const std::uint32_t fileId = NewVarFileForPaste(pasted.m_strTableName);
    // The entry gives the name and path the project assigned to the new file; a file id of 0 means
    // none was created, and nothing is written then.
    tagFileProp entry;
    if (!fileId || !theApp.GetFileProp(fileId, entry))
        return;
    for (int i = 0; i < pasted.GetCount(); ++i) {
        CVarItem* var = pasted.GetAt(i);
        // Each name given joins the used list at once, so two pasted variables with the same name
        // also end up different from each other, not just from the project's names.
        var->m_strName = MakeUniqueName(var->m_strName, used, true);
        used << var->m_strName;
    }
    // The table takes the name of the file entry, which may differ from the one on the clipboard,
    // and is saved before the file is opened below, so the window finds the pasted variables.
    pasted.m_strTableName = entry.strName;
    pasted.SaveFile(entry.strPath);
    theApp.SetVarsChanged();
    tree->RefreshProjectItems();
    if (QTreeWidgetItem* item = tree->FindFileItem(qint32(fileId)))
        tree->setCurrentItem(item);
    theApp.OpenProjectFile(fileId, CTamberlinApp::kByFileType);
}

// The target may be the category node or an item directly below it; both paste into the category.
// Any other selection is ignored without a message.
void PasteItem(Tree* tree) {
    QTreeWidgetItem* item = tree->Selection();
    if (!item)
        return;
    if (item == tree->GetCategoryItem(Tree::STRUCTURES) ||
        tree->CategoryOf(item->parent()) == Tree::STRUCTURES)
        PasteStructure(tree);
    else if (item == tree->GetCategoryItem(Tree::VAR_FILES) ||
             tree->CategoryOf(item->parent()) == Tree::VAR_FILES)
        PasteVarFile(tree);
}

} // namespace

void RegisterClipboardCommands() {
    // Registered for structures by name, but CopyItem handles variable files through the same
    // command.
    Tree::SetCommandHandler(kCopyStructure, CopyItem);
    Tree::SetCommandHandler(kPaste, PasteItem);
}
