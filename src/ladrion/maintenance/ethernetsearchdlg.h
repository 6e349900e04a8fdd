#pragma once
// The controller search: one broadcast name probe answered by every controller that hears it, or a scan of
// an address range that connects to each address in turn. The search runs on a worker that never touches a
// widget: each controller found and each progress step reach the dialog as queued calls, applied in order
// on its thread. The row the user clicks gives the address the opener takes.

#include "ladrion/shell/dialogregistry.h"

#include "baslet/core/nethelpers.h"
#include "baslet/widgets/scrolldialog.h"
#include "platform/customthread.h"

class QTreeWidget;

class CEthernetSearchDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 611,
        IDC_BROADCAST = 2131,
        IDC_RANGE = 2132,
        IDC_START_LABEL = 2388,
        IDC_END_LABEL = 2389,
        IDC_START = 2126,
        IDC_END = 2127,
        IDC_PROGRESS = 1137,
        IDC_SEARCH = 2128,
        IDC_STOP = 2129,
        IDC_RESULT_GROUP = 2158,
        IDC_LIST = 1279,
    };
    enum Mode { MODE_BROADCAST, MODE_RANGE };

    // Addresses with the first octet highest: the link's controller (seeds the range) and the PC's adapter
    // (the local address of every probe; 0 any).
    CEthernetSearchDlg(std::uint32_t linkIp, std::uint32_t localIp, QWidget* parent = nullptr);
    ~CEthernetSearchDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnModeChanged();
    void OnSearch();
    void OnStopSearch();

    // The address of the row last clicked; empty when none.
    QString m_strResult;
    // Where the broadcast probe goes.
    QString m_strProbeHost = QStringLiteral("255.255.255.255");
    quint16 m_nProbePort = kNameProbePort;
    int m_nExtraSeconds = 0; // added to the range scan's reply time-out

private:
    static void SearchThreadProc(platform::tagThreadParam& param);
    void SearchBroadcast(platform::tagThreadParam& param);
    void SearchRange(platform::tagThreadParam& param);
    // On the dialog's thread, in the order the worker found them.
    void AddRow(const QString& address, const tagPlcName& name);
    void OnSearchFinished();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::uint32_t m_dwLinkIp;
    std::uint32_t m_dwLocalIp;
    int m_nMode = MODE_BROADCAST;
    tagSearchRange m_range; // of the running range scan
    QTreeWidget* m_pList = nullptr;
    platform::CCustomThread m_thread;
};

// The search as its openers run it: TCP is the selected link kind while the dialog runs and the previous
// kind after it. args.results in: "linkIp", "localIp" (addresses, first octet highest), "extraSeconds";
// out after OK with a row clicked: "address".
int RunEthernetSearch(DialogArgs& args);
void RegisterEthernetSearchDialog();
