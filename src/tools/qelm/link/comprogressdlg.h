#pragma once
// A long transfer of a request list: the list runs on the Modbus master's worker while this dialog shows
// its progress; Cancel (after a question) lets the requests not yet sent go unsent. It holds the port open
// from its making to its end, so that the port stays open between the requests.

#include "baslet/widgets/scrolldialog.h"

#include <memory>

class QLabel;
class QProgressBar;

namespace qelm {

class CComModbusData;

class CComProgressDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 329 };
    enum : int { IDC_PROGRESS = 1230, IDC_PERCENT = 2388 };

    // The list stays the caller's; the worker shares it until the final progress arrives.
    CComProgressDlg(std::shared_ptr<qelm::CComModbusData> requests, bool write, QWidget* parent = nullptr);
    ~CComProgressDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    bool m_bStartFailed = false;

protected:
    bool event(QEvent* event) override;

private:
    void OnProgress(int count, int done);

    std::shared_ptr<qelm::CComModbusData> m_pRequests;
    bool m_bWrite;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pPercent = nullptr;
};

} // namespace qelm
