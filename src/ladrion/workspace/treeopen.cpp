// Opening what a node of the project tree stands for: one handler for the Open commands, the double click
// and Enter; the first rule that matches the node decides.

#include "ladrion/workspace/treedialogs.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/positionview.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/projcenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "platform/messagebox.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"

#include <QMouseEvent>

#include <memory>
#include <stdexcept>

using namespace treeid;

namespace {

// Positioning-wizard subroutines keep a provisional number above 256.
bool IsPositioningUnit(const tagFileProp& entry) {
    // The comparison is strict, so an unprotected subroutine numbered 300 qualifies and one
    // numbered 256 does not. A protected unit fails the last test and takes the ordinary way in
    // OpenFileItem, without the wizard question.
    return entry.dwType == FILE_TYPE_IL && entry.dwCategory == FILE_CATEGORY_SUB && entry.nNumber > 256 &&
           entry.dwProtect == FILE_PROTECT_NONE;
}

// Module classes and the dialog kind each opens (0: none).
bool ModuleClassHasDialog(int moduleClass) {
    // Acts as a gate before OpenModuleItem builds a request: class 5 passes, while 6 or 0 ends the
    // opening with no dialog shown. A new module class needs a case here as well as its dialog.
    switch (moduleClass) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 4:
    case 8:
    case 16:
    case 32:
    case 33:
    case 34:
    case 35:
        return true;
    default:
        return false;
    }
}

} // namespace

void CWorkSpaceTreeCtrl::OpenSelectedItem() {
    OpenItem(currentItem());
}

// Handles a double click on a node completely by itself. The base handler runs just for clicks
// beside the nodes, so Qt's own expanding on a double click does not come on top of opening the
// node.
void CWorkSpaceTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    const QModelIndex index = indexFromItem(item);
    // The left edge of the node's rectangle separates the branch area from the node's content.
    // With that edge at 40, a click at x = 25 toggles the node and one at x = 40 opens it. A click
    // on no node has an invalid index, which gives 0.
    const int indent = index.isValid() ? visualRect(index).left() : 0;
    if (item && event->position().x() < indent) {
        // On the expand button: open or close the node.
        item->setExpanded(!item->isExpanded());
        return;
    }
    if (!item) {
        CTreeCtrlEx::mouseDoubleClickEvent(event);
        return;
    }
    setCurrentItem(item);
    OpenItem(item);
    // The double click leaves the keyboard focus with the tree, so it is handed on to the active
    // document window. The item is not touched after OpenItem, because opening can rebuild tree
    // nodes.
    if (CMDIChildFrame* frame = GetDocManager().GetActiveFrame())
        frame->setFocus();
}

// Sorts the node in stages: its own category first, then its parent's, then its grandparent's, and
// at last its data value as a note or a file id. Each rule returns, so the order matters. The
// meaning of the data value depends on the branch (a page, a slave index, a file id), and the
// generic file rule at the end must not see a value that belongs to an earlier branch.
void CWorkSpaceTreeCtrl::OpenItem(QTreeWidgetItem* item) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!item || !hub)
        return;
    const bool online = IsOnline();
    QTreeWidgetItem* parent = item->parent();
    const int category = CategoryOf(item);
    const int parentCategory = CategoryOf(parent);
    const qint32 data = GetItemData(item);
    tagSysBlockInfo* info = hub->GetSysBlockInfoPtr();

    switch (category) {
    case ROOT:
    case PROGRAMS:
    case FB_ROOT:
    case FC_ROOT:
    case LIBRARY:
    case AXIS_GROUPS:
        return;
    default:
        break;
    }
    const int rootKind = RootKind(data);
    // Note values start at kNoteBase and negative values stand for no id, so both are kept out of
    // the root test. The root kinds 2 to 5 are plain containers with nothing to open.
    if (data >= 0 && data < kNoteBase && rootKind >= 2 && rootKind <= 5)
        return;
    switch (category) {
    case CROSS_REF:
        theApp.OpenProjectFile(std::uint32_t(data), kCrossRefTemplate);
        return;
    case ELEM_USAGE:
        theApp.OpenProjectFile(std::uint32_t(data), kUsageTemplate);
        return;
    case MODULE_LIST:
        theApp.OpenProjectFile(std::uint32_t(data), kModuleListTemplate);
        return;
    case CAMS:
        if (hub->GetCamCout() == 4 && hub->IsCamModelSupportNew() == 0)
            theApp.OpenCamSettingDialog();
        return;
    case ETHERCAT:
        // A true result means the slave list may differ from the tree, so the slave nodes are
        // built anew. The motion branch opens the same dialog without this step.
        if (theApp.OpenMotionMasterDialog())
            RebuildSlaveItems(false);
        return;
    case MOTION:
        if (hub->IsMotionSupport() == 4)
            theApp.OpenMotionMasterDialog();
        return;
    case FB_VARS:
        theApp.OpenProjectFile(CTamberlinApp::kFbVarTableId, kVarTableTemplate);
        return;
    case SYS_VARS:
        theApp.OpenProjectFile(CTamberlinApp::kSysVarTableId, kVarTableTemplate);
        return;
    case SYS_BLOCK:
        // The node itself opens the sheet at its first page, as its first child does.
        theApp.OpenSystemBlockDialog(0);
        return;
    default:
        break;
    }
    // From here on the node has no rule of its own, and its parent tells how to read its data. For
    // a cam it is the index handed to the editor.
    if (parentCategory == CAMS) {
        TreeDialogRequest request(TreeDialog::CamEditor);
        request.index = data;
        request.settings = info;
        OpenTreeDialog(request);
        return;
    }
    if (parentCategory == ETHERCAT) {
        // A slave's document id is a fixed base plus the slave's index, so slave 3 opens
        // kSlaveDocument + 3. Axes and axis groups below use the same scheme with other bases and
        // the same template. OpenModuleItem relies on this sum to find the slave's open window.
        if (!theApp.OpenProjectFile(kSlaveDocument + std::uint32_t(data), kEtherCATTemplate))
            platform::MessageBoxByKey(u"210927"_qs, platform::MB_OK);
        return;
    }
    // Two levels below the EtherCAT node are the modules: their own data is the slot, and the
    // parent's data is the slave index.
    if (parent && CategoryOf(parent->parent()) == ETHERCAT) {
        try {
            OpenModuleItem(item);
        } catch (const std::invalid_argument&) {
            // A slot outside the slave's list opens nothing.
        }
        return;
    }
    if (parentCategory == MOTION) {
        theApp.OpenProjectFile(kAxisDocument + std::uint32_t(data), kEtherCATTemplate);
        return;
    }
    if (parentCategory == AXIS_GROUPS) {
        theApp.OpenProjectFile(kGroupDocument + std::uint32_t(data), kEtherCATTemplate);
        return;
    }
    if (parentCategory == STRUCTURES) {
        OpenStructureItem(item);
        return;
    }
    if (parentCategory == SYS_BLOCK) {
        theApp.OpenSystemBlockDialog(data);
        return;
    }
    if (parentCategory == COMMUNICATION) {
        // Link settings can't be changed while online, so the user gets a message instead of the
        // command.
        if (online)
            platform::MessageBoxByKey(u"210812"_qs, platform::MB_OK);
        else if (m_pFrame)
            m_pFrame->RunCommand(frameid::kLinkSettings);
        return;
    }
    if (parentCategory == WIZARDS) {
        OpenWizardItem(item);
        return;
    }
    if (parentCategory == HARDWARE) {
        OpenHardwareItem(item);
        return;
    }
    // Relies on COM0 to COM3 being consecutive, so that the difference is the port number: a child
    // of COM2 passes 2. OpenLinkTableItem uses it as an array index without a further check, and
    // this range test is what keeps it within 0 to 3.
    if (parentCategory >= COM0 && parentCategory <= COM3) {
        OpenLinkTableItem(item, parentCategory - COM0);
        return;
    }
    if (parentCategory == ETHERNET) {
        TreeDialogRequest request(TreeDialog::ModbusTcp);
        request.settings = info;
        if (OpenTreeDialog(request) == platform::IDOK)
            theApp.SetProjectModified();
        return;
    }
    if (parentCategory == CAN) {
        theApp.OpenProjectFile(kCanopenDocument, kCanopenTemplate);
        return;
    }
    if (parentCategory == SYS_VARS) {
        CCustomVarData* vars = hub->GetSysVarData();
        // System variables are looked up by the node's displayed text, so the text must stay equal
        // to the variable's name. A name that isn't found opens nothing.
        CVarItem* var = vars ? vars->FindVarByName(item->text(0)) : nullptr;
        if (var) {
            TreeDialogRequest request(TreeDialog::InitialValues);
            request.record = var;
            request.title = u"211059"_qs;
            OpenTreeDialog(request);
        }
        return;
    }
    // A note node stores kNoteBase plus its position, and the unit it belongs to is its parent
    // node. A note with data kNoteBase + 12 opens the parent's file and goes to position 12. This
    // test must precede OpenFileItem, which would take the value for a file id.
    if (data >= kNoteBase) {
        tagFileProp entry;
        const qint32 unit = parent ? GetItemData(parent) : -1;
        if (unit > 0 && theApp.GetFileProp(std::uint32_t(unit), entry)) {
            if (CMDIDocBase* document =
                    theApp.OpenProjectFile(std::uint32_t(unit), CTamberlinApp::kByFileType)) {
                // The unit may open in a view without positions; it then stays open with no jump.
                if (auto* view = dynamic_cast<CPositionView*>(document->FindEditView()))
                    view->GotoPosition(data - kNoteBase, 0, -1, -1);
            }
        }
        return;
    }
    if (data == kNoFile)
        return;
    OpenFileItem(item, data);
}

// Tries the special editors before the general one: the positioning wizard, then the element
// memory dialog, then a document window. An id without a file entry opens nothing.
void CWorkSpaceTreeCtrl::OpenFileItem(QTreeWidgetItem* item, qint32 fileId) {
    tagFileProp entry;
    if (!theApp.GetFileProp(std::uint32_t(fileId), entry))
        return;
    if (IsPositioningUnit(entry)) {
        const int answer =
            platform::MessageBoxByKey(u"210717"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION);
        if (answer == platform::IDYES) {
            // The wizard works on the unit's file, so a window that shows the same unit is closed
            // first. Answering No skips this block and opens the unit like any other.
            if (CMDIChildFrame* frame = FindFileFrame(fileId))
                frame->DestroyFrame();
            TreeDialogRequest request(TreeDialog::RunPosGuide);
            request.name = entry.strName;
            request.path = entry.strPath;
            request.fileId = entry.dwFileId;
            request.title = g_fGetModelPath();
            if (OpenTreeDialog(request) == platform::IDOK)
                theApp.SaveProjectFile();
            return;
        }
    }
    if (entry.dwType == FILE_TYPE_ELEM_MEMORY) {
        TreeDialogRequest request(TreeDialog::ElemMemory);
        request.path = entry.strPath;
        request.fileId = entry.dwFileId;
        OpenTreeDialog(request);
        return;
    }
    CMDIDocBase* document = theApp.OpenProjectFile(std::uint32_t(fileId), CTamberlinApp::kByFileType);
    // For a protected unit the notes are listed once its document has opened. The old children go
    // first, since otherwise each further opening would add the same notes again.
    if (document && entry.dwProtect != FILE_PROTECT_NONE) {
        DeleteChildItems(item);
        AddNoteItems(item, entry);
    }
}

void CWorkSpaceTreeCtrl::OpenModuleItem(QTreeWidgetItem* item) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    const int slaveIndex = GetItemData(item->parent());
    const int slot = GetItemData(item);
    tagEtherCATSlave* slave = nullptr;
    ISlaveDocument* document = nullptr;
    // An open slave window has its own slave data, which may hold changes not yet in the project.
    // That data is preferred, so the module dialog and the window work on the same values.
    if (CMDIChildFrame* frame = FindFileFrame(int(kSlaveDocument) + slaveIndex)) {
        document = dynamic_cast<ISlaveDocument*>(frame->GetActiveDocument());
        slave = document ? document->GetSlave() : nullptr;
    }
    if (!slave) {
        tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
        if (!info || slaveIndex < 0 || slaveIndex >= info->EtherCATSetting.arrSlaves.size())
            return;
        slave = &info->EtherCATSetting.arrSlaves[slaveIndex];
        // The window may have had a document but no slave. Clearing the pointer makes the end of
        // the method mark the project as modified instead of notifying a document whose data was
        // not edited.
        document = nullptr;
    }
    // OpenItem catches this exception and opens nothing; another caller has to do the same. A
    // slave index out of range, by contrast, returns quietly above.
    if (slot < 0 || slot >= slave->adwSlotIdent.size())
        throw std::invalid_argument("module slot outside the slave's slot list");
    const quint32 ident = slave->adwSlotIdent[slot];
    tagEtherCATModule module;
    if (!slave->lstModules.GetModuleData(ident, slot, module) || module.ChannelCount() == 0)
        return;
    // The dialog edits this local module, filled with the slot's start parameters. They go back to
    // the slave after OK, so Cancel leaves the slave as it was.
    slave->GetSlotStartParamVal(module);
    // Device files name their classes as numbers or as texts ("DO"); a text class opens the dialog of
    // the module's kind.
    bool numbered = false;
    // A class of "16" converts to 16 and is used directly. "DO" fails to convert, which leaves
    // numbered false, and the module's kind takes its place.
    int moduleClass = slave->lstModules.GetModuleClass(ident).toInt(&numbered);
    if (!numbered)
        moduleClass = int(module.Kind());
    if (!ModuleClassHasDialog(moduleClass))
        return;
    TreeDialogRequest request(TreeDialog::EtherCATModule);
    request.index = moduleClass;
    request.record = &module;
    request.path = slave->strText4; // the device file, named when the module's description is refused
    if (OpenTreeDialog(request) != platform::IDOK)
        return;
    slave->SetSlotStartParamVal(module);
    if (document)
        document->OnSlaveChanged();
    else
        theApp.SetProjectModified();
}

void CWorkSpaceTreeCtrl::OpenStructureItem(QTreeWidgetItem* item) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    CVarStructData* structs = hub ? hub->GetStructData() : nullptr;
    CVarItem* structure = structs ? structs->FindStructByName(item->text(0)) : nullptr;
    if (!structure)
        return;
    TreeDialogRequest request(TreeDialog::StructEditor);
    request.record = structure;
    request.online = IsOnline();
    request.name = structure->m_strName;
    if (OpenTreeDialog(request) != platform::IDOK || !request.result)
        return;
    // The dialog hands over a newly edited structure as an untyped pointer. The unique_ptr takes
    // ownership, so it is freed on each path below, also when ModifyStruct refuses it.
    std::unique_ptr<CVarItem> edited(static_cast<CVarItem*>(request.result));
    // The name stored before the dialog is the key to the old structure, so the edited one can
    // carry a new name.
    if (!structs->ModifyStruct(request.name, *edited))
        return;
    hub->SaveStructData();
    theApp.SetVarsChanged();
    if (m_pFrame)
        m_pFrame->SetNeedsRecompile();
}

void CWorkSpaceTreeCtrl::OpenWizardItem(QTreeWidgetItem* item) {
    if (platform::MessageBoxByKey(u"210297"_qs, platform::MB_YESNO) != platform::IDYES)
        return;
    // The wizard starts from saved files; if saving fails or is cancelled, it does not run.
    if (!theApp.SaveAll())
        return;
    TreeDialogRequest request(TreeDialog::RunGuide);
    request.name = item->text(0);
    request.title = g_fGetModelPath();
    if (OpenTreeDialog(request) != platform::IDOK)
        return;
    theApp.SetVarsChanged();
    if (CProjCenter* centre = theApp.GetProjCenter())
        centre->SetModified(true);
}

void CWorkSpaceTreeCtrl::OpenHardwareItem(QTreeWidgetItem* item) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
    const int category = CategoryOf(item);
    TreeDialogRequest request;
    request.settings = info;
    if (category >= COM0 && category <= COM3) {
        request.kind = TreeDialog::PortSetting;
        request.index = category - COM0;
    } else if (category == CAN) {
        const int canSupport = hub->GetModCharacter().CanOnMain;
        request.kind = TreeDialog::CanopenSetting;
        request.index = canSupport;
        // The record is untyped and points to one of two structures. The index set above tells
        // which: 2 means CanopenData, any other value CanopenSetting. Both must be chosen by the
        // same test.
        request.record = info ? (canSupport == 2 ? static_cast<void*>(&info->CanopenData)
                                                 : static_cast<void*>(&info->CanopenSetting))
                              : nullptr;
    } else if (category == ETHERNET) {
        request.kind = TreeDialog::EthernetPort;
    } else {
        return;
    }
    if (OpenTreeDialog(request) != platform::IDOK)
        return;
    theApp.SetProjectModified();
    // Runs after OK, when the mode left in the request is not 2 and a network node still hangs
    // below CAN. The node is removed first, then the network data behind it, so the tree and the
    // settings agree.
    if (category == CAN && request.mode != 2 && m_categories[CAN]->childCount() > 0) {
        DeleteChildItems(m_categories[CAN]);
        ClearCANopenNetwork();
    }
}

// Switches the network off, empties the slave list that fits the CAN support, and closes the
// network window, which would otherwise show slaves that are gone. Removing the tree child and
// marking the project as modified are left to the caller.
void CWorkSpaceTreeCtrl::ClearCANopenNetwork() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
    if (!info)
        return;
    const int canSupport = hub->GetModCharacter().CanOnMain;
    SetCanopenConfigured(*info, canSupport, false);
    if (canSupport == 2)
        info->CanopenData.lstSlaves.clear();
    else
        info->CanopenSetting.module.releaseSLAVEINFOList();
    if (CMDIChildFrame* frame = FindFileFrame(int(kCanopenDocument)))
        frame->DestroyFrame();
    if (m_categories[CAN])
        setCurrentItem(m_categories[CAN]);
}

void CWorkSpaceTreeCtrl::OpenLinkTableItem(QTreeWidgetItem* item, int port) {
    Q_UNUSED(item);
    CDataManageCenter* hub = theApp.GetDataCenter();
    tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
    if (!info)
        return;
    // Indexed by port number, so the order must stay COM0 to COM3. Port 2 is the odd one out, as
    // it lives in PortSetting2.
    CModLinkArray* tables[] = {&info->PortSetting.port0.link, &info->PortSetting.port1.link,
                               &info->PortSetting2.port2.link, &info->PortSetting.port3.link};
    // The dialog gets a copy, and the project's table is replaced after OK, so Cancel discards the
    // edits.
    CModLinkArray copy(*tables[port]);
    TreeDialogRequest request(TreeDialog::ModbusLink);
    request.index = port;
    request.record = &copy;
    request.settings = info;
    request.title = g_language.GetString(u"210882"_qs, 1) + u"_COM%1"_qs.arg(port);
    if (OpenTreeDialog(request) != platform::IDOK)
        return;
    *tables[port] = copy;
    theApp.SetProjectModified();
}
