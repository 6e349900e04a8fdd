/*
 * Connects the module rack's document to its views and to the application. Saving and the
 * instruction calls are passed to the first CModListView of the document, and the instruction
 * calls do nothing when there is none. DoFileSave moves the rack from the view into the system
 * block and then has the data centre write it. RegisterModuleRack supplies the document, view,
 * menu and dialog registrations that the shell uses to create these objects.
 */
#include "ladrion/sysblock/modlistdoc.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/extinfoview.h"
#include "ladrion/sysblock/modlistview.h"
#include "ladrion/sysblock/scanextensiondlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/sysblock/sysblockdata.h"
#include "platform/messagebox.h"

#include <QFileInfo>
#include <QPoint>

// Q_INIT_RESOURCE must be used outside any namespace, hence this function at file scope.
static void InitModListResources() {
    Q_INIT_RESOURCE(modlist);
}

// Returns null when no view of the type is attached, so callers have to test the result.
template <typename ViewType> static ViewType* FirstView(const CModListDoc& document) {
    for (CView* view : document.GetViews())
        if (auto* found = qobject_cast<ViewType*>(view))
            return found;
    return nullptr;
}

CModListView* CModListDoc::GetModListView() const {
    return FirstView<CModListView>(*this);
}

CExtInfoView* CModListDoc::GetExtInfoView() const {
    return FirstView<CExtInfoView>(*this);
}

QString CModListDoc::GetDocName() const {
    return g_language.GetString(u"210835"_qs);
}

bool CModListDoc::DoFileSave() {
    CModListView* view = GetModListView();
    CDataManageCenter* hub = theApp.GetDataCenter();
    CProjCenter* centre = theApp.GetProjCenter();
    if (!view || !hub || !hub->GetSysBlock() || !centre)
        return false;
    CSysBlockData* block = hub->GetSysBlock();
    // The rack must be stored before SaveAll, or the file would be written without the latest
    // edits.
    view->Rack().Store(*block->GetSysBlockInfo(), block->GetLeftExtend());
    theApp.SetProjectModified();
    const QString path = centre->GetFilePathByType(FILE_TYPE_SYSBLOCK);
    // On failure the block already holds the new rack and the project stays marked as modified;
    // the document's own modified flag is not cleared, so saving can be tried again.
    if (!hub->SaveAll(path)) {
        ReportSysBlockSaveFailure(path);
        return false;
    }
    SetModifiedFlag(false);
    SetTitle(g_language.GetString(u"210835"_qs));
    return true;
}

void CModListDoc::DropInstruction(const QString& instruction, int x, int y) {
    if (CModListView* view = GetModListView())
        view->DropModuleAt(instruction, QPoint(x, y));
}

// Without a rack view no drop is accepted.
bool CModListDoc::CanDropInstruction(const QString& instruction, int x, int y) {
    CModListView* view = GetModListView();
    return view && view->CanDropModuleAt(instruction, QPoint(x, y));
}

void CModListDoc::InsertInstruction(const QString& instruction) {
    if (CModListView* view = GetModListView())
        view->InsertModule(instruction);
}

void ReportSysBlockSaveFailure(const QString& path) {
    // The message names the file without its directory.
    platform::MessageBoxByKey(u"219002"_qs, platform::MB_OK | platform::MB_ICONERROR,
                              QFileInfo(path).fileName());
}

void RegisterModuleRack() {
    InitModListResources();
    SetTemplateDocument(12, [] { return new CModListDoc; });
    RegisterViewClass(u"CModListView"_qs, [] { return new CModListView; });
    RegisterViewClass(u"CExtInfoView"_qs, [] { return new CExtInfoView; });
    // Menu items that are already registered under this id are kept and not replaced.
    if (!HasMenuItems(CModListView::IDR_RACK_MENU))
        SetMenuItems(CModListView::IDR_RACK_MENU,
                     {{u"Rack"_qs,
                       0,
                       false,
                       {MenuCommand("3969000", CModListView::ID_MODULE_PARAMETERS),
                        MenuCommand("1160", CModListView::ID_START_REGISTER), MenuSeparator(),
                        MenuCommand("3969001", CModListView::ID_REMOVE),
                        MenuCommand("3969002", CModListView::ID_REMOVE_ALL)}}});
    RegisterScanExtensionDialog();
}
