/*
 * Polls the controller for its current faults on a worker thread and keeps the grid in step. Poll
 * reads under m_readLock and queues each result to ApplyPass on the dialog's thread, the only one
 * that touches the widgets. OnHistory sets m_bReadPaused under the same lock, so the history
 * dialog has the link to itself as far as this worker goes. The worker holds a bare pointer to the
 * dialog, so closing and destruction wait for it first.
 */
#include "ladrion/maintenance/plcerrordlg.h"

#include "ladrion/maintenance/plcerrorhistorydlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/mainframe.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/wait.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

// The id becomes the object name, and OnInitDialog fetches the button by that id to set its text.
QPushButton* AddButton(QWidget* parent, QBoxLayout* row, int id) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::number(id));
    row->addWidget(button);
    return button;
}

} // namespace

CPlcErrorDlg::CPlcErrorDlg(QWidget* parent) : CFaultDlgBase(IDD, parent) {
    connect(AddButton(GetClient(), ButtonRow(), IDC_HISTORY), &QPushButton::clicked, this,
            &CPlcErrorDlg::OnHistory);
    connect(AddButton(GetClient(), ButtonRow(), IDC_RESET), &QPushButton::clicked, this,
            &CPlcErrorDlg::OnResetFaults);
    connect(AddButton(GetClient(), ButtonRow(), IDC_CLEAR_VIEW), &QPushButton::clicked, this,
            &CPlcErrorDlg::OnClearView);
    ButtonRow()->addStretch();
    connect(AddButton(GetClient(), ButtonRow(), IDOK), &QPushButton::clicked, this, [this] { OnOK(); });
    connect(AddButton(GetClient(), ButtonRow(), IDCANCEL), &QPushButton::clicked, this,
            [this] { OnCancel(); });
}

CPlcErrorDlg::~CPlcErrorDlg() {
    // Covers a dialog destroyed without OnOK or OnCancel: Poll must not outlive the members it
    // uses.
    m_thread.Wait();
}

bool CPlcErrorDlg::OnInitDialog() {
    if (!CFaultDlgBase::OnInitDialog())
        return false;
    setWindowTitle(g_language.GetString(u"440"_qs));
    const std::pair<int, const char*> texts[] = {
        {IDC_HISTORY, "435"}, {IDC_RESET, "441"}, {IDC_CLEAR_VIEW, "442"}, {IDOK, "62"}, {IDCANCEL, "63"}};
    for (const auto& [id, key] : texts)
        static_cast<QPushButton*>(GetDlgItem(id))->setText(g_language.GetString(QString::fromLatin1(key)));
    m_thread.Start(&CPlcErrorDlg::Poll, this);
    return true;
}

// The worker: a pass at once, then one each time the wait clock passed kPollWaits waits of kPollWaitMs, in
// waits that end early on a stop. It reads only; the pass goes to the dialog's thread.
void CPlcErrorDlg::Poll(platform::tagThreadParam& param) {
    auto* dialog = static_cast<CPlcErrorDlg*>(param.pData);
    for (;;) {
        {
            // Held over both the pause check and the read, so a pause cannot slip in between them.
            // It is released before the wait below, so OnHistory waits for one read at most, not
            // for the whole interval.
            const std::lock_guard lock(dialog->m_readLock);
            if (!dialog->m_bReadPaused) {
                QVector<tagErrorInfo> records;
                const int result = CommLink().GetPlcErrorInfo(CMD_READ_ERRORS, &records);
                // The records are copied into the call. With the dialog as context, calls still
                // queued when it is destroyed are dropped.
                QMetaObject::invokeMethod(
                    dialog, [dialog, result, records] { dialog->ApplyPass(result, records); },
                    Qt::QueuedConnection);
            }
        }
        // 50 waits of 100 ms make 5000 ms, counted from the end of the read, so a slow read pushes
        // the next pass back.
        const qint64 due = platform::WaitClockNow() + qint64(kPollWaits) * kPollWaitMs;
        while (platform::WaitClockNow() < due) {
            platform::WaitUntil([&param] { return param.nStop != 0; }, kPollWaitMs);
            if (param.nStop)
                return;
        }
    }
}

void CPlcErrorDlg::ApplyPass(int result, const QVector<tagErrorInfo>& records) {
    // A failed pass leaves the rows of the last good one standing.
    if (result != COMM_RESULT_DONE) {
        CMainFrame::ReportCommResult(result, u"210999"_qs);
        return;
    }
    const QList<QStringList> rows = MergeFaultRows(Rows(), records);
    ShowRows(rows);
    if (!rows.isEmpty())
        RefreshDetails();
}

void CPlcErrorDlg::OnHistory() {
    {
        // Waits for a read in progress: none starts while the history is open.
        const std::lock_guard lock(m_readLock);
        m_bReadPaused = 1;
    }
    CPlcErrorHistoryDlg history(nullptr);
    history.DoModal();
    // Needs no lock: the flag is atomic, and the worker sees it at its next pass, which may be a
    // full interval away.
    m_bReadPaused = 0;
}

void CPlcErrorDlg::OnResetFaults() {
    // On success the view is emptied at once; a fault the controller still reports comes back with
    // a later pass.
    const int result = CommLink().SingleCommand(132);
    if (result == COMM_RESULT_DONE)
        ClearView();
    else
        CMainFrame::ReportCommResult(result, u"210545"_qs);
}

void CPlcErrorDlg::OnOK() {
    // A false result drops the close and leaves the dialog open; OnCancel does the same.
    if (m_thread.Wait())
        CFaultDlgBase::OnOK();
}

void CPlcErrorDlg::OnCancel() {
    if (m_thread.Wait())
        CFaultDlgBase::OnCancel();
}
