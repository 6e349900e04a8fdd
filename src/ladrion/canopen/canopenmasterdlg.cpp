/*
 * Edits the CANopen master in a sheet of two pages: one for the master's own settings, one that
 * gives the PDOs of each node their D registers. DoModal copies the source data into m_work, both
 * pages read and change that copy through GetWorkingCopy, and OnSheetOK writes it back, so a
 * cancelled sheet leaves the source as it was. The settings page stores its fields in
 * CheckAndStore after checking them, whereas the node page changes slaves in the copy at once and
 * leaves only its master fields to CheckAndStore. RegisterCanopenMasterSheet ties the sheet to a
 * document's data.
 */
#include "ladrion/canopen/canopenmasterdlg.h"

#include "ladrion/canopen/canbaudrates.h"
#include "ladrion/canopen/canopenmasterassigndlg.h"
#include "ladrion/canopen/canopenmasterpdoaddrdlg.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/canopen/canopenview.h"
#include "ladrion/canopen/pdoregistertext.h"
#include "ladrion/shell/controls/customlistctrl.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/fieldbus/canopenstartup.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Data role under which AppendNode keeps the node ID on a list item; FocusedSlave uses it to get
// from the item back to the slave.
constexpr int kNodeRole = Qt::UserRole;
// Upper limit, itself allowed, for both start fields of the node list page; CheckStarts applies
// it.
constexpr qint64 kHighestStart = 7500;

// A list of the page: full rows, grid lines, columns as fractions of its width.
template <typename List> List* MakeList(QWidget* parent, int id, const QStringList& headers) {
    auto* list = WithControlId(new List(parent), id);
    list->setRootIsDecorated(false);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setStyleSheet(
        u"QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"_qs);
    return list;
}

// Clicks on empty space of a node list clear its selection and focus.
class EmptyClickClears : public QObject {
public:
    // The list is the parent and deletes the filter, so callers need not keep the pointer. The
    // filter sits on the viewport, where an item view receives its mouse presses.
    explicit EmptyClickClears(QTreeWidget* list, std::function<void()> after)
        : QObject(list), m_list(list), m_after(std::move(after)) {
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            !m_list->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            // Selection and current item are separate in Qt, and FocusedSlave goes by the current
            // item, so both are reset. m_after runs last and sees the cleared state; returning
            // true keeps the press from the list itself.
            m_list->clearSelection();
            m_list->setCurrentItem(nullptr);
            m_after();
            return true;
        }
        return false;
    }

private:
    QTreeWidget* m_list;
    std::function<void()> m_after;
};

} // namespace

// ---- settings page ----

CCanopenMasterSettingDlg::CCanopenMasterSettingDlg(CCanopenMasterDlg& sheet)
    : CCanopenPage(CanText("796")), m_sheet(sheet) {
    setObjectName(QString::number(IDD));
}

// Creates the controls of both variants, then hides those the current one does not use, then fills
// in the values and connects the signals last. bTakenOver decides the variant and with it the list
// of baud rates.
void CCanopenMasterSettingDlg::OnInitDialog() {
    const CanopenData& data = m_sheet.GetWorkingCopy();
    const bool module = data.bTakenOver != 0;
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(CanLabel(this, 2388, "797"), 0, 0);
    QBoxLayout* idCell = nullptr;
    // idCell is filled in by this call, which therefore has to come before addLayout.
    m_pNodeId = MakeNodeIdEdit(this, idCell, IDC_NODE_ID, IDC_NODE_SPIN, 63);
    top->addLayout(idCell, 0, 1);
    top->addWidget(CanLabel(this, 2389, "382"), 1, 0);
    m_pBaud = WithControlId(new QComboBox(this), IDC_BAUD);
    top->addWidget(m_pBaud, 1, 1);
    layout->addLayout(top);

    auto* syncGroup = WithControlId(new QGroupBox(CanText("803"), this), 2158);
    auto* sync = new QGridLayout(syncGroup);
    m_pSync = WithControlId(new QCheckBox(CanText("805"), syncGroup), IDC_SYNC_PRODUCER);
    sync->addWidget(m_pSync, 0, 0, 1, 2);
    sync->addWidget(CanLabel(syncGroup, 2390, "798"), 1, 0);
    auto* cobId = WithControlId(new QLineEdit(syncGroup), IDC_SYNC_COB_ID);
    cobId->setEnabled(false);
    sync->addWidget(cobId, 1, 1);
    sync->addWidget(CanLabel(syncGroup, 2391, "799"), 2, 0);
    m_pSyncPeriod = MakeDigitsEdit(syncGroup, IDC_SYNC_PERIOD);
    sync->addWidget(m_pSyncPeriod, 2, 1);
    layout->addWidget(syncGroup);

    auto* heartGroup = WithControlId(new QGroupBox(CanText("745"), this), 2159);
    auto* heart = new QGridLayout(heartGroup);
    m_pHeartbeat = WithControlId(new QCheckBox(CanText("806"), heartGroup), IDC_HEARTBEAT_PRODUCER);
    heart->addWidget(m_pHeartbeat, 0, 0, 1, 2);
    heart->addWidget(CanLabel(heartGroup, 2392, "800"), 1, 0);
    m_pHeartbeatTime = MakeDigitsEdit(heartGroup, IDC_HEARTBEAT_TIME);
    heart->addWidget(m_pHeartbeatTime, 1, 1);
    layout->addWidget(heartGroup);

    auto* otherGroup = WithControlId(new QGroupBox(CanText("804"), this), 2160);
    auto* other = new QGridLayout(otherGroup);
    int row = 0;
    for (const auto& [id, key] :
         {std::pair{int(IDC_NO_ACCESS_IN_RUN), "807"}, std::pair{int(IDC_CONTINUE_ON_ERROR), "809"},
          std::pair{int(IDC_NODE_MONITORING), "810"}, std::pair{int(IDC_DOWNLOAD_SDO), "808"}})
        other->addWidget(WithControlId(new QCheckBox(CanText(key), otherGroup), id), row++, 0, 1, 2);
    other->addWidget(CanLabel(otherGroup, 1394, "801"), row, 0);
    m_pSdoTimeout = MakeDigitsEdit(otherGroup, IDC_SDO_TIMEOUT);
    other->addWidget(m_pSdoTimeout, row++, 1);
    other->addWidget(CanLabel(otherGroup, 1267, "802"), row, 0);
    m_pMonitorStart = MakeDigitsEdit(otherGroup, IDC_MONITOR_START);
    other->addWidget(m_pMonitorStart, row++, 1);
    layout->addWidget(otherGroup);
    layout->addStretch(1);

    // -1 means that the stored rate has no position in the combo box. With bTakenOver set the
    // stored index is the position itself, provided the list is long enough; otherwise the network
    // index is translated into one.
    int baudPosition = -1;
    if (module) {
        m_pBaud->addItems(canbaud::ModuleRateNames());
        baudPosition = data.byBaudIndex < m_pBaud->count() ? data.byBaudIndex : -1;
        for (int id : {1826, 1840, 1841, 1812, 1842, 1056, 1057, 1394, 1267})
            Item(id)->hide();
    } else {
        m_pBaud->addItems(canbaud::NetworkRateNames(true, false));
        baudPosition = canbaud::NetworkIndexToPosition(data.byBaudIndex);
        // The box is only hidden: it is still filled below and read back by CheckAndStore, so the
        // stored value survives OK.
        Item(IDC_DOWNLOAD_SDO)->hide();
    }
    if (baudPosition >= 0) {
        m_pBaud->setCurrentIndex(baudPosition);
    } else if (!module && canbaud::IsNetworkIndex(data.byBaudIndex)) {
        // 800 Kbit/s, which the built-in master does not offer: shown, and kept unless another is chosen.
        ShowStoredOutsideList(m_pBaud, canbaud::NetworkRateName(data.byBaudIndex), false);
    } else {
        // The older system block keeps the rate code, one above the index; its 0 is no rate.
        const CDataManageCenter* hub = theApp.GetDataCenter();
        // Decides whether the index is shown as stored or one higher: without bTakenOver and with
        // an older system block, or no data center, a stored 3 reads 4. The cast to quint8 wraps,
        // so a stored 255 reads 0.
        const bool ownIndex = module || (hub && hub->IsCanOnMainNew());
        ShowStoredOutsideList(m_pBaud,
                              QString::number(ownIndex ? data.byBaudIndex : quint8(data.byBaudIndex + 1)));
    }
    const tagCanMaster& master = data.master;
    m_pNodeId->setText(QString::number(data.byNodeId));
    m_pSync->setChecked(master.bSyncProducer != 0);
    // Shown in hexadecimal for information only; the field is disabled and CheckAndStore does not
    // read it.
    cobId->setText(QString::number(master.dwSyncCobId, 16));
    m_pSyncPeriod->setText(QString::number(master.dwSyncPeriod));
    m_pHeartbeat->setChecked(master.bHeartbeatProducer != 0);
    m_pHeartbeatTime->setText(QString::number(master.wHeartbeatTime));
    (Item<QCheckBox>(IDC_NO_ACCESS_IN_RUN))->setChecked(master.bNoAccessWhileRunning != 0);
    (Item<QCheckBox>(IDC_CONTINUE_ON_ERROR))->setChecked(master.bContinueOnSdoError != 0);
    (Item<QCheckBox>(IDC_NODE_MONITORING))->setChecked(master.bNodeMonitoring != 0);
    (Item<QCheckBox>(IDC_DOWNLOAD_SDO))->setChecked(data.bDownloadSdo != 0);
    m_pSdoTimeout->setText(QString::number(master.wSdoTimeout));
    m_pMonitorStart->setText(QString::number(master.wMonitorStart));
    // The signals are connected only below, so the enabled state that matches the stored check
    // boxes has to be set by hand here.
    m_pSyncPeriod->setEnabled(m_pSync->isChecked());
    m_pHeartbeatTime->setEnabled(m_pHeartbeat->isChecked());
    // clicked reports user actions only, so the setChecked(false) inside OnSyncToggled does not
    // call it again. The heartbeat box asks no question and can use toggled.
    connect(m_pSync, &QCheckBox::clicked, this, [this](bool on) { OnSyncToggled(on); });
    connect(m_pHeartbeat, &QCheckBox::toggled, m_pHeartbeatTime, &QWidget::setEnabled);
}

// Asks before the master takes SYNC production over from a slave. Agreement is only noted in
// m_bSyncTakenOver; the slaves keep their flag until OnSheetOK, so ticking the box again repeats
// the question. Refusal clears the box. The note is not withdrawn when the box is cleared later,
// which is why OnSheetOK also tests the master's bSyncProducer.
void CCanopenMasterSettingDlg::OnSyncToggled(bool on) {
    if (on) {
        for (const tagCanSlave& slave : m_sheet.GetWorkingCopy().lstSlaves) {
            if (!slave.bSyncProducer)
                continue;
            if (slave.byNodeId != 0) {
                if (platform::MessageBoxByKey(u"210963"_qs, platform::MB_OKCANCEL | platform::MB_ICONQUESTION,
                                              int(slave.byNodeId)) == platform::IDOK)
                    m_bSyncTakenOver = true;
                else
                    m_pSync->setChecked(false);
            }
            // The question names the first producer in the list only; OnSheetOK stops every slave
            // that has the flag.
            break;
        }
    }
    m_pSyncPeriod->setEnabled(m_pSync->isChecked());
}

// Runs all checks before the first assignment, so a refused field leaves the working copy
// unchanged. Values are read as qint64 and narrowed only after their range is known to fit the
// stored type.
bool CCanopenMasterSettingDlg::CheckAndStore() {
    CanopenData& data = m_sheet.GetWorkingCopy();
    qint64 nodeId = 0, heartbeat = 0, period = 0, timeout = 0, monitor = 0;
    if (!CheckCanRange(m_pNodeId, 1, 63, nodeId))
        return false;
    // The master shares the ID space of its slaves, so an ID that a slave already uses is refused
    // even within 1 to 63.
    for (const tagCanSlave& slave : data.lstSlaves)
        if (slave.byNodeId == nodeId) {
            RefuseCanField(m_pNodeId, "210962", int(nodeId));
            return false;
        }
    // Heartbeat time and SYNC period are checked and stored only while their box is ticked. With
    // the box off, the number in the disabled field is ignored and the stored one is kept.
    const bool heartbeatOn = m_pHeartbeat->isChecked();
    const bool syncOn = m_pSync->isChecked();
    if (heartbeatOn && !CheckCanRange(m_pHeartbeatTime, 10, 65535, heartbeat))
        return false;
    if (syncOn && !CheckCanRange(m_pSyncPeriod, 0, 4294967, period))
        return false;
    if (!CheckCanRange(m_pSdoTimeout, 0, 30000, timeout) || !CheckCanRange(m_pMonitorStart, 0, 7800, monitor))
        return false;
    if (!CheckChosen(m_pBaud, FieldName(CanText("382"))))
        return false;
    const auto checked = [this](int id) { return qint32((Item<QCheckBox>(id))->isChecked() ? 1 : 0); };
    tagCanMaster& master = data.master;
    data.bDownloadSdo = checked(IDC_DOWNLOAD_SDO);
    data.byNodeId = quint8(nodeId);
    // Reverses the translation made in OnInitDialog. A rate shown from outside the list has no
    // position of its own, so the stored index is kept for a module and is passed along to
    // PositionToNetworkIndex otherwise.
    if (data.bTakenOver)
        data.byBaudIndex = quint8(m_pBaud->currentIndex() < 0 ? data.byBaudIndex : m_pBaud->currentIndex());
    else
        data.byBaudIndex = quint8(canbaud::PositionToNetworkIndex(m_pBaud->currentIndex(), data.byBaudIndex));
    master.bSyncProducer = syncOn;
    master.bHeartbeatProducer = heartbeatOn;
    master.bNoAccessWhileRunning = checked(IDC_NO_ACCESS_IN_RUN);
    master.bContinueOnSdoError = checked(IDC_CONTINUE_ON_ERROR);
    master.bNodeMonitoring = checked(IDC_NODE_MONITORING);
    if (syncOn)
        master.dwSyncPeriod = quint32(period);
    if (heartbeatOn)
        master.wHeartbeatTime = quint16(heartbeat);
    master.wSdoTimeout = quint16(timeout);
    master.wMonitorStart = quint16(monitor);
    return true;
}

// ---- node list page ----

CCanopenMasterAddrDlg::CCanopenMasterAddrDlg(CCanopenMasterDlg& sheet)
    : CCanopenPage(CanText("787")), m_sheet(sheet) {
    setObjectName(QString::number(IDD));
}

// Builds the page and fills it before connecting any signal, so the initial state is set by direct
// calls to OnAutoToggled and FillNodeLists.
void CCanopenMasterAddrDlg::OnInitDialog() {
    const CanopenData& data = m_sheet.GetWorkingCopy();
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    m_pAuto = WithControlId(new QCheckBox(CanText("788"), this), IDC_AUTO_ASSIGN);
    top->addWidget(m_pAuto, 0, 0, 1, 2);
    m_pReassign = WithControlId(new QPushButton(CanText("789"), this), IDC_REASSIGN);
    top->addWidget(m_pReassign, 0, 3);
    top->addWidget(CanLabel(this, 2388, "790"), 1, 0);
    m_pRxStart = MakeDigitsEdit(this, IDC_RX_START);
    top->addWidget(m_pRxStart, 1, 1);
    top->addWidget(CanLabel(this, 2389, "791"), 1, 2);
    m_pTxStart = MakeDigitsEdit(this, IDC_TX_START);
    top->addWidget(m_pTxStart, 1, 3);
    layout->addLayout(top);

    const QStringList nodeHeaders{CanText("3975004"), CanText("210977")};
    auto* nodes = new QGridLayout;
    nodes->addWidget(CanLabel(this, 2390, "792"), 0, 0);
    nodes->addWidget(CanLabel(this, 2391, "793"), 0, 2);
    m_pUnconfigured = MakeList<QTreeWidget>(this, IDC_UNCONFIGURED, nodeHeaders);
    m_pConfigured = MakeList<CCustomListCtrl>(this, IDC_CONFIGURED, nodeHeaders);
    nodes->addWidget(m_pUnconfigured, 1, 0);
    auto* buttons = new QVBoxLayout;
    m_pAdd = WithControlId(new QPushButton(u"+"_qs, this), IDC_ADD);
    m_pRemove = WithControlId(new QPushButton(u"-"_qs, this), IDC_REMOVE);
    buttons->addStretch(1);
    buttons->addWidget(m_pAdd);
    buttons->addWidget(m_pRemove);
    buttons->addStretch(1);
    nodes->addLayout(buttons, 1, 1);
    nodes->addWidget(m_pConfigured, 1, 2);
    layout->addLayout(nodes, 1);

    const QStringList registerHeaders{CanText("210969"), CanText("60264"), CanText("60265"),
                                      CanText("210937")};
    auto* registers = new QHBoxLayout;
    for (const auto& [group, key, id, list] : {std::tuple{2158, "794", int(IDC_RX_REGISTERS), &m_pRxList},
                                               std::tuple{2159, "795", int(IDC_TX_REGISTERS), &m_pTxList}}) {
        auto* box = WithControlId(new QGroupBox(CanText(key), this), group);
        auto* inner = new QVBoxLayout(box);
        *list = MakeList<QTreeWidget>(box, id, registerHeaders);
        inner->addWidget(*list);
        registers->addWidget(box);
    }
    layout->addLayout(registers, 1);

    m_pAdd->setEnabled(false);
    m_pRemove->setEnabled(false);
    m_pAuto->setChecked(data.master.bAutoAssign != 0);
    m_pRxStart->setText(QString::number(data.master.wRxMappingStart));
    m_pTxStart->setText(QString::number(data.master.wTxMappingStart));
    OnAutoToggled();
    // The stored choice stays visible but cannot be changed here; the start fields and the
    // reassign button still follow it.
    if (data.bTakenOver)
        m_pAuto->setEnabled(false);
    FillNodeLists();

    connect(m_pAuto, &QCheckBox::toggled, this, [this] { OnAutoToggled(); });
    connect(m_pReassign, &QPushButton::clicked, this, [this] { Reassign(); });
    connect(m_pAdd, &QPushButton::clicked, this, [this] { AddNode(); });
    connect(m_pRemove, &QPushButton::clicked, this, [this] { RemoveNode(); });
    // Add belongs to the left list and Remove to the right one; a click on an unconfigured node
    // enables the first and disables the second.
    connect(m_pUnconfigured, &QTreeWidget::itemClicked, this, [this] {
        m_pAdd->setEnabled(true);
        m_pRemove->setEnabled(false);
    });
    new EmptyClickClears(m_pUnconfigured, [this] {
        m_pAdd->setEnabled(false);
        m_pRemove->setEnabled(false);
    });
    // Shared by a change of the focused node and by a click on empty space. Without a current item
    // it disables Remove, and FillRegisterLists leaves both register lists empty.
    const auto configuredChanged = [this] {
        m_pAdd->setEnabled(false);
        m_pRemove->setEnabled(m_pConfigured->currentItem() != nullptr);
        FillRegisterLists();
    };
    connect(m_pConfigured, &QTreeWidget::currentItemChanged, this, configuredChanged);
    new EmptyClickClears(m_pConfigured, configuredChanged);
    // The row number is all that is passed on; EditPdoAddress works out the PDO from it.
    for (QTreeWidget* list : {m_pRxList, m_pTxList})
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list](QTreeWidgetItem* item) {
            EditPdoAddress(list == m_pRxList, list->indexOfTopLevelItem(item));
        });
    for (QTreeWidget* list : {m_pUnconfigured, static_cast<QTreeWidget*>(m_pConfigured)})
        KeepColumnShares(list, {0.2, 2.0 / 3});
    for (QTreeWidget* list : {m_pRxList, m_pTxList})
        KeepColumnShares(list, {6.0 / 20, 4.0 / 20, 5.0 / 20, 4.0 / 20});
    setMinimumSize(760, 540);
}

void CCanopenMasterAddrDlg::OnAutoToggled() {
    const bool on = m_pAuto->isChecked();
    m_pRxStart->setEnabled(on);
    m_pTxStart->setEnabled(on);
    m_pReassign->setEnabled(on);
}

// Adds one node to either list. With focus set on the configured list, setCurrentItem triggers
// configuredChanged, which looks the slave up by its ID; the ID therefore has to be on the item
// before it gets the focus.
void CCanopenMasterAddrDlg::AppendNode(QTreeWidget* list, const tagCanSlave& slave, bool focus) {
    auto* item = new QTreeWidgetItem(list, {QString::number(slave.byNodeId), slave.strProductName});
    item->setData(0, kNodeRole, int(slave.byNodeId));
    if (focus) {
        list->setCurrentItem(item);
        item->setSelected(true);
    }
}

// Rebuilds both lists from bPdoMapped and focuses the first configured node. The signals of the
// configured list are blocked meanwhile, since clearing and focusing would otherwise refill the
// register lists along the way; one FillRegisterLists at the end does it instead.
void CCanopenMasterAddrDlg::FillNodeLists() {
    const QSignalBlocker block(m_pConfigured);
    m_pUnconfigured->clear();
    m_pConfigured->clear();
    bool first = true;
    for (const tagCanSlave& slave : m_sheet.GetWorkingCopy().lstSlaves) {
        if (slave.bPdoMapped) {
            AppendNode(m_pConfigured, slave, first);
            first = false;
        } else {
            AppendNode(m_pUnconfigured, slave, false);
        }
    }
    m_pRemove->setEnabled(false);
    FillRegisterLists();
}

// Returns a pointer into the working copy, so changes made through it are part of the sheet's data
// at once. It is null when the list has no current item or no slave has the ID.
tagCanSlave* CCanopenMasterAddrDlg::FocusedSlave(QTreeWidget* list) const {
    const QTreeWidgetItem* item = list->currentItem();
    if (!item)
        return nullptr;
    const int nodeId = item->data(0, kNodeRole).toInt();
    for (tagCanSlave& slave : m_sheet.GetWorkingCopy().lstSlaves)
        if (slave.byNodeId == nodeId)
            return &slave;
    return nullptr;
}

// Shows one row per mapped object of the focused node, PDO after PDO. EditPdoAddress counts
// through the same order to find the PDO of a row, so the two must change together.
void CCanopenMasterAddrDlg::FillRegisterLists() {
    m_pRxList->clear();
    m_pTxList->clear();
    const tagCanSlave* slave = FocusedSlave(m_pConfigured);
    if (!slave)
        return;
    const bool module = m_sheet.GetWorkingCopy().bTakenOver != 0;
    for (const auto& [list, pdos] :
         {std::pair{m_pRxList, &slave->lstRxPdo}, std::pair{m_pTxList, &slave->lstTxPdo}}) {
        for (const tagCanPdo& pdo : *pdos) {
            // The register texts run parallel to arrMapping; value() gives an empty text should
            // there be fewer of them. Index and subindex are in hexadecimal: 0x6040 with subindex
            // 10 reads 6040:A.
            const QStringList texts = PdoRegisterTexts(pdo, module);
            for (size_t i = 0; i < pdo.arrMapping.size(); ++i) {
                const tagCanMapping& mapping = pdo.arrMapping[i];
                new QTreeWidgetItem(list,
                                    {texts.value(qsizetype(i)), QString::number(pdo.wCommIndex, 16).toUpper(),
                                     QString::number(mapping.wIndex, 16).toUpper() + u':' +
                                         QString::number(mapping.bySubIndex, 16).toUpper(),
                                     QString::number(mapping.dwBits)});
            }
        }
    }
}

// Without automatic assignment the start fields are disabled and play no part, so they pass
// unchecked.
bool CCanopenMasterAddrDlg::CheckStarts() {
    if (!m_pAuto->isChecked())
        return true;
    for (QLineEdit* edit : {m_pRxStart, m_pTxStart}) {
        qint64 value = 0;
        // The cast to quint64 lets one comparison catch both ends: -1 turns into a huge number and
        // fails like 7501.
        if (!ReadNumber(edit, value) || quint64(value) > quint64(kHighestStart)) {
            RefuseCanField(edit, "210365", 0, int(kHighestStart));
            return false;
        }
    }
    return true;
}

// Marks the node as configured and lays its PDOs out one after another. rx and tx are running
// counters that the caller owns: if the first PDO starts at 100 and UpdateRegisterRange returns 4,
// the next one starts at 104, and Reassign carries the counters on to the next node.
void CCanopenMasterAddrDlg::AssignNode(tagCanSlave& slave, int& rx, int& tx) const {
    const int module = m_sheet.GetWorkingCopy().bTakenOver;
    slave.bPdoMapped = 1;
    for (tagCanPdo& pdo : slave.lstRxPdo) {
        pdo.wFirstReg = quint16(rx);
        rx += pdo.UpdateRegisterRange(module);
    }
    for (tagCanPdo& pdo : slave.lstTxPdo) {
        pdo.wFirstReg = quint16(tx);
        tx += pdo.UpdateRegisterRange(module);
    }
}

// Configures the focused unconfigured node, with starts that are either computed or asked for in
// CCanopenMasterAssignDlg. A refused start field or a cancelled dialog returns before anything has
// changed.
void CCanopenMasterAddrDlg::AddNode() {
    tagCanSlave* slave = FocusedSlave(m_pUnconfigured);
    if (!slave)
        return;
    int rx = 0, tx = 0;
    if (m_pAuto->isChecked()) {
        if (!CheckStarts())
            return;
        // GetNextPdoAddress takes the starts from the data it is called on. A copy lets it work
        // with the numbers now in the fields, while the working copy gets them only in
        // CheckAndStore.
        CanopenData starts = m_sheet.GetWorkingCopy();
        starts.master.wRxMappingStart = quint16(m_pRxStart->text().toUInt());
        starts.master.wTxMappingStart = quint16(m_pTxStart->text().toUInt());
        rx = starts.GetNextPdoAddress(true);
        tx = starts.GetNextPdoAddress(false);
    } else {
        // Each PDO occupies whole registers, so its bits are rounded up to words of 16 before
        // adding: 8 bits give 23 / 16 = 1 word, 64 bits give 79 / 16 = 4. The minimum of 1 keeps
        // the last register from falling below the first in the dialog when there is nothing to
        // map.
        const auto words = [](const std::vector<tagCanPdo>& pdos) {
            int sum = 0;
            for (const tagCanPdo& pdo : pdos)
                sum += (pdo.byBits + 15) / 16;
            return std::max(sum, 1);
        };
        CCanopenMasterAssignDlg assign(slave->byNodeId, slave->strProductName, words(slave->lstRxPdo),
                                       words(slave->lstTxPdo), this);
        if (assign.DoModal() != CScrollDialog::IDOK)
            return;
        rx = assign.GetRxStart();
        tx = assign.GetTxStart();
    }
    // The registers must be set before the node is appended, because focusing the new item fills
    // the register lists from them. The slave pointer outlives the deleted list item, as it points
    // into the working copy.
    AssignNode(*slave, rx, tx);
    delete m_pUnconfigured->currentItem();
    // Add stays off until another unconfigured node is clicked, even if the left list still has
    // items.
    m_pAdd->setEnabled(false);
    AppendNode(m_pConfigured, *slave, true);
}

// Returns the focused node to the unconfigured list and clears its registers. The slave is changed
// first, since deleting the focused item moves the focus and thereby refills the register lists
// for the node that follows, or empties them.
void CCanopenMasterAddrDlg::RemoveNode() {
    tagCanSlave* slave = FocusedSlave(m_pConfigured);
    if (!slave)
        return;
    for (std::vector<tagCanPdo>* pdos : {&slave->lstRxPdo, &slave->lstTxPdo})
        for (tagCanPdo& pdo : *pdos)
            pdo.wFirstReg = pdo.wLastReg = 0;
    slave->bPdoMapped = 0;
    delete m_pConfigured->currentItem();
    AppendNode(m_pUnconfigured, *slave, false);
}

// Lays out all configured nodes anew in the order of the slave list, replacing addresses they had
// before, hence the question. One pair of counters runs through all nodes, so each begins where
// the previous one stopped. Afterwards the first configured node has the focus.
void CCanopenMasterAddrDlg::Reassign() {
    if (!m_pAuto->isChecked() ||
        platform::MessageBoxByKey(u"210978"_qs, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) !=
            platform::IDOK ||
        !CheckStarts())
        return;
    int rx = int(m_pRxStart->text().toUInt());
    int tx = int(m_pTxStart->text().toUInt());
    for (tagCanSlave& slave : m_sheet.GetWorkingCopy().lstSlaves)
        if (slave.bPdoMapped)
            AssignNode(slave, rx, tx);
    FillNodeLists();
}

// Edits the registers of the PDO behind a double-clicked row, in manual mode only. A row of -1,
// for an item that is not at top level, is ignored.
void CCanopenMasterAddrDlg::EditPdoAddress(bool receive, int row) {
    if (m_pAuto->isChecked() || row < 0)
        return;
    tagCanSlave* slave = FocusedSlave(m_pConfigured);
    if (!slave)
        return;
    int total = 0;
    for (tagCanPdo& pdo : receive ? slave->lstRxPdo : slave->lstTxPdo) {
        // total is the number of rows up to and including this PDO. With 2 and 3 mapped objects,
        // row 3 is not reached by total 2 but is by total 5, so it belongs to the second PDO. A
        // PDO without objects has no row and is passed over.
        total += int(pdo.arrMapping.size());
        if (total <= row)
            continue;
        CCanopenMasterPdoAddrDlg dialog(pdo.wFirstReg, pdo.byBits, pdo.wMapIndex, this);
        if (dialog.DoModal() == CScrollDialog::IDOK) {
            pdo.wFirstReg = quint16(dialog.GetStart());
            // The last register is inclusive: start 100 with 4 words ends at 103. Other PDOs keep
            // their addresses.
            pdo.wLastReg = quint16(dialog.GetStart() + dialog.GetWords() - 1);
            FillRegisterLists();
        }
        return;
    }
}

// Stores just the master's assignment mode and, in automatic mode, the two starts; in manual mode
// the stored starts are kept. The nodes' registers are already in the working copy.
bool CCanopenMasterAddrDlg::CheckAndStore() {
    if (!CheckStarts())
        return false;
    tagCanMaster& master = m_sheet.GetWorkingCopy().master;
    master.bAutoAssign = m_pAuto->isChecked();
    if (m_pAuto->isChecked()) {
        master.wRxMappingStart = quint16(m_pRxStart->text().toUInt());
        master.wTxMappingStart = quint16(m_pTxStart->text().toUInt());
    }
    return true;
}

// ---- the sheet ----

CCanopenMasterDlg::CCanopenMasterDlg(const QString& caption, QWidget* parent)
    : CCustomPropertySheet(caption, parent), m_settings(*this), m_addresses(*this) {
    // The pages are members of the sheet and hold a reference to it, so they reach m_work for as
    // long as it exists.
    AddPage(&m_settings);
    AddPage(&m_addresses);
}

// Takes a fresh copy on every run, before the pages open and read it. Without a source there is
// nothing to edit, and the result is the same as for Cancel.
int CCanopenMasterDlg::DoModal() {
    if (!m_pSource)
        return IDCANCEL;
    m_work = *m_pSource;
    return CCustomPropertySheet::DoModal();
}

// The one place where the source is written, and only with the complete copy.
bool CCanopenMasterDlg::OnSheetOK() {
    // One SYNC producer per network: the slaves that produced it stop, and their start-up lists say so.
    if (m_settings.SyncTakenOver() && m_work.master.bSyncProducer) {
        for (tagCanSlave& slave : m_work.lstSlaves) {
            if (!slave.bSyncProducer)
                continue;
            slave.bSyncProducer = 0;
            // The start-up list is rebuilt after the flag has been cleared, so that it is made
            // from the new state.
            BuildStartupSdos(slave, theApp.GetPublicPath(), false);
        }
    }
    *m_pSource = m_work;
    return true;
}

void RegisterCanopenMasterSheet() {
    // The runner gets true only after OK, when the document's data has already been replaced. The
    // sheet is local to the call and works on the document through the pointer given to SetSource;
    // the int argument is not used.
    SetCanopenSheetRunner(true, [](CCanopenDoc& document, int, QWidget* parent) {
        CCanopenMasterDlg sheet(CanText("3975000"), parent);
        sheet.SetSource(&document.GetCanopenData());
        return sheet.DoModal() == CCanopenMasterDlg::IDOK;
    });
}
