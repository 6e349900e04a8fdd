/*
 * Runs the FPGA download from the OK button: path, typed code and package are checked, the
 * controller is asked to stop, the header is offered, and the image is sent straight away. Unlike
 * the firmware dialog, this one asks for no upgrade password and switches to no update mode.
 * OnTransferDone receives the result and ends the transfer.
 */
#include "ladrion/maintenance/fpgadlg.h"

#include "ladrion/maintenance/firmwarepackage.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/languagetext.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kLabels[4] = {CFPGADlg::IDC_PATH_LABEL, CFPGADlg::IDC_CODE_LABEL, CFPGADlg::IDC_TYPED_LABEL,
                            CFPGADlg::IDC_STATUS_LABEL};
} // namespace

CFPGADlg::CFPGADlg(QWidget* parent) : CPackageTransferDlg(IDD, IDC_STATUS, parent) {
    QWidget* client = GetClient();
    auto* grid = new QGridLayout;
    AddPackageRows(grid, client, 0, kLabels);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint().expandedTo(QSize(420, 0)));
}

bool CFPGADlg::OnInitDialog() {
    if (!CPackageTransferDlg::OnInitDialog())
        return false;
    setWindowTitle(Text("529"));
    SetPackageTexts(kLabels);
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("210323"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("174"));
    return true;
}

QString CFPGADlg::AllFilesFilter() const {
    return Text("211112");
}

QList<int> CFPGADlg::TransferControls() const {
    return {IDOK, IDCANCEL};
}

// Does not call the base OnOK, as the button starts a transfer instead of closing the dialog.
void CFPGADlg::OnOK() {
    if (IsTransferring())
        return;
    if (Path().isEmpty()) {
        platform::MessageBoxByKey(u"210824"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // The order matters: the stop request is last, so it is made only for a matching code and a
    // valid package. The model is kAny, which skips the family comparison.
    if (!CodeMatches() || !CheckPackageFile(firmwarepackage::kFpga, firmwarepackage::kAny, Path()) ||
        !theApp.GetMainFrame()->AskStopPLC(true))
        return;
    if (!SendPackageHeader(firmwarepackage::kFpga, firmwarepackage::kAny, CMD_CHECK_FPGA_HEADER, Path()))
        return;
    // Progress and status change only once the header is accepted; a refused package leaves them
    // as they were.
    SetProgress(0);
    SetStatus("210808");
    BeginTransfer();
    SendPackage(CMD_DOWNLOAD_FPGA);
}

void CFPGADlg::OnTransferDone(int result) {
    // One key serves both the status line and the message box, so the two cannot disagree.
    const char* key = result == COMM_RESULT_DONE ? "210813" : "210599";
    SetStatus(key);
    EndTransfer();
    platform::MessageBoxByKey(QString::fromLatin1(key),
                              platform::MB_OK | (result == COMM_RESULT_DONE ? platform::MB_ICONINFORMATION
                                                                            : platform::MB_ICONWARNING));
}
