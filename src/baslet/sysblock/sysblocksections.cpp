// Sections 1 to 17 and 24 of the system block body, and the frame that chooses the sections.
#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockdata.h"
#include "baslet/sysblock/sysblockio.h"

using namespace sysblockio;

namespace {
// These modes select the wConst words of NumberFilter3 as the filter section; every other mode,
// and a missing owner, selects the two packed words of NumberFilter.
bool IsFilterForm3(quint16 mode) {
    return mode == 100 || mode == 101 || mode == 103 || mode == 105;
}
} // namespace

// Storing and loading run through the same calls, so their order is the layout of the body: a
// section that is moved, added or given another condition shifts everything after it. The hub's
// answers decide which sections exist, so a body must be loaded with a hub that answers as it did
// when the body was stored.
void CSysBlockData::SerializeBody(CArchive& ar) {
    CDataManageCenter* hub = m_pOwner;
    SerializeBatteryInfo(ar);
    SerializeOutputPoint(ar);
    SerializeDogTime(ar);
    SerializeScanTime(ar);
    SerializeheckTime(ar);
    SerializeInputFilter(ar);
    SerializeAdvanceSetting(ar);
    SerializeInputPoint(ar);
    SerializePortSetting(ar);
    SerializePortSetting1(ar);
    // Without an owner the body ends after the ten sections above, since the choices below need
    // its answers.
    if (!hub)
        return;
    if (hub->GetModListSupport() == 1)
        SerializeSpedModals(ar);
    if (hub->IsIntPriSupport())
        SerializeIntPriority(ar);
    if (hub->IsCommModalSupport())
        SerializeCommModals(ar);
    if (hub->IsMDIConfigSupport())
        SerializeMDIConfigs(ar);
    if (hub->IsSelfHasCom2())
        SerializePortSetting2(ar);
    if (IsSupportEthetnet()) {
        SerializeEthSetting(ar);
        SerializeModbusTcpSetting(ar);
    }
    // Support value 1 brings two separate sections, SpedModals earlier and the module list here.
    // Value 2 brings neither of them but the MR list further down.
    if (hub->GetModListSupport() == 1)
        SerializeModuleList(ar);
    SerializeCanopenSetting(ar);
    if (hub->GetCamCout() > 0)
        SerializeCamSetting(ar);
    SerializeEtherCATSetting(ar, 1);
    if (hub->GetModListSupport() == 2)
        SerializeModuleListMR(ar);
    if (hub->GetSupportLeftExtend() != 0)
        SerializeLeftExtend(ar);
    // The answer is a set of bits: bit 0 brings the section, and SerializePortSetting3 tests bit 1
    // for the link part. So 1 gives the port alone, 3 the port with its link, and 2 nothing at
    // all.
    if (hub->GetSupportCom3() & 1)
        SerializePortSetting3(ar);
}

void CSysBlockData::SerializeBatteryInfo(CArchive& ar) {
    tagBatterySaveElemAddr& info = m_info.BatteryInfo;
    Identity(ar, info.wId);
    // The longer form needs both file version 106 and an owner that supports it. Otherwise the
    // loop stops at R1, and a load leaves the pairs from R1 onwards as they were.
    const bool withR = SupportVersion(106) && m_pOwner && m_pOwner->IsBatterySaveR();
    const int groups = withR ? tagBatterySaveElemAddr::GROUPS : tagBatterySaveElemAddr::R1;
    for (int i = 0; i < groups; ++i) {
        BE(ar, info.pairs[size_t(i)].wStart);
        BE(ar, info.pairs[size_t(i)].wCount);
    }
}

void CSysBlockData::SerializeOutputPoint(CArchive& ar) {
    tagOutputPoint& out = m_info.OutputPoint;
    // The zeros go into the record itself, not into a copy: with three save groups only byte 1
    // keeps its value after storing.
    if (ar.IsStoring() && m_pOwner && m_pOwner->GetSaveGroupNum() == 3) {
        out.byOutputs[0] = 0;
        std::fill(out.byOutputs.begin() + 2, out.byOutputs.end(), 0);
    }
    Identity(ar, out.wId);
    BE(ar, out.wMode);
    // Two bytes travel as one word with the even-numbered byte in the low half: 0x34 and 0x12 make
    // 0x1234. The loop touches i + 1, so the size of byOutputs must stay even. When storing, the
    // write-back puts the same bytes in place again.
    for (size_t i = 0; i < out.byOutputs.size(); i += 2) {
        quint16 word = quint16(out.byOutputs[i] | out.byOutputs[i + 1] << 8);
        BE(ar, word);
        out.byOutputs[i] = quint8(word);
        out.byOutputs[i + 1] = quint8(word >> 8);
    }
}

static void SerializeTime(CArchive& ar, tagTimeSetting& time) {
    Identity(ar, time.wId);
    BE(ar, time.wTime);
}

void CSysBlockData::SerializeDogTime(CArchive& ar) {
    SerializeTime(ar, m_info.DogTime);
}
void CSysBlockData::SerializeScanTime(CArchive& ar) {
    SerializeTime(ar, m_info.ScanTime);
}
void CSysBlockData::SerializeheckTime(CArchive& ar) {
    SerializeTime(ar, m_info.CheckTime);
}

void CSysBlockData::SerializeInputFilter(CArchive& ar) {
    // The form comes from the owner's mode in both directions; nothing in the section is examined
    // to tell the two forms apart.
    if (m_pOwner && IsFilterForm3(m_pOwner->GetFilterMode()))
        SerializeNumberFilter3(ar);
    else
        SerializeNumberFilter(ar);
}

void CSysBlockData::SerializeNumberFilter(CArchive& ar) {
    tagNumberFilter& f = m_info.NumberFilter;
    Identity(ar, f.wId);
    // The flags take the low byte and the constant the high byte: flags 0x0F with constant 0x06
    // give 0x060F.
    quint16 group1 = quint16(f.byFlags1 | f.byConst1 << 8);
    quint16 group2 = quint16(f.byFlags2 | f.byConst2 << 8);
    BE(ar, group1);
    BE(ar, group2);
    if (ar.IsStoring())
        return;
    f.byFlags1 = quint8(group1);
    f.byConst1 = quint8(group1 >> 8);
    f.byFlags2 = quint8(group2);
    f.byConst2 = quint8(group2 >> 8);
    // Outside mode 4, or without an owner, the first group's loaded flags give way to 255 whatever
    // was read. The second group keeps the flags it read.
    if (!m_pOwner || m_pOwner->GetFilterMode() != 4)
        f.byFlags1 = 255;
}

void CSysBlockData::SerializeNumberFilter3(CArchive& ar) {
    Identity(ar, m_info.NumberFilter3.wId);
    for (quint16& value : m_info.NumberFilter3.wConst)
        BE(ar, value);
}

void CSysBlockData::SerializeAdvanceSetting(CArchive& ar) {
    // Storing for a model without end mode clears bit 5 in the record as well as in the file:
    // 0x0031 becomes 0x0011.
    if (ar.IsStoring() && m_pOwner && !m_pOwner->IsSupportEndMode())
        m_info.AdvanceSetting.wValue &= quint16(~0x20);
    Identity(ar, m_info.AdvanceSetting.wId);
    BE(ar, m_info.AdvanceSetting.wValue);
}

void CSysBlockData::SerializeInputPoint(CArchive& ar) {
    // Without the wider input range only the low byte is kept, in memory too: 0x1234 is stored as
    // 0x0034.
    if (ar.IsStoring() && m_pOwner && !m_pOwner->IsInputPoint0to17())
        m_info.InputPoint.wValue &= 0x00FF;
    Identity(ar, m_info.InputPoint.wId);
    BE(ar, m_info.InputPoint.wValue);
}

// Only the block of the current protocol is stored. A load reads one block and lets
// SetPorttypeByCurSetting apply it to the numbered port. The link follows the block, so withLink
// has to be the same for storing and loading.
void CSysBlockData::SerializePortWithLink(CArchive& ar, tagPortBlocks& port, int portNumber, bool withLink) {
    if (ar.IsStoring()) {
        // Ports 1 and 2 under the program protocol store a fresh setting built from the port word
        // alone. Ports 0 and 3, and all other protocols, store what Block returns.
        tagSerialPortSetting block = port.nProtocol == PORT_TYPE_PROGRAM && portNumber != 3 && portNumber != 0
                                         ? tagSerialPortSetting(port.program.wPort, PORT_TYPE_PROGRAM)
                                         : port.Block(port.nProtocol);
        block.Serialize(ar);
    } else {
        tagSerialPortSetting block(0, -1);
        block.Serialize(ar);
        // The block must carry the port word that the record already holds. The test comes first
        // so that a block for another port is refused before it reaches the settings.
        if (block.wPort != port.program.wPort)
            ThrowInvalidFile(ar);
        SetPorttypeByCurSetting(portNumber, block);
    }
    if (withLink)
        port.link.Serialize(ar, LinkTexts());
}

void CSysBlockData::SerializePortSetting(CArchive& ar) {
    tagPortBlocks& port = m_info.PortSetting.port0;
    // Mode 0 leaves the link out of the section, mode 1 stores it as it is, and any other mode
    // stores it emptied, because the cleanup below runs for all modes but 1. Without an owner the
    // mode counts as 0.
    const quint16 protocolMode = m_pOwner ? m_pOwner->GetCom0Protocol() : 0;
    if (ar.IsStoring()) {
        if (protocolMode != 1) {
            // This must happen before SerializePortWithLink, which picks the block to store by
            // nProtocol.
            if (port.nProtocol != PORT_TYPE_PROGRAM && port.nProtocol != PORT_TYPE_MODBUS)
                port.nProtocol = PORT_TYPE_PROGRAM;
            port.link.DeleteAll();
            port.link.byEnable = 0;
            port.link.byDecimal = 0;
        }
        if (port.nProtocol == PORT_TYPE_MODBUS && m_pOwner && !m_pOwner->IsComm0SupportModbusM() &&
            (port.modbus.w[0] & 0x1000)) {
            // Clearing bit 12 turns 0x1003 into 0x0003; words 2 and 3 then return to fixed values.
            // A setting without that bit keeps all its words.
            port.modbus.w[0] &= quint16(~0x1000);
            port.modbus.w[2] = 1000;
            port.modbus.w[3] = 0;
        }
    }
    SerializePortWithLink(ar, port, 0, protocolMode != 0);
}

void CSysBlockData::SerializePortSetting1(CArchive& ar) {
    SerializePortWithLink(ar, m_info.PortSetting.port1, 1, true);
}

void CSysBlockData::SerializePortSetting2(CArchive& ar) {
    SerializePortWithLink(ar, m_info.PortSetting2.port2, 2, true);
}

void CSysBlockData::SerializePortSetting3(CArchive& ar) {
    SerializePortWithLink(ar, m_info.PortSetting.port3, 3, m_pOwner && (m_pOwner->GetSupportCom3() & 2));
}

void CSysBlockData::SerializeSpedModals(CArchive& ar) {
    m_info.SpedModals.Serialize(ar);
}

void CSysBlockData::SerializeIntPriority(CArchive& ar) {
    Identity(ar, m_info.wIntPriorityId);
    if (ar.IsStoring()) {
        ar.WriteBE(quint16(m_info.IntPriority.size()));
        ar.Write(m_info.IntPriority);
        return;
    }
    const quint16 count = ar.ReadBE<quint16>();
    // The whole counted run is read whatever the array's size, so the next section starts at the
    // right place. A count of 4 for an array of 8 replaces the first four bytes and leaves the
    // other four.
    const QByteArray bytes = ar.ReadBytes(count);
    // The array keeps the size the model gave it; further bytes are dropped.
    const qsizetype kept = std::min(bytes.size(), m_info.IntPriority.size());
    std::copy_n(bytes.constData(), kept, m_info.IntPriority.data());
}

void CSysBlockData::SerializeCommModals(CArchive& ar) {
    m_info.CommModals.SetFileVersion(GetFileVersion());
    m_info.CommModals.Serialize(ar);
}

void CSysBlockData::SerializeMDIConfigs(CArchive& ar) {
    m_info.MDIConfigs.Serialize(ar);
}

void CSysBlockData::SerializeEthSetting(CArchive& ar) {
    tagEthernetCfg& eth = m_info.EthSetting;
    // This also empties the Modbus TCP record, which works because SerializeBody stores that
    // section after this one.
    if (ar.IsStoring() && m_pOwner && m_pOwner->IsOnlySupportSlave()) {
        eth.byMode = 1;
        eth.byLast = 0;
        m_info.ModbusTcpSetting.wUsed.fill(0);
    }
    Identity(ar, eth.wId);
    LE(ar, eth.byMode);
    LE(ar, eth.byOption);
    for (quint8& b : eth.byIp)
        LE(ar, b);
    BE(ar, eth.wPort);
    BE(ar, eth.wPort2);
    for (quint8& b : eth.byMask)
        LE(ar, b);
    for (quint8& b : eth.byGateway)
        LE(ar, b);
    LE(ar, eth.byLast);
    PadLE<quint8>(ar);
}

void CSysBlockData::SerializeModbusTcpSetting(CArchive& ar) {
    tagModbusTcpCfg& tcp = m_info.ModbusTcpSetting;
    constexpr int kConnections = tagModbusTcpCfg::kConnections;
    Identity(ar, tcp.wId);
    if (ar.IsStoring()) {
        const int n = m_pOwner ? m_pOwner->IsEthernetSupport() : 0;
        // Connections beyond the supported number are marked unused before they are counted: with
        // 8 supported, indexes 8 to 15 are cleared. Without an owner all are cleared.
        for (int i = std::max(0, n); i < kConnections; ++i)
            tcp.wUsed[size_t(i)] = 0;
        quint16 mask = 0;
        quint16 count = 0;
        // An image lists only the used connections and leaves the mask 0; otherwise all sixteen
        // are listed and a set bit marks an unused one. With only connections 1 and 3 in use, an
        // image has count 2, the other form count 16 and mask 0xFFFA.
        for (int i = 0; i < kConnections; ++i) {
            if (tcp.wUsed[size_t(i)] != 0)
                ++count;
            else if (!m_bImage) {
                ++count;
                mask = quint16(mask | 1u << i);
            }
        }
        // The mask goes through the plain operator, unlike the big-endian words after it, and the
        // load matches this with Read instead of ReadBE.
        ar << mask;
        for (int i = 0; i < 6; ++i)
            ar << quint8(0);
        ar.WriteBE(count);
        for (int i = 0; i < kConnections; ++i) {
            if (m_bImage && tcp.wUsed[size_t(i)] == 0)
                continue;
            ar.WriteBE(quint16(i + 1));
            ar.Write(tcp.byIp[size_t(i)].data(), 4);
            ar.WriteBE(tcp.wPort[size_t(i)]);
            if (!m_bImage)
                ar << tcp.links[size_t(i)].byDecimal;
            tcp.links[size_t(i)].SerializeForModbustcp(ar, !m_bImage);
        }
        return;
    }
    const quint16 mask = ar.Read<quint16>();
    ar.ReadBytes(6);
    const quint16 count = ar.ReadBE<quint16>();
    for (int j = 0; j < count; ++j) {
        const quint16 number = ar.ReadBE<quint16>();
        // The record has sixteen connections: any other number cannot be placed and the file is refused.
        if (number < 1 || number > kConnections)
            ThrowInvalidFile(ar);
        const size_t k = number - 1;
        // The bit is chosen by the position in the list, not by the connection number; the two
        // agree for a full list in ascending order. Testing j first keeps the shift within the
        // mask's sixteen bits.
        tcp.wUsed[k] = (j < 16 && (mask & (1u << j))) ? 0 : 1;
        ar.ReadExact(tcp.byIp[k].data(), 4);
        tcp.wPort[k] = ar.ReadBE<quint16>();
        tcp.links[k].DeleteAll();
        // Each field is read only from the version that has it: byDecimal from 101, the longer
        // link form from 102. An image has neither.
        if (!m_bImage && SupportVersion(101))
            ar >> tcp.links[k].byDecimal;
        tcp.links[k].SerializeForModbustcp(ar, !m_bImage && SupportVersion(102));
    }
}
