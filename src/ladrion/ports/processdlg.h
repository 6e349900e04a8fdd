#pragma once
// The progress of a GPRS terminal transfer: a text and a bar, driven by the transfer thread's posted
// progress; Esc or the close button shown at the end stops a run that has not finished.

#include "baslet/widgets/scrolldialog.h"

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class CProcessDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 446 };
    enum : int { IDC_TEXT = 1508, IDC_PROGRESS = 1137 };
    enum Mode : int { kDownload = 0, kUpload = 1 };

    explicit CProcessDlg(QWidget* parent = nullptr);

    // Before each run: the mode, both flags cleared, and what a cancel tells the transfer.
    void Prepare(int mode, std::function<void()> onCancel);
    bool IsCancelled() const { return m_bCancelled; }
    bool IsFinished() const { return m_bFinished; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    bool event(QEvent* event) override;

private:
    void OnProgress(int position, int rangeMax);

    int m_nMode = kDownload;
    int m_nRangeMax = 0;
    bool m_bCancelled = false;
    bool m_bFinished = false;
    std::function<void()> m_onCancel;
    QLabel* m_pText = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pClose = nullptr;
};
