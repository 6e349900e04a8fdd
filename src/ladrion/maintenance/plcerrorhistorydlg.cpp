/*
 * Shows the fault history stored in the controller, one blocking read at a time and without a
 * worker. Opening, Refresh and a successful clear all go through ReadHistory, which empties the
 * grid, reads and fills it again. The grid and the details come from the same base as the current
 * faults.
 */
#include "ladrion/maintenance/plcerrorhistorydlg.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/mainframe.h"

#include "baslet/core/csvdatamanager.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPushButton>

CPlcErrorHistoryDlg::CPlcErrorHistoryDlg(QWidget* parent) : CFaultDlgBase(IDD, parent) {
    const std::pair<int, std::function<void()>> buttons[] = {
        {IDC_CLEAR_HISTORY, [this] { OnClearHistory(); }},
        {IDC_REFRESH, [this] { ReadHistory(); }},
        {IDOK, [this] { OnOK(); }},
        {IDCANCEL, [this] { OnCancel(); }}};
    for (const auto& [id, run] : buttons) {
        // The stretch goes in just before OK, which parts the two history actions from OK and
        // Cancel.
        if (id == IDOK)
            ButtonRow()->addStretch();
        auto* button = new QPushButton(GetClient());
        button->setObjectName(QString::number(id));
        ButtonRow()->addWidget(button);
        connect(button, &QPushButton::clicked, this, run);
    }
}

bool CPlcErrorHistoryDlg::OnInitDialog() {
    if (!CFaultDlgBase::OnInitDialog())
        return false;
    setWindowTitle(g_language.GetString(u"435"_qs));
    const std::pair<int, const char*> texts[] = {
        {IDC_CLEAR_HISTORY, "438"}, {IDC_REFRESH, "439"}, {IDOK, "62"}, {IDCANCEL, "63"}};
    for (const auto& [id, key] : texts)
        static_cast<QPushButton*>(GetDlgItem(id))->setText(g_language.GetString(QString::fromLatin1(key)));
    ReadHistory();
    return true;
}

void CPlcErrorHistoryDlg::ReadHistory() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Emptied before the read, so after a failure no old rows pass for the present history.
    ClearView();
    QVector<tagErrorInfo> records;
    const int result = CommLink().GetPlcErrorInfo(CMD_READ_ERRORS_LONG, &records);
    // Restored before the result is looked at, so the error report does not appear under a wait
    // cursor; each override needs its own restore.
    QApplication::restoreOverrideCursor();
    if (result != COMM_RESULT_DONE) {
        CMainFrame::ReportCommResult(result, u"211000"_qs);
        return;
    }
    ShowRows(FaultRows(records));
    RefreshDetails();
}

void CPlcErrorHistoryDlg::OnClearHistory() {
    // This command brings no records back, hence the null list. The grid is then filled by a new
    // read, so it shows what the controller holds after the clear.
    const int result = CommLink().GetPlcErrorInfo(CMD_ERRORS_NO_REPLY, nullptr);
    if (result == COMM_RESULT_DONE)
        ReadHistory();
    else
        CMainFrame::ReportCommResult(result, u"211001"_qs);
}
