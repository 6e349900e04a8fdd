/*
 * Sends a package file to the device in the background and shows how far it has got. A derived
 * dialog places the widgets with AddPackageRows before OnInitDialog runs, since that writes into
 * them. For a transfer it calls BeginTransfer and then SendPackage; progress and end come back as
 * posted messages through event(), which moves the bar or calls OnTransferDone. m_bTransferring
 * ties these together: it blocks Cancel and decides whether an end message counts, so it must be
 * set before the package is sent and cleared by EndTransfer.
 */
#include "ladrion/maintenance/packagetransferdlg.h"

#include "ladrion/maintenance/validatedlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/languagetext.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {
constexpr int kCodeLength = 4;
} // namespace

CPackageTransferDlg::CPackageTransferDlg(int templateId, int statusId, QWidget* parent)
    : CScrollDialog(templateId, parent), m_nStatusId(statusId) {
    platform::RegisterMessageReceiver(this);
}

// Uses five grid rows and moves row on after the last widget of each: started at row 2, the path
// goes to row 2, the bar to row 6, and 7 is returned.
int CPackageTransferDlg::AddPackageRows(QGridLayout* grid, QWidget* parent, int row, const int labelIds[4]) {
    grid->addWidget(WithControlId(new QLabel(parent), labelIds[0]), row, 0);
    auto* path = WithControlId(new QLineEdit(parent), IDC_PATH);
    // The path can only come from OnBrowse, not from typing.
    path->setReadOnly(true);
    grid->addWidget(path, row, 1);
    auto* browse = WithControlId(new QPushButton(QStringLiteral("..."), parent), IDC_BROWSE);
    connect(browse, &QPushButton::clicked, this, &CPackageTransferDlg::OnBrowse);
    grid->addWidget(browse, row++, 2);
    grid->addWidget(WithControlId(new QLabel(parent), labelIds[1]), row, 0);
    auto* code = WithControlId(new QLineEdit(parent), IDC_CODE);
    code->setReadOnly(true);
    grid->addWidget(code, row++, 1);
    grid->addWidget(WithControlId(new QLabel(parent), labelIds[2]), row, 0);
    auto* typed = WithControlId(new QLineEdit(parent), IDC_TYPED_CODE);
    // Typing stops at kCodeLength characters, so a longer shown code could never be matched.
    typed->setMaxLength(kCodeLength);
    grid->addWidget(typed, row++, 1);
    grid->addWidget(WithControlId(new QLabel(parent), labelIds[3]), row, 0);
    grid->addWidget(WithControlId(new QLabel(QStringLiteral("--"), parent), m_nStatusId), row++, 1, 1, 2);
    auto* bar = WithControlId(new QProgressBar(parent), IDC_PROGRESS);
    bar->setRange(0, 100);
    bar->setValue(0);
    grid->addWidget(bar, row++, 0, 1, 3);
    return row;
}

void CPackageTransferDlg::SetPackageTexts(const int labelIds[4]) {
    // In the order of labelIds, which is also the order AddPackageRows uses; both must change
    // together.
    const char* keys[] = {"530", "376", "377", "531"};
    for (int i = 0; i < 4; ++i)
        static_cast<QLabel*>(GetDlgItem(labelIds[i]))->setText(Text(keys[i]));
}

bool CPackageTransferDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    // Drawn from the current time at each opening, so a code from an earlier opening is not kept.
    m_strCode = CValidateDlg::DrawHexCode(QDateTime::currentSecsSinceEpoch());
    static_cast<QLineEdit*>(GetDlgItem(IDC_CODE))->setText(m_strCode);
    SetProgress(0);
    return true;
}

void CPackageTransferDlg::OnCancel() {
    // The running download was given this dialog as its receiver, so a cancel is ignored until
    // EndTransfer.
    if (!m_bTransferring)
        CScrollDialog::OnCancel();
}

QString CPackageTransferDlg::Path() const {
    return static_cast<QLineEdit*>(GetDlgItem(IDC_PATH))->text();
}

bool CPackageTransferDlg::CodeMatches() const {
    if (static_cast<QLineEdit*>(GetDlgItem(IDC_TYPED_CODE))->text() == m_strCode)
        return true;
    platform::MessageBoxByKey(u"210333"_qs, platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

void CPackageTransferDlg::SetStatus(const char* key) {
    static_cast<QLabel*>(GetDlgItem(m_nStatusId))->setText(Text(key));
}

void CPackageTransferDlg::SetProgress(int percent) {
    static_cast<QProgressBar*>(GetDlgItem(IDC_PROGRESS))->setValue(percent);
}

void CPackageTransferDlg::OnBrowse() {
    QString path = Path();
    // The dialog is seeded with the present path, and the field changes only on a true result, so
    // backing out keeps the old choice.
    if (g_fGetFileNameByExt(path, u".bin"_qs, Text("31"), AllFilesFilter(), Text("3965002")))
        static_cast<QLineEdit*>(GetDlgItem(IDC_PATH))->setText(path);
}

void CPackageTransferDlg::BeginTransfer() {
    m_bTransferring = true;
    // EndTransfer asks TransferControls again, so an id left out of the second list would stay
    // disabled.
    for (const int id : TransferControls())
        GetDlgItem(id)->setEnabled(false);
}

void CPackageTransferDlg::SendPackage(int command) {
    // Done means only that the transfer was queued; its outcome comes later. A refusal is posted
    // instead of handled here, so OnTransferDone runs after this method has returned, as it does
    // for a real end.
    const int queued = CommLink().Download(Path(), command, this);
    // A transfer that could not start ends like a failed one, so the controls come back.
    if (queued != COMM_RESULT_DONE)
        platform::PostMessage(this, WM_COMM_TRANSFER_DONE, quintptr(queued), command);
}

// Nothing in this class calls it: the derived dialog must, or Cancel stays blocked.
void CPackageTransferDlg::EndTransfer() {
    m_bTransferring = false;
    for (const int id : TransferControls())
        GetDlgItem(id)->setEnabled(true);
}

bool CPackageTransferDlg::event(QEvent* event) {
    if (auto* message = platform::CPostedMessage::From(event)) {
        if (message->Message() == WM_COMM_PROGRESS) {
            // WParam is the amount done and LParam the total: 512 of 2048 gives 25. A total of
            // zero is skipped because it would divide by zero, and the product is taken in 64 bits
            // because 30,000,000 * 100 no longer fits in 32.
            if (message->LParam() != 0)
                SetProgress(int(qint64(message->WParam()) * 100 / message->LParam()));
            return true;
        }
        if (message->Message() == WM_COMM_TRANSFER_DONE) {
            // An end that arrives outside a transfer is consumed without reaching the derived
            // dialog.
            if (m_bTransferring)
                OnTransferDone(int(message->WParam()));
            return true;
        }
    }
    return CScrollDialog::event(event);
}
