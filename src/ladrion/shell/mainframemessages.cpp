// The window messages of the main frame: the watch list changed, find and replace requests, communication
// notices, the program's activation and the controller's USB device leaving.

#include "ladrion/shell/mainframe.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/shellglobals.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

// The communication results the notices stand for, and the operation they are reported under.
constexpr int kNoticeResultFailed = 10;
constexpr int kNoticeResultLost = 8;
const QString kNoticeNameKey = QStringLiteral("163");

} // namespace

bool CMainFrame::event(QEvent* event) {
    if (auto* message = platform::CPostedMessage::From(event)) {
        switch (message->Message()) {
        case WM_WATCH_LIST_CHANGED:
            m_bWatchListChanged = 1;
            return true;
        case WM_FIND_REPLACE:
            OnFindReplace(message->WParam(), message->LParam());
            return true;
        case WM_COMM_NOTICE:
            OnCommNotice(message->WParam());
            return true;
        case WM_COMPILE_DONE:
            OnCompileDone(message->WParam(), message->LParam());
            return true;
        case WM_CONVERT_DONE:
            OnConvertDone(message->WParam());
            return true;
        default:
            break;
        }
    }
    if (event->type() == QEvent::ApplicationStateChange)
        OnActivateApp(QGuiApplication::applicationState() == Qt::ApplicationActive);
    return QMainWindow::event(event);
}

int CMainFrame::OnFindReplace(quintptr wParam, qintptr lParam) {
    if (!m_pFindReplaceDlg)
        return 0;
    // Sent, not posted: the sheet's continued-search flag is reset only after the view has searched.
    const CMDIChildFrame* child = GetDocManager().GetActiveFrame();
    if (CView* view = child ? child->GetActiveView() : nullptr) {
        platform::CPostedMessage request(WM_FIND_REPLACE, wParam, lParam);
        QCoreApplication::sendEvent(view, &request);
    }
    return 1;
}

void CMainFrame::OnCommNotice(quintptr wParam) {
    if (wParam == 0)
        ReportCommResult(kNoticeResultFailed, kNoticeNameKey);
    else if (wParam == 1)
        ReportCommResult(kNoticeResultLost, kNoticeNameKey);
}

void CMainFrame::ReportCommResult(int result, const QString& nameKey) {
    auto record = std::make_unique<tagErrorMessage>();
    record->strCode = CErrorCenter::GetCommMsg(result);
    CErrorCenter::AddMessage(std::move(record), g_language.GetString(nameKey, 1));
}

void CMainFrame::OnActivateApp(bool active) {
    // Another program may use the port while the IDE does not need it.
    if (!active && !m_bOnlineEdit && !m_bMonitoring && !g_bTraceRunning)
        CommLink().ClosePort();
}

void CMainFrame::OnUsbPoll() {
    if (m_link.linkInterface != INTERFACE_USB) {
        m_nUsbCount = -1;
        return;
    }
    const int count = CommLink().GetUSBCount();
    if (m_nUsbCount >= 0 && count < m_nUsbCount)
        OnUsbRemoved();
    m_nUsbCount = count;
}

void CMainFrame::OnUsbRemoved() {
    if (m_link.linkInterface == INTERFACE_USB)
        CommLink().CloseCPPSerialPort();
}
