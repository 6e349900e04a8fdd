#include "ladrion/ethercat/ethercatregister.h"

#include "ladrion/ethercat/ethercatadddevdlg.h"
#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/ethercat/ethercatscandlg.h"
#include "ladrion/ethercat/ethercatview.h"
#include "ladrion/ethercat/slavedcpane.h"
#include "ladrion/ethercat/slaveinfopane.h"
#include "ladrion/ethercat/slaveiopane.h"
#include "ladrion/ethercat/slavepdopane.h"
#include "ladrion/ethercat/slaveslotspane.h"
#include "ladrion/ethercat/startuppane.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

void RegisterEtherCAT() {
    SetTemplateDocument(treeid::kEtherCATTemplate, [] { return new CEtherCATDoc; });
    RegisterViewClass(u"CEtherCATView"_qs, [] { return new CEtherCATView; });
    RegisterEtherCATPane(ETHERCAT_PANE_SLAVE_INFO,
                         [](CEtherCATDoc* document, QWidget* parent) -> CEtherCATPane* {
                             return new CEtherCATSlaveInfoDlg(document, parent);
                         });
    RegisterEtherCATPane(ETHERCAT_PANE_DC, [](CEtherCATDoc* document, QWidget* parent) -> CEtherCATPane* {
        return new CEtherCATSlaveDcDlg(document, parent);
    });
    RegisterEtherCATPane(ETHERCAT_PANE_PDO, [](CEtherCATDoc* document, QWidget* parent) -> CEtherCATPane* {
        return new CEtherCATSlavePdoDlg(document, parent);
    });
    RegisterEtherCATPane(ETHERCAT_PANE_STARTUP,
                         [](CEtherCATDoc* document, QWidget* parent) -> CEtherCATPane* {
                             return new CEtherCATStartPdoDlg(document, parent);
                         });
    RegisterEtherCATPane(ETHERCAT_PANE_IO, [](CEtherCATDoc* document, QWidget* parent) -> CEtherCATPane* {
        return new CEtherCATSlaveIoDlg(document, parent);
    });
    RegisterSlaveIoMenu();
    RegisterEtherCATPane(ETHERCAT_PANE_SLOTS, [](CEtherCATDoc* document, QWidget* parent) -> CEtherCATPane* {
        return new CEtherCATSlaveSlotsDlg(document, parent);
    });
    RegisterEthercatAddDevDlg();
    RegisterEthercatScanDlg();
    // The tree's scan on the EtherCAT node; the module list's scan lives with the rack.
    CWorkSpaceTreeCtrl::SetCategoryHandler(treecmd::kScan, CWorkSpaceTreeCtrl::ETHERCAT,
                                           [](CWorkSpaceTreeCtrl*) {
                                               if (CMainFrame* frame = theApp.GetMainFrame())
                                                   frame->ScanEtherCAT();
                                           });
}
