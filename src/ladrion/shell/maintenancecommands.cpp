// The controller maintenance commands of the frame that open the dialogs of the maintenance folder: the
// controller clock and name, the controller and storage-card passwords, firmware and FPGA image.

#include "ladrion/maintenance/cardpassworddlg.h"
#include "ladrion/maintenance/clockdlg.h"
#include "ladrion/maintenance/firmwaredlg.h"
#include "ladrion/maintenance/fpgadlg.h"
#include "ladrion/maintenance/plcnamedlg.h"
#include "ladrion/maintenance/setpassworddlg.h"
#include "ladrion/shell/commlink.h"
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
