// The configuration part of the cross reference: the elements the system block ties to ports, fieldbus
// nodes, user variables and extension modules. Every entry but those of the user variable tables carries
// the hidden row: there is no place to open.
#include "ladrion/tables/crossrefbuilders.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/fieldbus/iotargetname.h"
#include "baslet/sysblock/moduleregisters.h"
#include "baslet/sysblock/sysblockdata.h"
#include "baslet/sysblock/sysblockinfo.h"

#include <algorithm>

namespace {

// Default row of the two Add helpers below; only BuildVariableTables passes a row of its own.
constexpr qint32 kConfigRow = CCrossRefInfo::kCryptOffset;
// Marks a PDO slot with no register behind it, which BuildCanopen skips.
constexpr quint16 kNoRegister = 0xFFFF;

// These names are both the file name of new entries and the key for removing old ones, so an entry
// must be added under the same constant that is passed to DelFromCrossRefTbl.
const QString kModbus = QStringLiteral("MODBUS");
const QString kCanopen = QStringLiteral("CANOPEN");
const QString kEthernet = QStringLiteral("EtherNet");
const QString kEtherCAT = QStringLiteral("EtherCAT");
const QString kCam = QStringLiteral("CAM");
const QString kVariableTable = QStringLiteral("VariableTable");
const QString kModules = QStringLiteral("ExtensionModules");

QString NodeContext(int node) {
    return QStringLiteral("NodeID:%1").arg(node);
}

void AddCrossRefInfo(CCrossRefData& refs, const QString& element, const QString& file, const QString& context,
                     qint32 row = kConfigRow) {
    auto* info = new CCrossRefInfo;
    info->SetElemName(element);
    info->SetFileName(file);
    info->SetConText(context);
    info->m_nRow = row;
    refs.Add(info);
}

// Adds one entry per element of a consecutive run; a count of 0 adds nothing.
void AddRegisters(CCrossRefData& refs, const QString& reg, int start, int count, const QString& file,
                  const QString& context, qint32 row = kConfigRow) {
    // X and Y elements are numbered in octal, so two elements from X start 7 are X7 and X10, while
    // D7 is followed by D8.
    const int base = reg == u"X" || reg == u"Y" ? 8 : 10;
    for (int i = 0; i < count; ++i)
        AddCrossRefInfo(refs, reg + QString::number(start + i, base), file, context, row);
}

// Each link gives its trigger bit, if it has one, and then the run of local registers it reads or
// writes.
void AddModLinkCrossRefs(CCrossRefData& refs, const CModLinkArray& links, const QString& file,
                         const QString& context) {
    constexpr quint16 kRArea = 0x8000;
    for (int i = 0; i < links.GetSize(); ++i) {
        const CMODLINKItem& item = *links.GetAt(i);
        if (item.byTrigger)
            AddCrossRefInfo(refs, QStringLiteral("M%1").arg(item.wTriggerM), file, context);
        // For functions 1 and 15, a count of 17 bits gives (17 + 15) / 16 = 2 registers; other
        // functions use wCount as it stands.
        int count = item.wCount;
        if (item.byFunction == 1 || item.byFunction == 15)
            count = (count + 15) / 16; // coils and inputs are packed into words
        // The top bit of wLocalElem selects the register area and the rest is the number: 0x0064
        // is D100 and 0x8064 is R100.
        AddRegisters(refs, (item.wLocalElem & kRArea) ? QStringLiteral("R") : QStringLiteral("D"),
                     item.wLocalElem & ~kRArea, count, file, context);
    }
}

// COM1 is read unconditionally. The other ports are read only when the hub reports them, so link
// tables stored for a port the model does not offer add no entries.
void BuildModbus(CDataManageCenter& hub, const tagSysBlockInfo& info, CCrossRefData& refs) {
    AddModLinkCrossRefs(refs, info.PortSetting.port1.link, kModbus, QStringLiteral("COM1"));
    if (hub.IsSelfHasCom2())
        AddModLinkCrossRefs(refs, info.PortSetting2.port2.link, kModbus, QStringLiteral("COM2"));
    if (hub.GetSupportCom3() & 3)
        AddModLinkCrossRefs(refs, info.PortSetting.port3.link, kModbus, QStringLiteral("COM3"));
    if (hub.GetCom0Protocol() == 1)
        AddModLinkCrossRefs(refs, info.PortSetting.port0.link, kModbus, QStringLiteral("COM0"));
}

// The two CAN models keep their slaves in different structures, and at most one of them is walked.
// The first lists a register for each mapped entry, the second one register range for each PDO.
void BuildCanopen(CDataManageCenter& hub, const tagSysBlockInfo& info, CCrossRefData& refs) {
    if (hub.IsCanOnMain()) {
        for (const auto& slave : info.CanopenSetting.module.lstSlaves) {
            const QString context = NodeContext(slave->byNodeId);
            const auto addGroup = [&](const std::array<tagPdoParam_Cfg, 4>& pdos, int count) {
                // The stored counts are limited to the array sizes here and in the inner loop, so
                // a count larger than the array cannot index past its end.
                for (int k = 0; k < std::min<int>(count, int(pdos.size())); ++k) {
                    const tagPdoParam_Cfg& pdo = pdos[size_t(k)];
                    for (int j = 0; j < std::min<int>(pdo.byEntryCount, int(pdo.awElem.size())); ++j) {
                        const quint16 reg = pdo.awElem[size_t(j)];
                        if (reg == kNoRegister)
                            continue;
                        // A four-byte entry fills two registers: D100 with size 4 adds D100 and
                        // D101.
                        AddRegisters(refs, QStringLiteral("D"), reg, pdo.abySize[size_t(j)] == 4 ? 2 : 1,
                                     kCanopen, context);
                    }
                }
            };
            addGroup(slave->rxPdo, slave->byRxPdoCount);
            addGroup(slave->txPdo, slave->byTxPdoCount);
        }
    } else if (hub.IsCanOnMainNew()) {
        for (const tagCanSlave& slave : info.CanopenData.lstSlaves) {
            const QString context = NodeContext(slave.byNodeId);
            for (const std::vector<tagCanPdo>* pdos : {&slave.lstRxPdo, &slave.lstTxPdo}) {
                for (const tagCanPdo& pdo : *pdos) {
                    // Both ends of the range are included, so D200 to D203 adds four entries. A
                    // PDO without mappings, or with its last register below the first, is skipped.
                    if (!pdo.arrMapping.empty() && pdo.wLastReg >= pdo.wFirstReg)
                        AddRegisters(refs, QStringLiteral("D"), pdo.wFirstReg,
                                     pdo.wLastReg - pdo.wFirstReg + 1, kCanopen, context);
                }
            }
        }
    }
}

void BuildEthernet(CDataManageCenter& hub, const tagSysBlockInfo& info, CCrossRefData& refs) {
    // The hub's answer serves as the number of connections and is capped at the size of the stored
    // tables.
    const int connections = std::min<int>(hub.IsEthernetSupport(), tagModbusTcpCfg::kConnections);
    // Connections are numbered from 1 in the context but stored from index 0, hence the k - 1.
    for (int k = 1; k <= connections; ++k) {
        if (info.ModbusTcpSetting.wUsed[size_t(k - 1)])
            AddModLinkCrossRefs(refs, info.ModbusTcpSetting.links[size_t(k - 1)], kEthernet, NodeContext(k));
    }
}

void BuildEtherCAT(CDataManageCenter& hub, const tagSysBlockInfo& info, CCrossRefData& refs) {
    // Motion support values 0 and 4 produce no EtherCAT entries.
    if (hub.IsMotionSupport() == 0 || hub.IsMotionSupport() == 4)
        return;
    const QList<tagEtherCATSlave>& slaves = info.EtherCATSetting.arrSlaves;
    for (qsizetype i = 0; i < slaves.size(); ++i) {
        // The node number is the slave's position in the list, counted from 0, unlike the Ethernet
        // connections.
        const QString context = NodeContext(int(i));
        for (const QList<tagGroupPDO>* groups : {&slaves[i].arrRxPdo, &slaves[i].arrTxPdo}) {
            for (const tagGroupPDO& group : *groups) {
                // Only assigned PDO groups count; entries stored in the others are left out.
                if (!group.byAssigned)
                    continue;
                for (const tagStartParam& entry : group.lstEntry) {
                    // Targets outside the range from IO_TARGET_D to IO_TARGET_S name no element
                    // that could be listed. Within it, the kinds from IO_TARGET_X up are bit
                    // targets, so the order of these constants matters.
                    const quint16 kind = entry.wMapA;
                    if (kind < IO_TARGET_D || kind > IO_TARGET_S)
                        continue;
                    // A bit target takes one element per bit, a word target one per started 17 bits.
                    const int count = kind >= IO_TARGET_X ? entry.wBitSize : entry.wBitSize / 17 + 1;
                    // Elements follow one another from wMapB. On a word target, 16 bits give 16 /
                    // 17 + 1 = 1 name and 32 bits give 2.
                    for (int j = 0; j < count; ++j)
                        AddCrossRefInfo(refs, FormatIoTargetName(kind, entry.wMapB + quint32(j)), kEtherCAT,
                                        context);
                }
            }
        }
    }
}

// The outputs a cam's push-rod table switches: an M bit or (element type 1) a Y output.
void AddCamOutputs(CCrossRefData& refs, const tagMandrillSetting& pushRods, const QString& context) {
    for (const tagMandrill& point : pushRods.points) {
        // P[0] selects the element type and P[1] holds its number, printed in octal for Y: a value
        // of 8 gives Y10 or M8.
        const bool output = point.P[0] == 1;
        AddCrossRefInfo(refs,
                        output ? QStringLiteral("Y%1").arg(point.P[1], 0, 8)
                               : QStringLiteral("M%1").arg(point.P[1]),
                        kCam, context);
    }
}

void BuildCams(CDataManageCenter& hub, const tagSysBlockInfo& info, CCrossRefData& refs) {
    const int count = hub.GetCamCout();
    if (count <= 0)
        return;
    const auto context = [](size_t cam) { return QStringLiteral("Cam%1").arg(cam + 1); };
    // The new cam models are walked by the length of their list, the others by the count from the
    // hub.
    if (hub.IsCamModelSupportNew() != 0) {
        for (size_t cam = 0; cam < info.CamList.size(); ++cam)
            AddCamOutputs(refs, info.CamList[cam].mandrill, context(cam));
    } else if (hub.IsCamModelSupport()) {
        // Four fixed cam records, or eight of the shorter form.
        for (size_t cam = 0; cam < size_t(count); ++cam) {
            // The count picks the record form for all cams at once: when it exceeds the size of
            // CamSetting, even the first cam is read from CamSetting5. The size check there stops
            // a larger count from running past the end.
            if (count <= int(info.CamSetting.size()))
                AddCamOutputs(refs, info.CamSetting[cam].mandrill, context(cam));
            else if (cam < info.CamSetting5.size())
                AddCamOutputs(refs, info.CamSetting5[cam].mandrill, context(cam));
        }
    }
}

// Bits of one element of a variable of the type.
int TypeBits(int type) {
    // Types without a case of their own count as one 16-bit word.
    switch (type) {
    case VAR_TYPE_BOOL:
        return 1;
    case VAR_TYPE_DINT:
    case VAR_TYPE_REAL:
        return 32;
    default:
        return 16;
    }
}

void BuildVariableTables(CDataManageCenter& hub, CCrossRefData& refs) {
    // The old entries go before the support check, so they disappear even when the project no
    // longer has custom variables.
    refs.DelFromCrossRefTbl(kVariableTable);
    const CCustomVarData* vars = hub.IsSupportCustomVar() ? hub.GetVarVerifierData() : nullptr;
    if (!vars)
        return;
    QString table;
    int counter = 0;
    // The counter advances in the loop header so that variables skipped by continue still take up
    // a row; otherwise later entries would point at the wrong line of the table.
    for (int i = 0; i < vars->GetCount(); ++i, ++counter) {
        const CVarItem& var = *vars->GetAt(i);
        // A non-empty source name starts a new table and restarts its rows at 0; variables with an
        // empty one belong to the table begun before them.
        if (!var.m_strSource.isEmpty()) {
            counter = 0;
            table = var.m_strSource;
        }
        const QString address = var.m_strAddress.trimmed().toUpper();
        if (address.isEmpty())
            continue;
        // A size given by the variable itself wins. Otherwise it is computed: an array of 10 DINT
        // takes 32 * 10 = 320 bits, which is 20 registers. An element count below 1 is treated as
        // 1.
        const int bits =
            var.GetSizeBits() > 0
                ? var.GetSizeBits()
                : TypeBits(var.m_nDataType == VAR_TYPE_ARRAY ? var.m_nElemType : var.m_nDataType) *
                      std::max(1, var.m_nElemCount);
        const QString reg = address.left(1);
        const bool octal = reg == u"X" || reg == u"Y";
        // Splits "D100.5" into the register D and the number 100, leaving the bit part for the
        // count below. An address whose number cannot be read in its base, such as X8 in octal, is
        // skipped.
        const QString number = address.mid(1).section(u'.', 0, 0);
        bool ok = false;
        const int start = number.toInt(&ok, octal ? 8 : 10);
        if (!ok)
            continue;
        // The element type is tested as well, so that arrays of BOOL follow the bit rules.
        const bool isBool = var.m_nDataType == VAR_TYPE_BOOL || var.m_nElemType == VAR_TYPE_BOOL;
        // There are three ways to count. Plain data takes whole words. BOOLs that start at a bit
        // of a word also count the bits before them: 20 from D100.5 give (5 + 20 + 15) / 16 = 2,
        // so D100 and D101. BOOLs on X, Y, M or S take one element per bit.
        int count = (bits + 15) / 16;
        if (isBool && address.contains(u'.'))
            count = (address.section(u'.', 1).toInt() + bits + 15) / 16;
        else if (isBool && QStringView(u"XYMS").contains(reg.front()))
            count = bits;
        AddRegisters(refs, reg, start, count, kVariableTable, table, counter);
    }
}

QString ModuleContext(const SpecModal& module) {
    // A name without a translation is shown as it is stored.
    const QString text = g_language.GetString(module.strName);
    return text.isEmpty() ? module.strName : text;
}

void AddModuleRegisters(CCrossRefData& refs, const QStringList& names, const SpecModal& module) {
    const QString context = ModuleContext(module);
    for (const QString& name : names)
        AddCrossRefInfo(refs, name, kModules, context);
}

// Clears the earlier module entries, then adds the registers of the modules in the map and of the
// left one. Null modules, a null left pointer and a left module of kind 255 add nothing.
void BuildModuleCrossRefs(CCrossRefData& refs, const CSpecModalsMap& modules, const SpecModal* left) {
    refs.DelFromCrossRefTbl(kModules);
    for (const auto& [position, module] : modules.Modules()) {
        if (module)
            AddModuleRegisters(refs, ModuleRegisterNames(*module), *module);
    }
    if (left && left->nKind != 255)
        AddModuleRegisters(refs, LeftModuleRegisterNames(*left), *left);
}

} // namespace

void BuildConfigCrossRef(CDataManageCenter& hub, CCrossRefData& refs) {
    // These five are cleared ahead of the info check, so their entries go even when there is no
    // system block. The variable tables and modules are cleared by their own builders.
    for (const QString& file : {kModbus, kCanopen, kEthernet, kEtherCAT, kCam})
        refs.DelFromCrossRefTbl(file);
    const tagSysBlockInfo* info = hub.GetSysBlockInfoPtr();
    if (!info)
        return;
    BuildModbus(hub, *info, refs);
    BuildCanopen(hub, *info, refs);
    BuildEthernet(hub, *info, refs);
    BuildEtherCAT(hub, *info, refs);
    BuildCams(hub, *info, refs);
    BuildVariableTables(hub, refs);
    const CSysBlockData* block = hub.GetSysBlock();
    // The model decides which of the two module lists is in force. A null left module is passed on
    // when the model has no left extension.
    BuildModuleCrossRefs(refs, hub.GetModListSupport() == 2 ? info->ModuleListMR : info->SpedModals,
                         block && hub.GetSupportLeftExtend() ? block->GetLeftExtend() : nullptr);
}
