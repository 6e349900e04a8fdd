#pragma once
// The controller's current faults, read again every 5 seconds on a worker: a fault keeps its row while it
// stands. The worker only reads; each pass's records are merged into the grid on the dialog's thread. Fault
// reset (132), clear view and the history, which pauses the reads while it is open.

#include "ladrion/maintenance/faultdlgbase.h"

#include "platform/customthread.h"

#include <atomic>
#include <mutex>

class CPlcErrorDlg : public CFaultDlgBase {
    Q_OBJECT
public:
    enum { IDD = 575, IDC_HISTORY = 1901, IDC_RESET = 1844, IDC_CLEAR_VIEW = 1064 };
    // A pass every kPollWaits waits of kPollWaitMs.
    static constexpr int kPollWaits = 50;
    static constexpr int kPollWaitMs = 100;

    explicit CPlcErrorDlg(QWidget* parent = nullptr);
    ~CPlcErrorDlg() override;

    bool OnInitDialog() override;
    // Stop the worker first; a second close while it is stopping is ignored.
    void OnOK() override;
    void OnCancel() override;

    void OnHistory();
    void OnResetFaults();
    void OnClearView() { ClearView(); }
    // One pass of the worker, on the dialog's thread.
    void ApplyPass(int result, const QVector<tagErrorInfo>& records);

private:
    static void Poll(platform::tagThreadParam& param);

    platform::CCustomThread m_thread;
    std::mutex m_readLock; // held by the worker while it checks the pause and reads
    std::atomic<int> m_bReadPaused{0};
};
