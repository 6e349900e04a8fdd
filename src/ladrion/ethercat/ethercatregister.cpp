/*
 * Connects the EtherCAT document, view, panes, dialogs and tree command to the registries of the
 * shell and the workspace. The lambdas registered here build their object when they are called,
 * not during registration. RegisterEtherCAT has to run before an EtherCAT view asks for its panes,
 * because CreateEtherCATPane returns null for an id without a factory.
 */
#include "ladrion/ethercat/ethercatregister.h"

#include "ladrion/ethercat/axisbasedlg.h"
#include "ladrion/ethercat/axisconvertdlg.h"
#include "ladrion/ethercat/axisencoderdlg.h"
#include "ladrion/ethercat/axisgroupbasedlg.h"
#include "ladrion/ethercat/axisgroupparamdlg.h"
#include "ladrion/ethercat/axismodedlg.h"
#include "ladrion/ethercat/axisreturndlg.h"
#include "ladrion/ethercat/axisunitdlg.h"
#include "ladrion/ethercat/ethercatadddevdlg.h"
#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/ethercat/ethercatscandlg.h"
#include "ladrion/ethercat/ethercatview.h"
#include "ladrion/ethercat/moduledialogs.h"
#include "ladrion/ethercat/motionmasterdlg.h"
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

namespace {

// The axis and group panes: each made with its document as the view asks for it.
template <typename Pane> void RegisterAxisPane(int id) {
    // The pane class enters through the template argument and the lambda captures nothing, so one
    // body serves each class whose constructor takes a document and a parent.
    RegisterEtherCATPane(id, [](CEtherCATDoc* document, QWidget* parent) -> CEtherCATPane* {
        return new Pane(document, parent);
    });
}

} // namespace

void RegisterEtherCAT() {
    // One document class serves slaves, axes and groups; its file id tells them apart later.
    SetTemplateDocument(treeid::kEtherCATTemplate, [] { return new CEtherCATDoc; });
    RegisterViewClass(u"CEtherCATView"_qs, [] { return new CEtherCATView; });
    // Registering an id again would replace its factory. The previous one that the call returns is
    // not needed here.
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
    // The slot pane has id 13, behind the group panes, although it belongs to a slave. The order
    // of these calls does not matter for the panes, as each id has its own table entry.
    RegisterEtherCATPane(ETHERCAT_PANE_SLOTS, [](CEtherCATDoc* document, QWidget* parent) -> CEtherCATPane* {
        return new CEtherCATSlaveSlotsDlg(document, parent);
    });
    RegisterEthercatAddDevDlg();
    RegisterModuleChannelDialogs();
    // The eight calls from here cover ids 5 to 12. Together with the slave panes, 0 to 4 and 13,
    // each id below ETHERCAT_PANE_COUNT has a factory; a new pane id needs a registration here
    // too.
    RegisterAxisPane<CAxisBaseDlg>(ETHERCAT_PANE_AXIS_BASE);
    RegisterAxisPane<CAxisUnitDlg>(ETHERCAT_PANE_AXIS_UNIT);
    RegisterAxisPane<CAxisModeDlg>(ETHERCAT_PANE_AXIS_MODE);
    RegisterAxisPane<CAxisReturnDlg>(ETHERCAT_PANE_HOMING);
    RegisterAxisPane<CAxisEncoderModeDlg>(ETHERCAT_PANE_ENCODER_MODE);
    RegisterAxisPane<CAxisConvertDlg>(ETHERCAT_PANE_PROFILE);
    RegisterAxisPane<CAxisGroupBaseDlg>(ETHERCAT_PANE_GROUP_BASE);
    RegisterAxisPane<CAxisGroupParamDlg>(ETHERCAT_PANE_GROUP_PARAM);
    RegisterMotionSheets();
    RegisterEthercatScanDlg();
    // The tree's scan on the EtherCAT node; the module list's scan lives with the rack.
    CWorkSpaceTreeCtrl::SetCategoryHandler(treecmd::kScan, CWorkSpaceTreeCtrl::ETHERCAT,
                                           [](CWorkSpaceTreeCtrl*) {
                                               // The frame is looked up when the command runs, not
                                               // captured at registration, so the handler does not
                                               // depend on a frame existing by then.
                                               if (CMainFrame* frame = theApp.GetMainFrame())
                                                   frame->ScanEtherCAT();
                                           });
}
