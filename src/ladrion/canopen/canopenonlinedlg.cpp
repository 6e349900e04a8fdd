/*
 * Owns the watch buffer and timer of the online tools and turns each posted WM_COMM_WATCH_DONE
 * into an OnCommResult call. Cancelling and destruction both go through ReleaseBuffer, so the
 * library lets go of the buffer before the unique_ptr frees it.
 */
#include "ladrion/canopen/canopenonlinedlg.h"

#include "ladrion/shell/commlink.h"

#include "baslet/elements/monitelembuffer.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QTimer>

CCanopenOnlineDlg::CCanopenOnlineDlg(int templateId, QWidget* parent)
    : CScrollDialog(templateId, parent), m_pBuffer(std::make_unique<CMonitElemBuffer>()),
      m_pTimer(new QTimer(this)) {
    platform::RegisterMessageReceiver(this);
    m_bIgnoreEnter = true;
    m_pTimer->setInterval(kTimerMs);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CCanopenOnlineDlg::~CCanopenOnlineDlg() {
    ReleaseBuffer();
}

void CCanopenOnlineDlg::ReleaseBuffer() {
    // The timer stops first, so that no later tick hands the buffer back to the library.
    m_pTimer->stop();
    m_bMonitoring = false;
    CommLink().ReleaseMonitorBuffer(m_pBuffer.get());
}

void CCanopenOnlineDlg::OnCancel() {
    ReleaseBuffer();
    m_pBuffer->ClearBuffer();
    CScrollDialog::OnCancel();
}

bool CCanopenOnlineDlg::event(QEvent* e) {
    if (auto* message = platform::CPostedMessage::From(e);
        message && message->Message() == WM_COMM_WATCH_DONE) {
        OnCommResult(int(message->WParam()), int(message->LParam()));
        return true;
    }
    return CScrollDialog::event(e);
}
