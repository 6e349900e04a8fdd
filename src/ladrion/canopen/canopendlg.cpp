/*
 * Edits the CAN port settings of one of two record types in a single dialog. OnInitDialog loads
 * whichever record is set into common members, DoDataExchange moves those to and from the
 * controls, and OnOK writes them back into the same record. The chosen protocol decides which
 * fields can be edited. The record is changed only after every check in OnOK has passed, so a
 * cancelled or refused dialog leaves it as it was.
 */
#include "ladrion/canopen/canopendlg.h"

#include "ladrion/canopen/canbaudrates.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/fieldbus/canopendata.h"
#include "baslet/fieldbus/canopensetting.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr quint32 kHighestNodeId = 63;
} // namespace

CCanOpenDlg::CCanOpenDlg(QWidget* parent)
    : CScrollDialog(IDD, parent), m_pProtocol(WithControlId(new QComboBox, IDC_PROTOCOL)),
      m_pNodeId(WithControlId(new QLineEdit, IDC_NODE_ID)), m_pBaud(WithControlId(new QComboBox, IDC_BAUD)),
      m_pSyncCobId(WithControlId(new QLineEdit, IDC_SYNC_COB_ID)),
      m_pSyncPeriod(MakeDigitsEdit(nullptr, IDC_SYNC_PERIOD)),
      m_pHeartbeat(MakeDigitsEdit(nullptr, IDC_HEARTBEAT)) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    // Builds one titled box with a label and a control in each row. The controls were created
    // without a parent, and setParent hands them to the box, which then owns them.
    const auto group = [&](int id, const char* key,
                           std::initializer_list<std::tuple<int, const char*, QWidget*>> rows) {
        auto* box = WithControlId(new QGroupBox(CanText(key), client), id);
        auto* grid = new QGridLayout(box);
        int row = 0;
        for (const auto& [labelId, labelKey, control] : rows) {
            grid->addWidget(WithControlId(new QLabel(CanText(labelKey), box), labelId), row, 0);
            control->setParent(box);
            grid->addWidget(control, row++, 1);
        }
        grid->setColumnStretch(1, 1);
        layout->addWidget(box);
    };
    group(2158, "743", {{2388, "738", m_pProtocol}, {2389, "739", m_pNodeId}, {2390, "382", m_pBaud}});
    group(2159, "744", {{2391, "740", m_pSyncCobId}, {2392, "741", m_pSyncPeriod}});
    group(2160, "745", {{2393, "742", m_pHeartbeat}});
    layout->addLayout(MakeOkCancelRow(this, client));
    // The SYNC COB-ID is for display; nothing enables this field again and OnOK does not store it.
    m_pSyncCobId->setEnabled(false);
    client->resize(client->sizeHint().expandedTo(QSize(380, 0)));
    // The activated signal comes from a choice by the user, not from setting the index in code, so
    // loading a record does not run OnProtocolChanged.
    connect(m_pProtocol, &QComboBox::activated, this, [this] { OnProtocolChanged(); });
}

// Fills the lists and members from the record. The base class's part comes after that, and
// ApplyProtocolRules last because it reads the protocol list's current index.
bool CCanOpenDlg::OnInitDialog() {
    setWindowTitle(CanText("737"));
    SetOkCancelTexts(this);
    m_pProtocol->clear();
    // 210673 none; the CANopen slave and master texts are ours: 210961 and 210959 read a plain Slave and
    // Master.
    for (const char* key : {"210673", "3975001", "3975000", "481"})
        m_pProtocol->addItem(CanText(key));
    m_pBaud->clear();
    int baudPosition = -1;
    if (m_pSetting) {
        m_pBaud->addItems(canbaud::ModuleRateNames());
        m_nProtocol = m_pSetting->byProtocol;
        m_nHeartbeat = m_pSetting->dwHeartbeat;
        m_nSyncPeriod = m_pSetting->module.wMasterParam2;
        m_strSyncCobId = platform::FormatText(u"0x%X"_qs, quint32(m_pSetting->module.wMasterParam3));
        m_nNodeId = m_pSetting->byStation;
        // Module codes count from 1: code 6 selects position 5, 500 Kbit/s, while code 0 gives -1
        // and is shown as stored further down.
        baudPosition = canbaud::ModuleCodeToPosition(m_pSetting->byBaud);
    } else if (m_pNetwork) {
        // The list must leave out 800 Kbit/s, because NetworkIndexToPosition and
        // PositionToNetworkIndex count positions without it.
        m_pBaud->addItems(canbaud::NetworkRateNames(false, false));
        m_nProtocol = m_pNetwork->byProtocol;
        m_nNodeId = m_pNetwork->byNodeId;
        baudPosition = canbaud::NetworkIndexToPosition(m_pNetwork->byBaudIndex);
        m_nHeartbeat = m_pNetwork->master.wHeartbeatTime;
        m_nSyncPeriod = m_pNetwork->master.dwSyncPeriod;
        m_strSyncCobId = u"0x80"_qs;
    }
    // A position outside the list selects nothing here; the branches below show the stored rate or
    // code instead.
    if (baudPosition >= 0 && baudPosition < m_pBaud->count())
        m_pBaud->setCurrentIndex(baudPosition);
    else if (m_pNetwork && canbaud::IsNetworkIndex(m_pNetwork->byBaudIndex)) // 800 Kbit/s, kept as stored
        ShowStoredOutsideList(m_pBaud, canbaud::NetworkRateName(m_pNetwork->byBaudIndex), false);
    else // an older record's 0, or a code of no rate: shown as stored until a rate is chosen
        ShowStoredOutsideList(m_pBaud, QString::number(m_pSetting   ? m_pSetting->byBaud
                                                       : m_pNetwork ? m_pNetwork->byBaudIndex
                                                                    : 0));
    // Remembered so that OnProtocolChanged can bring the master's node id back after another
    // protocol was tried.
    if (m_nProtocol == kMasterProtocol)
        m_nMasterNodeId = m_nNodeId;
    if (!CScrollDialog::OnInitDialog())
        return false;
    ApplyProtocolRules();
    m_bInitialised = true;
    return true;
}

bool CCanOpenDlg::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    dx.ComboIndex(m_pProtocol, m_nProtocol).Number(m_pNodeId, m_nNodeId);
    // The exchange works on a copy, so reading the controls back leaves m_strSyncCobId unchanged.
    QString cobId = m_strSyncCobId;
    dx.Text(m_pSyncCobId, cobId);
    // Both record types take 16 bits or more for the period, and OnOK narrows it to quint16 for
    // one of them, hence the upper bound.
    dx.Number(m_pSyncPeriod, m_nSyncPeriod, 0u, 65535u);
    // The network record keeps the heartbeat time in 16 bits: a wider value is refused, not cut.
    if (m_pNetwork)
        dx.Number(m_pHeartbeat, m_nHeartbeat, 0u, 65535u);
    else
        dx.Number(m_pHeartbeat, m_nHeartbeat);
    return dx.Ok();
}

void CCanOpenDlg::ApplyProtocolRules() {
    const int p = m_pProtocol->currentIndex();
    m_pSyncPeriod->setEnabled(p == kMasterProtocol);
    m_pHeartbeat->setEnabled(p == kMasterProtocol);
    m_pNodeId->setEnabled(p == 1 || p == 3);
    // The first entry, none, locks the baud rate, and OnOK then does not ask for one.
    m_pBaud->setEnabled(p >= 1 && p <= 3);
}

void CCanOpenDlg::OnProtocolChanged() {
    // Typed values are read first, otherwise UpdateData(false) below would overwrite them with old
    // ones. If a value is refused, the fields still follow the protocol now shown.
    if (!UpdateData(true)) {
        ApplyProtocolRules();
        return;
    }
    if (m_bInitialised && m_pProtocol->currentIndex() == kMasterProtocol) {
        // Back on the master, the remembered id replaces the one entered for another protocol.
        m_nNodeId = m_nMasterNodeId;
        UpdateData(false);
    }
    ApplyProtocolRules();
}

void CCanOpenDlg::OnOK() {
    if (!UpdateData(true))
        return;
    // The exchange gives the node id no range, so it is checked here: 63 passes, 0 and 64 are
    // refused and nothing is stored.
    if (m_nNodeId == 0 || m_nNodeId > kHighestNodeId) {
        RefuseCanField(m_pNodeId, "210315", 1, 63);
        return;
    }
    if (m_pBaud->isEnabled() && !CheckChosen(m_pBaud, FieldName(CanText("382"))))
        return;
    const int position = m_pBaud->currentIndex();
    if (m_pSetting) {
        m_pSetting->byProtocol = quint8(m_nProtocol);
        m_pSetting->byStation = quint8(m_nNodeId);
        // A list without selection gives position -1, which keeps the stored code; position 5 is
        // stored as 6.
        m_pSetting->byBaud = quint8(canbaud::PositionToModuleCode(position, m_pSetting->byBaud));
        m_pSetting->dwHeartbeat = m_nHeartbeat;
        m_pSetting->module.wMasterParam2 = quint16(m_nSyncPeriod);
    } else if (m_pNetwork) {
        m_pNetwork->byProtocol = quint8(m_nProtocol);
        m_pNetwork->byNodeId = quint8(m_nNodeId);
        // Positions after the first skip index 1 again: position 2 is stored as index 3, 250
        // Kbit/s. Without a selection the old index stays.
        m_pNetwork->byBaudIndex = quint8(canbaud::PositionToNetworkIndex(position, m_pNetwork->byBaudIndex));
        // The cast loses nothing, as DoDataExchange refuses more than 65535 for this record type.
        m_pNetwork->master.wHeartbeatTime = quint16(m_nHeartbeat);
        m_pNetwork->master.dwSyncPeriod = m_nSyncPeriod;
    }
    done(IDOK);
}

void RegisterCanPortDialog() {
    RegisterTreeDialog(TreeDialog::CanopenSetting, [](TreeDialogRequest& request) {
        // Without a record there is nothing to edit, so the request ends as if cancelled.
        if (!request.record)
            return int(CScrollDialog::IDCANCEL);
        CCanOpenDlg dialog;
        // The index alone tells the record's type and the casts check nothing, so whoever fills
        // the request must keep index and record matched.
        if (request.index == 2)
            dialog.SetRecord(static_cast<CanopenData*>(request.record));
        else
            dialog.SetRecord(static_cast<tagCanopenSetting*>(request.record));
        const int answer = dialog.DoModal();
        // The caller's mode changes only on OK; after a cancel it keeps its former value.
        if (answer == CScrollDialog::IDOK)
            request.mode = dialog.GetProtocol();
        return answer;
    });
}
