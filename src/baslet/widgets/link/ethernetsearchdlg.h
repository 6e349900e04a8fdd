#pragma once
// The controller search: one broadcast name probe answered by every controller that hears it, or a scan of
// an address range that connects to each address in turn. The search runs on a worker that never touches a
// widget: each controller found and each progress step reach the dialog as queued calls, applied in order
// on its thread. The row the user clicks gives the address the opener takes. The opener gives the link the
// range scan probes through, and may name the models in the PLC column.

#include "baslet/core/nethelpers.h"
#include "baslet/core/projectrecords.h"
#include "baslet/core/sharedtypes.h"
#include "baslet/widgets/scrolldialog.h"
#include "platform/customthread.h"

#include <functional>

class QLabel;
class QTreeWidget;

// The controller calls of the range scan, made on the search's worker thread.
struct tagSearchLink {
    // Opens the link with the settings; true when the controller answered a state request.
    std::function<bool(const tagSerialInfo& settings)> probe;
    std::function<tagPlcName()> readName;
    // Closes the port, once the search has ended.
    std::function<void()> close;
};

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
    // Where the broadcast probe goes; new dialogs take the default destination.
    QString m_strProbeHost;
    quint16 m_nProbePort = kNameProbePort;
    // The default destination: 255.255.255.255 and kNameProbePort unless a test points it at a loopback
    // broadcast address and a port of its own (an empty host restores it).
    static void SetDefaultProbe(const QString& host, quint16 port);
    int m_nExtraSeconds = 0; // added to the range scan's reply time-out
    tagSearchLink m_link;
    // The PLC column's text of a controller's model; the column stays empty without it.
    std::function<QString(std::uint16_t model)> m_fModelName;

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
    QLabel* m_pNote = nullptr;
    platform::CCustomThread m_thread;
};
