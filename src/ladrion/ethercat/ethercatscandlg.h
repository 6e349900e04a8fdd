#pragma once
// The EtherCAT bus scan: the project's slaves on the left, the slaves the controller's master found on the
// right with their differences in red, and the found slaves taken over into the project on request. The
// scan runs on a worker that never touches a widget: it hands every change of the window and every
// message to the dialog's thread and waits for it there.

#include "baslet/fieldbus/ethercatslave.h"
#include "baslet/widgets/scrolldialog.h"
#include "platform/customthread.h"

#include <QList>

#include <atomic>
#include <vector>

class CTreeCtrlEx;
class QProgressBar;
class QPushButton;
struct tagEtherCATSetting;
struct tagScannedSlave;

class CEthercatScanDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 607,
        IDC_PROJECT = 1744,
        IDC_SCANNED = 1745,
        IDC_PROGRESS = 1137,
        IDC_PROJECT_CAPTION = 2388,
        IDC_SCANNED_CAPTION = 2389,
    };

    explicit CEthercatScanDlg(QWidget* parent = nullptr);
    // Waits for the worker first.
    ~CEthercatScanDlg() override;

    // Fills the project's tree and starts the scan.
    bool OnInitDialog() override;
    // Update: ApplyScan.
    void OnOK() override;
    // Stops the worker, serving what it asks of the window meanwhile, then closes; a second Cancel during
    // that wait does nothing.
    void OnCancel() override;

    void FillProjectTree();
    void FillScannedTree();
    // The update dialog, then the take-over with its choices; nothing changes when it is cancelled.
    void ApplyScan();
    // The found slaves into the project's master: keepAxes keeps its axes (those of removed slaves lose
    // their binding), keepSlaves appends the found slaves after the project's. False, with "210858" and
    // nothing changed, when the kept and found slaves together pass what the controller keeps.
    bool TakeOver(bool keepAxes, bool keepSlaves);

    const QList<tagEtherCATSlave>& GetScannedSlaves() const { return m_scanned; }
    CTreeCtrlEx* GetProjectTree() const { return m_pProject; }
    CTreeCtrlEx* GetScannedTree() const { return m_pScanned; }
    QProgressBar* GetProgress() const { return m_pProgress; }
    QPushButton* GetUpdateButton() const { return m_pUpdate; }
    // The worker has ended (or never started).
    bool IsScanOver() const { return m_bScanOver; }

private:
    static void ScanThread(platform::tagThreadParam& param);
    void RunScan(const std::atomic<int>& stop);
    // On the worker: the library's device of a slave found on the bus, kept as the next scanned slave; the
    // device's slot count, negative without a device.
    int TakeScannedSlave(const tagScannedSlave& found);
    // On the worker: the slot ids found on the bus into the slaves that have their device.
    void PlaceScannedModules(const std::vector<tagScannedSlave>& found);
    // Runs call on the dialog's thread and waits until it has run.
    template <typename Call> void OnDialogThread(Call call);

    platform::CCustomThread m_thread;
    QString m_library;
    QList<tagEtherCATSlave> m_scanned;
    std::vector<bool> m_hasDevice;
    std::atomic<bool> m_bScanOver{true};
    CTreeCtrlEx* m_pProject = nullptr;
    CTreeCtrlEx* m_pScanned = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pUpdate = nullptr;
};

// The dialog under its registry key.
void RegisterEthercatScanDlg();
