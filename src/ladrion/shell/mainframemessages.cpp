// The window messages of the main frame: the watch list changed, find and replace requests, communication
// notices, the program's activation and the controller's USB device leaving.

#include "ladrion/shell/mainframe.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/formatter.h"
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
        case WM_COMM_WATCH_DONE:
            OnCommandDone(message->WParam(), message->LParam());
            return true;
        case WM_COMM_MODEM_DONE:
            OnModemState(message->WParam(), message->LParam());
            return true;
        case WM_COMM_STATE:
            OnRunStateResult(message->LParam());
            return true;
        case WM_COMM_COMMAND_DONE:
            // The record and both maps are ours from here; without a record nothing travelled with it.
            if (std::unique_ptr<tagCommunicateResult> record = message->TakePayload<tagCommunicateResult>()) {
                const std::unique_ptr<CSoftAddrMap> values(record->pMap);
                const std::unique_ptr<CSoftAddrMap> refused(
                    reinterpret_cast<CSoftAddrMap*>(message->WParam()));
                OnForceResult(refused.get(), *record);
            }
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

void CMainFrame::ReportCommResult(int result, const QString& nameKey, const QStringList& arguments) {
    auto record = std::make_unique<tagErrorMessage>();
    record->strCode = CErrorCenter::GetCommMsg(result);
    const QString name = nameKey.isEmpty() ? QString() : g_language.GetString(nameKey, 1);
    if (arguments.isEmpty()) {
        CErrorCenter::AddMessage(std::move(record), name);
        return;
    }
    // The element lists follow the result's text, which names the operation: "<text> <list>; <list>".
    CErrorCenter::GetMessageText(record.get());
    record->strMessage = platform::FormatText(record->strMessage, name) + u' ' + arguments.join(u"; "_qs);
    CErrorCenter::AddMessage(std::move(record));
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

bool TakeFindSheetRequest(QEvent* event, const std::function<void(int, const FindSheetRequest&)>& handle) {
    const platform::CPostedMessage* message = platform::CPostedMessage::From(event);
    if (!message || message->Message() != WM_FIND_REPLACE)
        return false;
    const CMainFrame* frame = theApp.GetMainFrame();
    if (const auto* sheet =
            frame ? dynamic_cast<const IFindReplaceSheet*>(frame->GetFindReplaceDlg()) : nullptr)
        handle(int(message->WParam()), sheet->GetRequest());
    return true;
}
