/*
 * Runs a fixed list of registration functions, one after another, each declared in a header of the
 * subsystem it belongs to. No call takes an argument, depends on a condition or has a result that
 * is looked at, so a registration that fails is not noticed here. The calls share no variable in
 * this code; their order is all that ties them together.
 */
#include "ladrion/registersubsystems.h"

#include "ladrion/cam/camregister.h"
#include "ladrion/cam/camsettingdlg.h"
#include "ladrion/canopen/canopenregister.h"
#include "ladrion/editors/dbdoc.h"
#include "ladrion/editors/ildoc.h"
#include "ladrion/editors/sfcdoc.h"
#include "ladrion/editors/stdoc.h"
#include "ladrion/ethercat/ethercatregister.h"
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/maintenance/cryptdlg.h"
#include "ladrion/maintenance/ethernetsearchdlg.h"
#include "ladrion/maintenance/plcnamedlg.h"
#include "ladrion/maintenance/readdataregdlg.h"
#include "ladrion/monitor/debugdlg.h"
#include "ladrion/monitor/debugnewdlg.h"
#include "ladrion/monitor/elemgraphicmonview.h"
#include "ladrion/monitor/elemmonview.h"
#include "ladrion/ports/commportsettingdlg.h"
#include "ladrion/ports/commsettingdlg.h"
#include "ladrion/ports/dialdlg.h"
#include "ladrion/ports/gpconfigdlg.h"
#include "ladrion/ports/modbustcpdlg.h"
#include "ladrion/ports/modlinkdlg.h"
#include "ladrion/sysblock/modlistdoc.h"
#include "ladrion/sysblock/moduledialogs.h"
#include "ladrion/sysblock/optionalpages.h"
#include "ladrion/sysblock/systemblockdlg.h"
#include "ladrion/tables/crossreftblview.h"
#include "ladrion/tables/customvardoc.h"
#include "ladrion/tables/fbvardoc.h"
#include "ladrion/tables/gvtdoc.h"
#include "ladrion/tables/lvtview.h"
#include "ladrion/workspace/editorsettingdlg.h"
#include "ladrion/workspace/elemmemoryopener.h"
#include "ladrion/workspace/findreplacedlg.h"
#include "ladrion/workspace/optiondlg.h"
#include "ladrion/workspace/projectcomparedoc.h"
#include "ladrion/workspace/unitdialogs.h"
#include "ladrion/workspace/workspacepanes.h"

// A new subsystem needs both its include and a call in this list; with the include alone it builds
// but registers nothing. Before moving a call, check what both functions concerned read and write.
void RegisterIdeSubsystems() {
    RegisterWorkspacePanes();
    RegisterOptionDialog();
    RegisterFindDialogs();
    RegisterUnitDialogs();
    RegisterReadDataRegDialog();
    RegisterPlcNameDialog();
    RegisterEthernetSearchDialog();
    RegisterProtectionDialogs();
    RegisterElemMemoryOpener();
    RegisterLadderDocTemplate();
    RegisterILEditor();
    RegisterProjectCompare();
    RegisterLadderComparePanes();
    RegisterLVTComparePanes();
    RegisterLVTView();
    RegisterSFCEditor();
    RegisterEditorSettingDialog();
    RegisterDBEditor();
    RegisterCrossRefTables();
    RegisterGVTEditor();
    RegisterCustomVarEditor();
    RegisterFbVarEditor();
    RegisterTraceView();
    RegisterElemMonEditor();
    RegisterSTEditor();
    RegisterDebugDialog();
    RegisterDebugNewDialog();
    RegisterSystemBlockSheet();
    // EtherCAT registers in two steps: its module dialogs here, the rest through RegisterEtherCAT
    // further down. A change to one may concern the other.
    RegisterEtherCATModuleDialogs();
    RegisterModuleRack();
    RegisterOptionalSysBlockPages();
    RegisterCanopen();
    RegisterPortDialogs();
    RegisterCommSettingDialog();
    RegisterModLinkDialog();
    RegisterModbusTcpDialog();
    RegisterDialDialog();
    RegisterGprsConfigDialog();
    RegisterEtherCAT();
    // The cam dialogs and the cam setting sheet are separate registrations too, so dropping one
    // call leaves the other in effect.
    RegisterCamDialogs();
    RegisterCamSettingSheet();
}
