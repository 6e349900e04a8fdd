/*
 * Shows one transfer run at a time, from Prepare through OnInitDialog to a closing result.
 * Progress arrives as posted messages in event(), which hands them to OnProgress; that moves the
 * bar and, at the end or on failure, swaps the text and reveals the close button. The finished and
 * cancelled flags link the two sides: OnProgress sets the first, OnCancel reads it to choose
 * between IDOK and a cancel.
 */
#include "ladrion/ports/processdlg.h"

#include "ladrion/ports/portblock.h"

#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/dialogfont.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct ModeTexts {
    const char* caption;
    const char* running;
    const char* finished;
    const char* failed;
};
// Indexed by m_nMode, so the rows must stay in the order of Mode: download first, then upload.
constexpr ModeTexts kTexts[2] = {{"210807", "210808", "210813", "210599"},
                                 {"210809", "210810", "210811", "210600"}};

} // namespace

CProcessDlg::CProcessDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    m_bIgnoreEnter = true;
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    m_pText = WithControlId(new QLabel(client), IDC_TEXT);
    m_pText->setWordWrap(true);
    // Room for the longest of the mode's texts, which replace one another while the dialog shows.
    m_pText->setMinimumHeight(3 * QFontMetrics(CDialogFont().normal).lineSpacing());
    layout->addWidget(m_pText);
    m_pProgress = WithControlId(new QProgressBar(client), IDC_PROGRESS);
    m_pProgress->setTextVisible(false);
    layout->addWidget(m_pProgress);
    layout->addLayout(portblock::MakeButtonRow(this, client));
    m_pOk = qobject_cast<QPushButton*>(GetDlgItem(1));
    m_pClose = qobject_cast<QPushButton*>(GetDlgItem(2));
    client->resize(client->sizeHint().expandedTo(QSize(380, 0)));
    platform::RegisterMessageReceiver(this);
}

void CProcessDlg::Prepare(int mode, std::function<void()> onCancel) {
    // Anything other than kUpload becomes kDownload, which keeps the index into kTexts within its
    // two rows.
    m_nMode = mode == kUpload ? kUpload : kDownload;
    m_bCancelled = false;
    m_bFinished = false;
    m_onCancel = std::move(onCancel);
}

bool CProcessDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    const ModeTexts& texts = kTexts[m_nMode];
    setWindowTitle(portblock::Text(texts.caption));
    m_pText->setText(portblock::Text(texts.running));
    m_pOk->hide();
    m_pClose->hide();
    m_nRangeMax = 0;
    // A provisional range, used until a report brings its own maximum.
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_bCancelled = false;
    return true;
}

bool CProcessDlg::event(QEvent* event) {
    if (auto* message = platform::CPostedMessage::From(event);
        message && message->Message() == WM_GPRS_PROGRESS) {
        // The detour through qintptr keeps the sign, since a negative position reports a failure.
        OnProgress(int(qintptr(message->WParam())), int(message->LParam()));
        return true;
    }
    return CScrollDialog::event(event);
}

void CProcessDlg::OnProgress(int position, int rangeMax) {
    // A report of a run that was stopped, or one arriving after the dialog closed, is dropped.
    if (m_bCancelled || !isVisible())
        return;
    // A report without a maximum keeps the last one: after (0, 40), a report (40, 0) still reaches
    // the end.
    if (rangeMax > 0) {
        m_nRangeMax = rangeMax;
        m_pProgress->setRange(0, rangeMax);
    }
    const ModeTexts& texts = kTexts[m_nMode];
    // m_bFinished stays false here, so closing after a failure takes the cancel path and also
    // calls m_onCancel.
    if (position < 0) {
        m_pClose->setText(portblock::Text("62"));
        m_pClose->show();
        m_pText->setText(portblock::Text(texts.failed));
        return;
    }
    m_pProgress->setValue(position);
    // The test for a position above 0 stops a first report of (0, 0) from matching the initial
    // maximum of 0 and counting as finished.
    if (position > 0 && position == m_nRangeMax) {
        m_pClose->setText(portblock::Text("62"));
        m_pClose->show();
        m_pText->setText(portblock::Text(texts.finished));
        m_bFinished = true;
    }
}

void CProcessDlg::OnOK() {
    // Enter does nothing: the run ends by itself or by the close button.
}

void CProcessDlg::OnCancel() {
    if (m_bFinished) {
        done(IDOK);
        return;
    }
    // Set before the callback runs, so a report that arrives meanwhile is already dropped by
    // OnProgress.
    m_bCancelled = true;
    if (m_onCancel)
        m_onCancel();
    done(IDCANCEL);
}
