// The maintenance commands of the frame that open the dialogs of the maintenance folder: the controller
// clock, the controller name and the batch protection of program units.

#include "ladrion/maintenance/clockdlg.h"
#include "ladrion/maintenance/filecryptdlg.h"
#include "ladrion/maintenance/plcnamedlg.h"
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

void CMainFrame::OnEncryptUnits() {
    CFileCryptDlg batch;
    batch.DoModal();
}
