/*
 * Shows the progress of a batch of link requests and lets the user cancel it. The constructor
 * opens the port and the destructor closes it; in between, OnInitDialog starts the requests with
 * this dialog as receiver, and posted WM_COMM_PROGRESS messages reach OnProgress through event.
 * The dialog ends with IDOK when the done count equals the total, or with IDCANCEL when the start
 * failed. A confirmed cancel only sets m_bCancel in the shared request data and leaves the dialog
 * open.
 */
#include "tools/qelm/link/comprogressdlg.h"

#include "tools/qelm/core/communicater.h"
#include "tools/qelm/qelmapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qelm {

CComProgressDlg::CComProgressDlg(std::shared_ptr<qelm::CComModbusData> requests, bool write, QWidget* parent)
    : CScrollDialog(IDD, parent), m_pRequests(std::move(requests)), m_bWrite(write) {
    m_nFontInc = 1;
    m_bIgnoreEnter = true;
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    m_pProgress = WithControlId(new QProgressBar(client), IDC_PROGRESS);
    m_pProgress->setTextVisible(false);
    layout->addWidget(m_pProgress);
    m_pPercent = WithControlId(new QLabel(client), IDC_PERCENT);
    m_pPercent->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pPercent);
    client->resize(client->sizeHint().expandedTo(QSize(300, 0)));
    platform::RegisterMessageReceiver(this);
    qelm::CCommunicater::Instance().OpenPort();
}

CComProgressDlg::~CComProgressDlg() {
    qelm::CCommunicater::Instance().ClosePort(true);
}

bool CComProgressDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_language.GetString(m_bWrite ? u"210807"_qs : u"210809"_qs, 1));
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_pPercent->setText(u"0%"_qs);
    m_bStartFailed = false;
    const int result = qelm::CCommunicater::Instance().RunRequests(m_pRequests, this, false);
    if (result != 0) {
        m_bStartFailed = true;
        CQelmApp::Instance()->ReportLinkResult(result);
        // Closed once the dialog runs: ending it inside its initialisation would leave it shown.
        QMetaObject::invokeMethod(
            this, [this] { done(IDCANCEL); }, Qt::QueuedConnection);
    }
    return true;
}

bool CComProgressDlg::event(QEvent* event) {
    if (auto* message = platform::CPostedMessage::From(event);
        message && message->Message() == WM_COMM_PROGRESS) {
        OnProgress(int(message->WParam()), int(message->LParam()));
        return true;
    }
    return CScrollDialog::event(event);
}

void CComProgressDlg::OnProgress(int count, int done) {
    // A cancelled run no longer moves the bar, and a count of 0 would divide by zero. The
    // percentage is cut, not rounded: 3 of 8 gives 300 / 8 = 37.
    if (!m_pRequests->m_bCancel && count > 0) {
        const int percent = done * 100 / count;
        m_pPercent->setText(u"%1%"_qs.arg(percent));
        m_pProgress->setValue(percent);
    }
    // Tested after a cancel too, so the dialog still closes once the counts meet. The explicit
    // this is needed because the parameter done hides the method.
    if (done == count)
        this->done(IDOK);
}

void CComProgressDlg::OnOK() {
    // Enter does nothing: the dialog ends with the final progress.
}

void CComProgressDlg::OnCancel() {
    // Once a cancel is confirmed, the question is not put again.
    if (m_pRequests->m_bCancel)
        return;
    if (platform::MessageBoxByKey(u"211204"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
        platform::IDYES)
        m_pRequests->m_bCancel = 1;
}

} // namespace qelm
