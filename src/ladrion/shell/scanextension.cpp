// The main frame's bus scans (extension modules, EtherCAT): what they need from the controller before the
// scan dialog opens.

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "platform/messagebox.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"

void CMainFrame::ScanExtensionModules() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub)
        return;
    // The scan replaces the system block's modules: unsaved rack changes are saved first or kept back.
    for (CMDIChildFrame* frame : GetDocManager().GetFrames()) {
        CDocument* document = frame->GetActiveDocument();
        CView* view = frame->GetActiveView();
        if (document && view && view->GetViewClassName() == u"CModListView"_qs && !document->SaveModified())
            return;
    }
    tagZQMInfo info;
    // The name record carries the second module list.
    info.dwNameReadAllowed = 1;
    if (!IdentifyPLCModel(info))
        return;
    QString projectModel;
    theApp.GetProjectModel(projectModel);
    if (!CheckModelMatch(info.strText1, projectModel, info.wModel, hub->GetModuleIdentifier()))
        return;
    DialogArgs args;
    args.parent = this;
    args.record = &info;
    OpenRegisteredDialog(dialogkey::kScanExtension, args);
}

void CMainFrame::ScanEtherCAT() {
    tagZQMInfo info;
    if (!IdentifyPLCModel(info))
        return;
    if (!info.HasFlag(kZQMFlagVarsAndName)) {
        platform::MessageBoxByKey(u"1023"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    DialogArgs args;
    args.record = &info;
    OpenRegisteredDialog(dialogkey::kEtherCATScan, args);
}
