/*
 * Keeps the CANopen network of the CAN port in m_data while it is edited, and moves it between
 * there and the system block. OnNewDocument fills m_data, the add, paste and delete methods change
 * it and end in NetworkChanged, and DoFileSave checks it and writes it back. KeepsNetworkRecord
 * picks between the two stored forms at each transfer. Baud rate, heartbeat time and SYNC period
 * can also change in the system block while the document is open, so a save reads them from there
 * before it writes. Node numbers run two ahead of positions in lstSlaves, because 0 is no node and
 * 1 is the master.
 */
#include "ladrion/canopen/canopendoc.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspaceids.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/edshelpers.h"
#include "baslet/core/edsprofile.h"
#include "baslet/fieldbus/canopeneds.h"
#include "baslet/fieldbus/canopensetting.h"
#include "baslet/fieldbus/canopenstartup.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "platform/messagebox.h"
#include "platform/widgets/view.h"

#include <QFileInfo>

#include <vector>

namespace {
constexpr int kMaxSlaves = 62;       // node ids 1 to 63 with the master
constexpr int kMaxModuleSlaves = 31; // the module's master has room for fewer
constexpr quint8 kFallbackMasterId = 63;
const QString kCrLf = QStringLiteral("\r\n");

// Null until the application has a data centre, so callers test the result before touching a
// record.
tagSysBlockInfo* SystemBlock() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    return hub ? hub->GetSysBlockInfoPtr() : nullptr;
}

// The newer controllers keep the network record itself; the others the CAN port record with its module.
bool KeepsNetworkRecord() {
    // Without a data centre this answers false, the same as for an older controller. The callers
    // test SystemBlock first, so they don't take that for a model.
    CDataManageCenter* hub = theApp.GetDataCenter();
    return hub && hub->IsCanOnMainNew();
}

QString LibraryFolder() {
    return theApp.GetPublicPath();
}

// The slave's new node id: the free one; when the master has it (a module master may share), the master
// moves to 63.
void GiveFreeNodeId(CanopenData& network, tagCanSlave& slave) {
    // Runs before the slave joins lstSlaves, and before anything that is derived from its node id.
    slave.byNodeId = network.FindFreeNodeId();
    if (slave.byNodeId == network.byNodeId)
        network.byNodeId = kFallbackMasterId;
}
} // namespace

CCanopenNetworkView* CCanopenDoc::GetNetworkView() const {
    // The views share one list whatever their type, so the cast picks out the one that draws the
    // network. Null when no such view is open.
    for (CView* view : GetViews())
        if (auto* network = dynamic_cast<CCanopenNetworkView*>(view))
            return network;
    return nullptr;
}

bool CCanopenDoc::OnNewDocument() {
    tagSysBlockInfo* info = SystemBlock();
    if (!info || !CMDIDocBase::OnNewDocument())
        return false;
    if (KeepsNetworkRecord()) {
        m_data = info->CanopenData;
    } else {
        // Starts from an empty network, so nothing of an earlier load mixes with what the module
        // conversion fills in.
        m_data = CanopenData();
        m_data.byNodeId = info->CanopenSetting.byStation;
        // An older record's 0 (no rate) becomes 255: no list shows it, and it writes back as 0.
        m_data.byBaudIndex = quint8(info->CanopenSetting.byBaud - 1);
        m_data.master.wHeartbeatTime = quint16(info->CanopenSetting.dwHeartbeat);
        info->CanopenSetting.module.GetCanopenData(m_data);
    }
    // The data centre needs no null test here: SystemBlock could not have returned a record
    // without it.
    m_data.master.strName = theApp.GetDataCenter()->m_strName;
    if (RelinkEdsFiles(false))
        SetModifiedFlag(true);
    return true;
}

// DoFileSave calls this with false, so the system block's values win over those in m_data. Code
// that changes the baud index, heartbeat time or SYNC period in m_data must therefore call it with
// true, or the next save discards the change.
void CCanopenDoc::ExchangeMasterSettings(bool store) {
    tagSysBlockInfo* info = SystemBlock();
    if (!info)
        return;
    if (KeepsNetworkRecord()) {
        CanopenData& block = info->CanopenData;
        if (store) {
            block.byNodeId = m_data.byNodeId;
            block.byBaudIndex = m_data.byBaudIndex;
            block.master.wHeartbeatTime = m_data.master.wHeartbeatTime;
            block.master.dwSyncPeriod = m_data.master.dwSyncPeriod;
        } else {
            m_data.byBaudIndex = block.byBaudIndex;
            m_data.master.wHeartbeatTime = block.master.wHeartbeatTime;
            m_data.master.dwSyncPeriod = block.master.dwSyncPeriod;
        }
        return;
    }
    tagCanopenSetting& setting = info->CanopenSetting;
    if (store) {
        setting.byStation = m_data.byNodeId;
        // The port record counts baud rates from 1 and the working copy from 0: index 2 is stored
        // as 3 and loads as 2 again.
        setting.byBaud = quint8(m_data.byBaudIndex + 1);
        setting.dwHeartbeat = m_data.master.wHeartbeatTime;
        // The older record has a 16-bit place for the SYNC period, so 65535 is the largest value
        // that comes back unchanged.
        setting.module.wMasterParam2 = quint16(m_data.master.dwSyncPeriod);
    } else {
        m_data.byBaudIndex = quint8(setting.byBaud - 1);
        m_data.master.wHeartbeatTime = quint16(setting.dwHeartbeat);
        m_data.master.dwSyncPeriod = setting.module.wMasterParam2;
    }
}

void CCanopenDoc::EditSelectedNode() {
    if (CCanopenNetworkView* view = GetNetworkView())
        view->OpenSelectedNodeProperties();
}

// Brings the node into view as well; does nothing while no drawing is open.
void CCanopenDoc::SelectNode(int node) {
    if (CCanopenNetworkView* view = GetNetworkView())
        view->SetSelectedNode(node, true);
}

bool CCanopenDoc::AtDeviceLimit() const {
    // The size is taken before the new slave is added: with bTakenOver set, 30 slaves still allow
    // a 31st, and 31 bring up the message.
    const int limit = m_data.bTakenOver ? kMaxModuleSlaves : kMaxSlaves;
    if (int(m_data.lstSlaves.size()) < limit)
        return false;
    platform::MessageBoxByKey(QStringLiteral("210858"), platform::MB_OK);
    return true;
}

void CCanopenDoc::AddSlave(const QString& edsFile) {
    if (AtDeviceLimit())
        return;
    // Both tests come before the network is touched, so a missing library file leaves it as it
    // was.
    const QString path = EsiLibraryFile(LibraryFolder(), edsFile);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        platform::MessageBoxByKey(QStringLiteral("210350"), platform::MB_OK, edsFile);
        return;
    }
    tagCanSlave slave;
    // The node id comes first because the two EDS steps below take the slave as input. The slave
    // joins the list when it is complete, so InitSlaveFromEds sees the network without it.
    GiveFreeNodeId(m_data, slave);
    slave.strEdsFile = edsFile;
    const CEdsProfile eds(path);
    InitSlaveFromEds(slave, eds, m_data);
    BuildStartupSdos(slave, eds, false);
    m_data.lstSlaves.push_back(std::move(slave));
    NetworkChanged();
    SelectNode(m_data.GetDeviceNum());
}

void CCanopenDoc::PasteSlave(int node) {
    // The range test stands before AtDeviceLimit, so an invalid node returns without the limit
    // message.
    if (node < 2 || node - 2 >= int(m_data.lstSlaves.size()) || AtDeviceLimit())
        return;
    // A copy, not a reference: the changes below must not reach the source slave, and push_back
    // may move the list's elements.
    tagCanSlave slave = m_data.lstSlaves[size_t(node - 2)];
    GiveFreeNodeId(m_data, slave);
    // The default emergency COB-ID of CANopen is 0x80 plus the node id, so node 5 gets 0x85.
    slave.dwEmcyCobId = 0x80u + slave.byNodeId;
    // Cleared so that the copy does not become a second SYNC producer on the bus.
    slave.bSyncProducer = 0;
    const CEdsProfile eds(EsiLibraryFile(LibraryFolder(), slave.strEdsFile));
    // The copied COB-IDs belong to the source's node id; keeping them would put two slaves on the
    // same identifiers.
    for (std::vector<tagCanPdo>* list : {&slave.lstRxPdo, &slave.lstTxPdo})
        for (tagCanPdo& pdo : *list)
            pdo.dwCobId = g_GetPdoId(slave.byNodeId, pdo.wCommIndex, eds);
    // The copy follows the master's present setting, which may differ from the one the source
    // slave was made with.
    slave.bPdoMapped = m_data.master.bAutoAssign;
    const bool receive[] = {true, false};
    for (const bool rx : receive) {
        // Asked once per direction, since the slave is not in m_data yet and its PDOs would not be
        // counted. From there next steps over each PDO's registers: a PDO at D100 that takes 4
        // puts the following one at D104.
        quint16 next = m_data.GetNextPdoAddress(rx);
        for (tagCanPdo& pdo : rx ? slave.lstRxPdo : slave.lstTxPdo) {
            if (slave.bPdoMapped) {
                pdo.wFirstReg = next;
                next = quint16(next + pdo.UpdateRegisterRange(m_data.bTakenOver));
            } else {
                // A mapped PDO left at 0 to 0 counts as using D0 in FindRepeatedRegister, so two
                // of them block a save until registers are entered.
                pdo.wFirstReg = pdo.wLastReg = 0;
            }
        }
    }
    BuildStartupSdos(slave, eds, false);
    m_data.lstSlaves.push_back(std::move(slave));
    NetworkChanged();
    SelectNode(m_data.GetDeviceNum());
}

void CCanopenDoc::DeleteSlave(int node) {
    if (node < 2 || node - 2 >= int(m_data.lstSlaves.size()))
        return;
    m_data.lstSlaves.erase(m_data.lstSlaves.begin() + (node - 2));
    // Slaves behind the deleted one move down a number: without node 3, node 4 becomes node 3. A
    // selected or copied number kept from before could then mean another slave, so both are
    // dropped before the views update.
    if (CCanopenNetworkView* view = GetNetworkView()) {
        view->SetSelectedNode(0, false);
        view->SetCopiedNode(-1);
    }
    NetworkChanged();
}

bool CCanopenDoc::AskDeleteSlave(int node) const {
    if (node < 2 || node - 2 >= int(m_data.lstSlaves.size()))
        return false;
    const tagCanSlave& slave = m_data.lstSlaves[size_t(node - 2)];
    const QString name = slave.strProductName.isEmpty() ? slave.strEdsFile : slave.strProductName;
    return platform::MessageBoxByKey(u"3997510"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION,
                                     int(slave.byNodeId), name) == platform::IDYES;
}

bool CCanopenDoc::RelinkEdsFiles(bool updateViews) {
    // The :: is needed because the member of the same name hides the free function. The modified
    // flag is left to the caller, as OnNewDocument does it.
    const bool repaired = ::RelinkEdsFiles(m_data, LibraryFolder());
    if (updateViews)
        UpdateAllViews(nullptr);
    return repaired;
}

bool CCanopenDoc::CheckSlaveEdsFile(int node) {
    if (node < 2 || node - 2 >= int(m_data.lstSlaves.size()))
        return false;
    const tagCanSlave& slave = m_data.lstSlaves[size_t(node - 2)];
    const QString path = EsiLibraryFile(LibraryFolder(), slave.strEdsFile);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return true;
    const QString text =
        platform::FormatText(g_language.GetString(QStringLiteral("210350")), kCrLf) +
        QStringList{u"Slave id: "_qs + QString::number(slave.byNodeId),
                    u"Vendor id: "_qs + platform::FormatText(u"0x%08X"_qs, slave.dwVendorId),
                    u"Product code: "_qs + platform::FormatText(u"0x%08X"_qs, slave.dwProductCode),
                    u"Revision number: "_qs + platform::FormatText(u"0x%08X"_qs, slave.nRevision)}
            .join(kCrLf);
    platform::ShowMessageBox(
        platform::MessageBoxRequest{QStringLiteral("210350"), text, {}, platform::MB_OK});
    return false;
}

bool CCanopenDoc::FindRepeatedRegister(quint8& nodeId, quint16& pdoIndex, quint16& reg) const {
    // One flag for each 16-bit register number. Slaves are walked in list order, receive before
    // transmit, so the PDO reported is the later of the two. The three results are set just when
    // the answer is true.
    std::vector<bool> used(0x10000, false);
    if (m_data.master.bNodeMonitoring) {
        // The master writes node states from D(monitor start) on, one register per node id.
        const quint16 start = m_data.master.wMonitorStart;
        // Marks the start and one register per slave, then the loop below marks the node ids in
        // use: start 100 with nodes 1 and 5 takes D100 to D102 and D105. The quint16 cast wraps a
        // sum past 65535, which keeps the index inside the vector.
        for (size_t i = 0; i <= m_data.lstSlaves.size(); ++i)
            used[quint16(start + i)] = true;
        for (const tagCanSlave& slave : m_data.lstSlaves)
            used[quint16(start + slave.byNodeId)] = true;
    }
    for (const tagCanSlave& slave : m_data.lstSlaves) {
        for (const std::vector<tagCanPdo>* list : {&slave.lstRxPdo, &slave.lstTxPdo}) {
            for (const tagCanPdo& pdo : *list) {
                // Without mapped objects a PDO moves no data, so its register range doesn't count.
                if (pdo.arrMapping.empty())
                    continue;
                // The counter is wider than the registers: a 16-bit one would wrap after 65535 and
                // never end a range that reaches it.
                for (quint32 r = pdo.wFirstReg; r <= pdo.wLastReg; ++r) {
                    if (used[r]) {
                        nodeId = slave.byNodeId;
                        pdoIndex = pdo.wCommIndex;
                        reg = quint16(r);
                        return true;
                    }
                    used[r] = true;
                }
            }
        }
    }
    return false;
}

bool CCanopenDoc::DoFileSave() {
    quint8 nodeId = 0;
    quint16 pdoIndex = 0;
    quint16 reg = 0;
    // Checked before anything is written, so a refused save leaves the system block untouched.
    if (FindRepeatedRegister(nodeId, pdoIndex, reg)) {
        const QString text = QStringList{g_language.GetString(QStringLiteral("210979")),
                                         u"Slave id: "_qs + QString::number(nodeId),
                                         u"PDO index: "_qs + QString::number(pdoIndex, 16).toUpper(),
                                         u"Repeat address: D"_qs + QString::number(reg)}
                                 .join(kCrLf);
        platform::ShowMessageBox(platform::MessageBoxRequest{
            QStringLiteral("210979"), text, {}, platform::MB_OK | platform::MB_ICONWARNING});
        return false;
    }
    tagSysBlockInfo* info = SystemBlock();
    if (!info)
        return false;
    // Must come before the record is written: m_data may hold older master settings, and copying
    // it whole would undo a change made in the system block meanwhile.
    ExchangeMasterSettings(false);
    if (KeepsNetworkRecord()) {
        info->CanopenData = m_data;
    } else {
        tagCanopenSetting& setting = info->CanopenSetting;
        // A failed conversion ends the save here, with the document still modified and the project
        // not marked.
        if (!setting.module.SetCanopenData(m_data, LibraryFolder() + u'/'))
            return false;
        setting.byStation = m_data.byNodeId;
        setting.byBaud = quint8(m_data.byBaudIndex + 1);
        setting.dwHeartbeat = m_data.master.wHeartbeatTime;
    }
    // The changes have moved from the document into the project's data, so the project is now the
    // one with something to save.
    theApp.SetProjectModified();
    SetModifiedFlag(false);
    UpdateTitle();
    return true;
}

void CCanopenDoc::NetworkChanged() {
    SetModifiedFlag(true);
    UpdateTitle();
    UpdateAllViews(nullptr);
}

void RegisterCanopenDocument() {
    SetTemplateDocument(treeid::kCanopenTemplate, [] { return new CCanopenDoc; });
}
