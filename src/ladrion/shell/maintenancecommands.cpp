// The maintenance commands of the frame that open the dialogs of the maintenance folder: the controller
// clock and name, the controller and inverter information (read first, the dialog only after a successful
// read), the storage card, the current faults and the fault history, the controller search and the batch
// protection of program units, the controller and storage-card passwords, the firmware and FPGA image.

#include "ladrion/maintenance/cardpassworddlg.h"
#include "ladrion/maintenance/clockdlg.h"
#include "ladrion/maintenance/ethernetsearchdlg.h"
#include "ladrion/maintenance/filecryptdlg.h"
#include "ladrion/maintenance/firmwaredlg.h"
#include "ladrion/maintenance/fpgadlg.h"
#include "ladrion/maintenance/mdiinfodlg.h"
#include "ladrion/maintenance/plcerrordlg.h"
#include "ladrion/maintenance/plcerrorhistorydlg.h"
#include "ladrion/maintenance/plcnamedlg.h"
#include "ladrion/maintenance/setpassworddlg.h"
#include "ladrion/maintenance/storagecarddlg.h"
#include "ladrion/maintenance/zqminfodlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "platform/messagebox.h"

void CMainFrame::OnControllerClock() {
    if (theApp.GetDataCenter()->GetSupportFun() & 2) { // the model has no clock
        platform::MessageBoxByKey(u"210660"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    tagZQMInfo info;
    if (!IdentifyPLCModel(info))
        return;
    tagZQMTime time;
    if (const int read = CommLink().GetZQMClock(time); read != COMM_RESULT_DONE) {
        ReportCommResult(read, u"210523"_qs);
        return;
    }
    CSetZQMTimeDlg clock(this);
    clock.m_nFields = {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
    clock.DoModal();
}

void CMainFrame::OnControllerName() {
    CPlcNameDlg name(this);
    name.m_nMode = CPlcNameDlg::MODE_CONTROLLER_NAME;
    name.DoModal();
}

namespace {

// The information dialogs show a record read before they open: only a successful read opens one.
void ShowIfRead(CScrollDialog& dialog, int read) {
    if (read == COMM_RESULT_DONE)
        dialog.DoModal();
    else
        CMainFrame::ReportCommResult(read, u"210525"_qs);
}

} // namespace

void CMainFrame::OnPLCInfo() {
    CZQMInfoDlg dialog(this);
    dialog.m_info.dwNameReadAllowed = 1;
    ShowIfRead(dialog, CommLink().GetZQMInfo(dialog.m_info));
}

void CMainFrame::OnInverterInfo() {
    CMDIInfoDlg dialog(this);
    ShowIfRead(dialog, CommLink().GetMDIInfo(dialog.m_info));
}

void CMainFrame::OnStorageCard() {
    CStorageCardDlg dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnCurrentFaults() {
    CPlcErrorDlg dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnFaultHistory() {
    CPlcErrorHistoryDlg dialog(this);
    dialog.DoModal();
}

// The link dialog edits a copy of the person's link (never the simulator's session link); only a link the
// controller answered over replaces it, and then it is the link every later command uses, the session link
// ended. Either way Trellink is handed the frame's link and the person's link is written.
void CMainFrame::OnCommSettings() {
    CLinkSettings edited = GetStoredLinkSettings();
    CommLink().SetProtocal(m_link.protocol);
    DialogArgs args;
    args.parent = this;
    args.record = &edited;
    const bool chosen = OpenRegisteredDialog(dialogkey::kCommSettings, args) == platform::IDOK;
    if (chosen) {
        m_link.serial = edited.serial;
        m_link.linkInterface = edited.linkInterface;
        m_link.protocol = PROTOCOL_CPP;
        if (m_storedLink) {
            m_storedLink.reset();
            platform::MessageBoxByKey(u"3996302"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
        }
    }
    CommLink().SetInterface(m_link.linkInterface);
    CommLink().SetProtocal(m_link.protocol);
    CommLink().SetCommunicatCPPCfg(m_link.serial, this);
    CommLink().SetCommunicatModbusCfg(m_link.modbus, this);
    WriteLinkSettings(GetStoredLinkSettings());
    if (chosen)
        CheckLinkedModel();
}

// A controller of another model than the open project's is told at once, not at the next download.
void CMainFrame::CheckLinkedModel() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub || !theApp.IsProjectOpen())
        return;
    tagZQMInfo info;
    if (!IdentifyPLCModel(info))
        return;
    QString projectModel;
    theApp.GetProjectModel(projectModel);
    CheckModelMatch(info.strText1, projectModel, info.wModel, hub->GetModuleIdentifier());
}

void CMainFrame::OnEncryptUnits() {
    CFileCryptDlg batch;
    batch.DoModal();
}

void CMainFrame::OnSetPassword(int kind) {
    CSetPassWordDlg change(kind);
    change.DoModal();
}

void CMainFrame::OnCardPassword(int mode) {
    CSettingCardPswDlg card(mode);
    card.DoModal();
}

namespace {
// Packages go over the controller's own protocol only.
bool RefusedOverModbus() {
    if (CommLink().GetProtocal() != PROTOCOL_MODBUS)
        return false;
    platform::MessageBoxByKey(u"210819"_qs, platform::MB_OK | platform::MB_ICONWARNING);
    return true;
}
} // namespace

void CMainFrame::OnFirmwareUpdate() {
    if (RefusedOverModbus())
        return;
    CFirmwareDlg firmware;
    firmware.DoModal();
}

void CMainFrame::OnFpgaUpdate() {
    if (RefusedOverModbus())
        return;
    CFPGADlg fpga;
    fpga.DoModal();
}
