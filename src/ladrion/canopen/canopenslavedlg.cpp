/*
 * Edits one CANopen slave in a property sheet that works on a copy. DoModal copies the slave out
 * of the network, refreshes it from its EDS data and adds the remaining pages, each of which holds
 * a reference to the sheet. The settings page loads the copy into its controls in OnInitDialog and
 * writes them back in CheckAndStore, which also rebuilds the start-up list. OnSheetOK puts the
 * copy into the network's slave list as its last step, so a cancelled sheet leaves the network as
 * it was. SetNetwork has to come before DoModal.
 */
#include "ladrion/canopen/canopenslavedlg.h"

#include "ladrion/canopen/canopenslaveheartdlg.h"
#include "ladrion/canopen/canopenslaveinfodlg.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/canopen/canopenview.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/edshelpers.h"
#include "baslet/fieldbus/canopeneds.h"
#include "baslet/fieldbus/canopenstartup.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Highest node id accepted when the network's bTakenOver is set; otherwise the limit is 63.
constexpr int kModuleMaxNodeId = 31;

QString HexText(quint32 value) {
    return u"0x"_qs + QString::number(value, 16);
}

} // namespace

CCanopenSlaveSettingDlg::CCanopenSlaveSettingDlg(CCanopenSlaveDlg& sheet)
    : CCanopenPage(CanText("828")), m_sheet(sheet) {
    setObjectName(QString::number(IDD));
}

// Builds the controls, loads the working copy into them and connects the signals last. Loading
// therefore triggers none of the handlers, and the states that depend on other controls are set by
// hand before the connections.
void CCanopenSlaveSettingDlg::OnInitDialog() {
    const tagCanSlave& slave = m_sheet.GetWorkingCopy();
    const CanopenData& network = m_sheet.GetNetwork();
    const bool module = network.bTakenOver != 0;
    m_strEdsPath = EsiLibraryFile(theApp.GetPublicPath(), slave.strEdsFile);

    auto* layout = new QGridLayout(this);
    auto* general = WithControlId(new QGroupBox(CanText("15"), this), 2158);
    auto* g = new QGridLayout(general);
    g->addWidget(CanLabel(general, 2388, "829"), 0, 0);
    m_nMaxNodeId = module ? kModuleMaxNodeId : 63;
    QBoxLayout* idCell = nullptr;
    m_pNodeId = MakeNodeIdEdit(general, idCell, IDC_NODE_ID, IDC_NODE_SPIN, m_nMaxNodeId);
    g->addLayout(idCell, 0, 1);
    auto* info = WithControlId(new QPushButton(CanText("811"), general), IDC_DEVICE_INFO);
    g->addWidget(info, 0, 2);
    int row = 1;
    for (const auto& [id, key] :
         {std::pair{int(IDC_NO_INIT), "832"}, std::pair{int(IDC_CONTINUE_ON_ERROR), "833"},
          std::pair{int(IDC_RESTORE), "836"}})
        g->addWidget(WithControlId(new QCheckBox(CanText(key), general), id), row++, 0, 1, 2);
    m_pRestore = WithControlId(new QComboBox(general), IDC_RESTORE_CHOICE);
    g->addWidget(m_pRestore, row - 1, 2);
    g->addWidget(WithControlId(new QCheckBox(CanText("834"), general), IDC_CREATE_ALL_SDO), row++, 0, 1, 3);
    g->addWidget(WithControlId(new QCheckBox(CanText("835"), general), IDC_EMCY), row, 0, 1, 2);
    m_pEmcyCobId = WithControlId(new QLineEdit(general), IDC_EMCY_COB_ID);
    m_pEmcyCobId->setReadOnly(true);
    g->addWidget(m_pEmcyCobId, row++, 2);
    layout->addWidget(general, 0, 0);

    auto* control = WithControlId(new QGroupBox(CanText("830"), this), 2159);
    auto* c = new QGridLayout(control);
    m_pControl = new QButtonGroup(this);
    // The order must follow ErrorControl, because the index becomes the button id that checkedId
    // returns and that is compared with ControlHeartbeat (0), ControlGuarding (1) and ControlNone
    // (2).
    const std::pair<int, const char*> radios[] = {
        {IDC_HEARTBEAT, "837"}, {IDC_GUARDING, "838"}, {IDC_NO_SUPERVISION, "210673"}};
    for (int i = 0; i < 3; ++i) {
        auto* radio = WithControlId(new QRadioButton(CanText(radios[i].second), control), radios[i].first);
        m_pControl->addButton(radio, i);
        c->addWidget(radio, 0, i);
    }
    c->addWidget(CanLabel(control, 1820, "840"), 1, 0);
    m_pHeartbeatTime = MakeDigitsEdit(control, IDC_HEARTBEAT_TIME);
    c->addWidget(m_pHeartbeatTime, 1, 1);
    auto* consumers = WithControlId(new QPushButton(CanText("842"), control), IDC_CONSUMERS);
    c->addWidget(consumers, 1, 2);
    c->addWidget(CanLabel(control, 1821, "839"), 2, 0);
    m_pGuardTime = MakeDigitsEdit(control, IDC_GUARD_TIME);
    c->addWidget(m_pGuardTime, 2, 1);
    c->addWidget(CanLabel(control, 1823, "841"), 3, 0);
    m_pLifeFactor = MakeDigitsEdit(control, IDC_LIFE_FACTOR);
    c->addWidget(m_pLifeFactor, 3, 1);
    c->setRowStretch(4, 1);
    layout->addWidget(control, 0, 1);

    auto* syncGroup = WithControlId(new QGroupBox(CanText("803"), this), 2160);
    auto* s = new QGridLayout(syncGroup);
    s->addWidget(WithControlId(new QCheckBox(CanText("805"), syncGroup), IDC_SYNC_PRODUCER), 0, 0, 1, 2);
    s->addWidget(CanLabel(syncGroup, 2389, "798"), 1, 0);
    auto* syncCobId = WithControlId(new QLineEdit(syncGroup), IDC_SYNC_COB_ID);
    syncCobId->setReadOnly(true);
    s->addWidget(syncCobId, 1, 1);
    s->addWidget(CanLabel(syncGroup, 2390, "799"), 2, 0);
    m_pSyncPeriod = MakeDigitsEdit(syncGroup, IDC_SYNC_PERIOD);
    s->addWidget(m_pSyncPeriod, 2, 1);
    layout->addWidget(syncGroup, 1, 0);

    auto* identity = WithControlId(new QGroupBox(CanText("831"), this), 2161);
    auto* i = new QVBoxLayout(identity);
    for (const auto& [id, key] :
         {std::pair{int(IDC_CHECK_VENDOR), "843"}, std::pair{int(IDC_CHECK_PRODUCT), "844"},
          std::pair{int(IDC_CHECK_REVISION), "845"}})
        i->addWidget(WithControlId(new QCheckBox(CanText(key), identity), id));
    layout->addWidget(identity, 1, 1);
    layout->setRowStretch(2, 1);

    // Loading.
    m_pRestore->addItems(slave.arrRestoreChoices);
    // A stored choice beyond the list selects nothing: with 2 entries, choice 3 gives index -1.
    // CheckAndStore then keeps the stored number unless the user picks an entry.
    m_pRestore->setCurrentIndex(slave.byRestoreChoice < m_pRestore->count() ? slave.byRestoreChoice : -1);
    Check(IDC_RESTORE)->setChecked(slave.bFactorySettings != 0 && m_pRestore->count() > 0);
    Check(IDC_RESTORE)->setEnabled(m_pRestore->count() > 0);
    m_nTypedId = slave.byNodeId;
    m_pNodeId->setText(QString::number(slave.byNodeId));
    Check(IDC_NO_INIT)->setChecked(slave.bNoInit != 0);
    Check(IDC_CONTINUE_ON_ERROR)->setChecked(slave.bContinueOnSdoError != 0);
    Check(IDC_CREATE_ALL_SDO)->setChecked(slave.bCreateAllSdos != 0);
    Check(IDC_EMCY)->setChecked(slave.bEmcyEnabled != 0);
    m_pEmcyCobId->setText(HexText(slave.dwEmcyCobId));
    // Guarding wins if both flags are set, and heartbeat is the default when neither is;
    // bHeartbeat itself is not consulted.
    const int choice = slave.bNodeGuarding    ? ControlGuarding
                       : slave.bNoSupervision ? ControlNone
                                              : ControlHeartbeat;
    m_pControl->button(choice)->setChecked(true);
    m_pHeartbeatTime->setText(QString::number(slave.wHeartbeatTime));
    m_pGuardTime->setText(QString::number(slave.wGuardTime));
    m_pLifeFactor->setText(QString::number(slave.byLifeFactor));
    Check(IDC_SYNC_PRODUCER)->setChecked(slave.bSyncProducer != 0);
    syncCobId->setText(HexText(slave.dwSyncCobId));
    m_pSyncPeriod->setText(QString::number(slave.dwSyncPeriod));
    Check(IDC_CHECK_VENDOR)->setChecked(slave.bCheckVendor != 0);
    Check(IDC_CHECK_PRODUCT)->setChecked(slave.bCheckProduct != 0);
    Check(IDC_CHECK_REVISION)->setChecked(slave.bCheckRevision != 0);
    // Without the SYNC object the box is cleared as well as disabled, since CheckAndStore reads
    // its tick even when it is disabled.
    if (!slave.bHasSyncObject) {
        Check(IDC_SYNC_PRODUCER)->setChecked(false);
        Check(IDC_SYNC_PRODUCER)->setEnabled(false);
    }
    Item(IDC_NO_SUPERVISION)->setVisible(module);
    if (module) {
        // Hidden and disabled boxes keep the state loaded above, and CheckAndStore writes that
        // state back, so hiding them does not reset the options.
        for (int id : {1813, 1817, 1814, 1815, 1816})
            Item(id)->hide();
        for (int id : {1826, 1056, 1827, 1828, 1829})
            Item(id)->setEnabled(false);
    }
    m_pSyncPeriod->setEnabled(Check(IDC_SYNC_PRODUCER)->isChecked());
    m_pRestore->setEnabled(Check(IDC_RESTORE)->isChecked());
    ShowErrorControl();

    connect(m_pNodeId, &QLineEdit::textEdited, this, [this] { OnNodeIdTyped(); });
    connect(Check(IDC_RESTORE), &QCheckBox::toggled, m_pRestore, &QWidget::setEnabled);
    // Unlike toggled, clicked is not emitted by setChecked, so OnSyncToggled can take the tick
    // back without being called again.
    connect(Check(IDC_SYNC_PRODUCER), &QCheckBox::clicked, this, [this](bool on) { OnSyncToggled(on); });
    connect(m_pControl, &QButtonGroup::idClicked, this, [this] { ShowErrorControl(); });
    connect(info, &QPushButton::clicked, this, [this] {
        CCanopenSlaveInfoDlg dialog(m_sheet.GetWorkingCopy(), this);
        dialog.DoModal();
    });
    connect(consumers, &QPushButton::clicked, this, [this] { EditConsumers(); });
}

// Shows only the fields of the chosen mode: time and consumer button for heartbeat, guard time and
// life factor for guarding, none of them for no supervision. Hidden fields keep their text, so
// switching back brings up what was typed.
void CCanopenSlaveSettingDlg::ShowErrorControl() {
    const int choice = m_pControl->checkedId();
    for (int id : {1820, 1822, 1825})
        Item(id)->setVisible(choice == ControlHeartbeat);
    for (int id : {1821, 1831, 1823, 1824})
        Item(id)->setVisible(choice == ControlGuarding);
}

// Runs on each edit by the user and keeps m_nTypedId at the last id from 1 to 63. Typing 64 passes
// through 6, which is accepted, and then falls back to 6. The limit m_nMaxNodeId and the check for
// duplicate ids wait for CheckAndStore.
void CCanopenSlaveSettingDlg::OnNodeIdTyped() {
    bool ok = false;
    const int id = m_pNodeId->text().toInt(&ok);
    if (ok && id >= 1 && id <= 63) {
        m_nTypedId = id;
    } else if (!m_pNodeId->text().isEmpty()) {
        // An empty field does not get here, so that a new number can be typed; the EMCY id below
        // then still follows the last valid node.
        m_pNodeId->setText(QString::number(m_nTypedId));
    }
    m_pEmcyCobId->setText(HexText(0x80u + quint32(m_nTypedId)));
}

// Asks before this slave takes over SYNC production from another node. Nothing is changed in the
// other node here; OnSheetOK switches it off once the sheet is accepted.
void CCanopenSlaveSettingDlg::OnSyncToggled(bool on) {
    if (on) {
        const CanopenData& network = m_sheet.GetNetwork();
        int producer = 0;
        if (network.master.bSyncProducer) {
            producer = network.byNodeId;
        } else {
            for (size_t i = 0; i < network.lstSlaves.size(); ++i)
                if (int(i) != m_sheet.GetPosition() && network.lstSlaves[i].bSyncProducer) {
                    producer = network.lstSlaves[i].byNodeId;
                    break;
                }
        }
        if (producer != 0 &&
            platform::MessageBoxByKey(u"210963"_qs, platform::MB_OKCANCEL | platform::MB_ICONQUESTION,
                                      producer) != platform::IDOK)
            Check(IDC_SYNC_PRODUCER)->setChecked(false);
    }
    // Reads the box again instead of using the argument, because the answer above may have cleared
    // it.
    m_pSyncPeriod->setEnabled(Check(IDC_SYNC_PRODUCER)->isChecked());
}

// Consumers are edited on the working copy, and only OK in the dialog replaces them. They last
// only while heartbeat is chosen: CheckAndStore resets them for the other modes.
void CCanopenSlaveSettingDlg::EditConsumers() {
    CCanopenSlaveHeartDlg dialog(m_sheet.GetNetwork(), m_sheet.GetPosition(),
                                 m_sheet.GetWorkingCopy().arrConsumers, this);
    if (dialog.DoModal() == CScrollDialog::IDOK)
        m_sheet.GetWorkingCopy().arrConsumers = dialog.GetEntries();
}

// Checks every input before the first write, so a refusal returns false with the working copy
// untouched. Times of a mode that is not chosen are neither checked nor stored, so leftovers in
// them cannot block the page.
bool CCanopenSlaveSettingDlg::CheckAndStore() {
    tagCanSlave& slave = m_sheet.GetWorkingCopy();
    const CanopenData& network = m_sheet.GetNetwork();
    const bool module = network.bTakenOver != 0;
    qint64 nodeId = 0, heartbeat = 0, guard = 0, factor = 0, period = 0;
    if (!CheckCanRange(m_pNodeId, 1, m_nMaxNodeId, nodeId))
        return false;
    // The id must differ from the master's and from that of each other slave. The slave's own
    // entry in the network list is skipped, or keeping its id would count as a duplicate.
    bool used = nodeId == network.byNodeId;
    for (size_t i = 0; i < network.lstSlaves.size() && !used; ++i)
        used = int(i) != m_sheet.GetPosition() && network.lstSlaves[i].byNodeId == nodeId;
    if (used) {
        RefuseCanField(m_pNodeId, "210962", int(nodeId));
        return false;
    }
    const int choice = m_pControl->checkedId();
    if (choice == ControlHeartbeat && !CheckCanRange(m_pHeartbeatTime, 0, 65535, heartbeat))
        return false;
    if (choice == ControlGuarding &&
        (!CheckCanRange(m_pGuardTime, 0, 65535, guard) || !CheckCanRange(m_pLifeFactor, 0, 255, factor)))
        return false;
    const bool sync = Check(IDC_SYNC_PRODUCER)->isChecked();
    if (sync && !CheckCanRange(m_pSyncPeriod, 2, 4294967, period))
        return false;

    // Must run before byNodeId is overwritten, as the comparison needs the old id. The COB-IDs of
    // the PDOs are worked out again for the new node id; with an unchanged id they stay as they
    // are unless bTakenOver is set.
    if (nodeId != slave.byNodeId || module) {
        for (std::vector<tagCanPdo>* pdos : {&slave.lstRxPdo, &slave.lstTxPdo})
            for (tagCanPdo& pdo : *pdos)
                pdo.dwCobId = g_GetPdoId(quint8(nodeId), pdo.wCommIndex, m_strEdsPath);
    }
    slave.byNodeId = quint8(nodeId);
    // The EMCY COB-ID is 0x80 plus the node id: node 10 gets 0x8a.
    slave.dwEmcyCobId = 0x80u + quint32(nodeId);
    slave.bFactorySettings = Check(IDC_RESTORE)->isChecked();
    // Without a selection the stored number is kept, rather than replaced by -1, which the cast
    // would turn into 255.
    if (m_pRestore->count() > 0 && m_pRestore->currentIndex() >= 0)
        slave.byRestoreChoice = quint8(m_pRestore->currentIndex());
    slave.bNoInit = Check(IDC_NO_INIT)->isChecked();
    slave.bContinueOnSdoError = Check(IDC_CONTINUE_ON_ERROR)->isChecked();
    const qint32 createAll = Check(IDC_CREATE_ALL_SDO)->isChecked();
    // Compared before the new value is stored; BuildStartupSdos is told below whether the option
    // changed.
    const bool createAllChanged = createAll != slave.bCreateAllSdos;
    slave.bCreateAllSdos = createAll;
    slave.bEmcyEnabled = Check(IDC_EMCY)->isChecked();
    slave.bCheckProduct = Check(IDC_CHECK_PRODUCT)->isChecked();
    slave.bCheckVendor = Check(IDC_CHECK_VENDOR)->isChecked();
    slave.bCheckRevision = Check(IDC_CHECK_REVISION)->isChecked();
    slave.bHeartbeat = choice == ControlHeartbeat;
    slave.bNodeGuarding = choice == ControlGuarding;
    slave.bNoSupervision = choice == ControlNone;
    if (choice == ControlHeartbeat) {
        slave.wHeartbeatTime = quint16(heartbeat);
    } else {
        if (choice == ControlGuarding) {
            slave.wGuardTime = quint16(guard);
            slave.byLifeFactor = quint8(factor);
        }
        // Consumers are kept only with heartbeat. Otherwise each entry is reset to disabled, node
        // 0 and 750, the same values the consumer dialog gives a disabled row; the number of
        // entries stays.
        for (tagCanHeartBeat& entry : slave.arrConsumers)
            entry = tagCanHeartBeat{0, 0, 750};
    }
    slave.bSyncProducer = sync;
    if (sync)
        slave.dwSyncPeriod = quint32(period);
    // Comes last, because the list is built from the slave whose fields were written above.
    BuildStartupSdos(slave, theApp.GetPublicPath(), createAllChanged);
    return true;
}

CCanopenSlaveDlg::CCanopenSlaveDlg(const QString& caption, QWidget* parent)
    : CCustomPropertySheet(caption, parent), m_settings(*this), m_axis(*this), m_pdos(*this),
      m_startup(*this) {
    AddPage(&m_settings);
}

// Returns IDCANCEL without showing anything when there is no network or the position is outside
// the slave list.
int CCanopenSlaveDlg::DoModal() {
    if (!m_pNetwork || m_nPosition < 0 || m_nPosition >= int(m_pNetwork->lstSlaves.size()))
        return IDCANCEL;
    m_work = m_pNetwork->lstSlaves[size_t(m_nPosition)];
    RefreshSlaveFromEds(m_work, theApp.GetPublicPath());
    // The axis page only for a CiA 402 drive, which the working copy knows once it is taken.
    if (GetPageCount() == 1) {
        if (m_work.axis.bEnabled)
            AddPage(&m_axis);
        AddPage(&m_pdos);
        AddPage(&m_startup);
    }
    return CCustomPropertySheet::DoModal();
}

// Finishes the pages and then writes to the network. The axis check, which can refuse, comes
// before the first write, so returning false leaves the network unchanged.
bool CCanopenSlaveDlg::OnSheetOK() {
    if (m_pdos.IsCreated())
        BuildStartupSdos(m_work, theApp.GetPublicPath(), false);
    if (m_startup.IsCreated())
        m_startup.StoreEntries();
    if (m_axis.IsCreated() && !m_axis.CheckAndStore()) {
        m_axis.BringToFront();
        return false;
    }
    // One SYNC producer per network: the others stop, and their start-up lists no longer enable it.
    if (m_work.bSyncProducer) {
        m_pNetwork->master.bSyncProducer = 0;
        for (size_t i = 0; i < m_pNetwork->lstSlaves.size(); ++i) {
            tagCanSlave& other = m_pNetwork->lstSlaves[i];
            if (int(i) == m_nPosition || !other.bSyncProducer)
                continue;
            other.bSyncProducer = 0;
            BuildStartupSdos(other, theApp.GetPublicPath(), false);
        }
    }
    m_pNetwork->lstSlaves[size_t(m_nPosition)] = m_work;
    return true;
}

void RegisterCanopenSlaveSheet() {
    SetCanopenSheetRunner(false, [](CCanopenDoc& document, int node, QWidget* parent) {
        CanopenData& network = document.GetCanopenData();
        CCanopenSlaveDlg sheet(CanText("3975001"), parent);
        sheet.SetNextPdoAddresses(network.GetNextPdoAddress(true), network.GetNextPdoAddress(false));
        // Turns the node number into a list position: node 2 is slave 0. Lower numbers give a
        // negative position, which DoModal answers with IDCANCEL.
        sheet.SetNetwork(&network, node - 2);
        return sheet.DoModal() == CCanopenSlaveDlg::IDOK;
    });
}
