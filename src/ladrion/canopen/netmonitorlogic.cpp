/*
 * Computes the theoretical SYNC load from the network data alone, and separately turns register
 * values into what the monitor shows. MonitorNodeIds fixes the row order; MonitorRegisters and
 * DecodeMonitorValues must both get that same list, since the row number decides which node state
 * register is named.
 */
#include "ladrion/canopen/netmonitorlogic.h"

#include "ladrion/canopen/canbaudrates.h"

#include "baslet/elements/softaddrmap.h"

#include <cmath>

SyncPdoLoad CalcSyncPdoLoad(const CanopenData& network) {
    SyncPdoLoad result;
    const quint32 rate = quint32(canbaud::NetworkRateKbit(network.byBaudIndex));
    quint32 bits = 0;
    for (const tagCanSlave& slave : network.lstSlaves)
        for (const std::vector<tagCanPdo>* list : {&slave.lstRxPdo, &slave.lstTxPdo})
            for (const tagCanPdo& pdo : *list)
                if (pdo.bValid && !pdo.arrMapping.empty() && pdo.byTransType <= 240)
                    bits += pdo.byBits + 59u;
    if (!network.master.bSyncProducer) {
        result.text = u"0%"_qs;
        result.colour = BusLoadColour(0);
        return result;
    }
    // The quotient below is a percentage when the period is in ms, as kbit/s times ms gives bits.
    // The divisor is also 0 when the rate is.
    const quint32 divisor = network.master.dwSyncPeriod * rate;
    if (divisor == 0) {
        // A period of 0 has no finite load: nothing to show but the alarm colour.
        result.load = INFINITY;
        result.text = u"--"_qs;
        result.colour = BusLoadColour(result.load);
        return result;
    }
    // The test keeps the unsigned subtraction from wrapping when no PDO counts. One 64-bit PDO
    // gives 123 bits, so a frame of 172; at 250 kbit/s and period 50 that is 17200 / 12500, shown
    // as "1.38%".
    const quint32 frame = (bits > 0 ? bits - 5 : bits) + 54;
    result.load = float(double(frame) * 100.0 / double(divisor));
    result.text = QString::asprintf("%.2f%%", double(result.load));
    result.colour = BusLoadColour(result.load);
    return result;
}

QList<int> MonitorNodeIds(const CanopenData& network) {
    QList<int> ids{network.byNodeId};
    for (const tagCanSlave& slave : network.lstSlaves)
        ids.append(slave.byNodeId);
    return ids;
}

QString NodeStateRegister(int row, int nodeId) {
    return u"D%1"_qs.arg(row == 0 ? 7800 : 7800 + nodeId);
}

QStringList MonitorRegisters(const QList<int>& nodeIds) {
    QStringList names{u"SD347"_qs, u"SD348"_qs, u"SD349"_qs, u"SD350"_qs, u"SD351"_qs,
                      u"SD352"_qs, u"SD362"_qs, u"SD363"_qs, u"SD365"_qs, u"SD366"_qs};
    for (int row = 0; row < nodeIds.size(); ++row)
        names.append(NodeStateRegister(row, nodeIds[row]));
    return names;
}

MonitorValues DecodeMonitorValues(const CSoftAddrMap& map, const QList<int>& nodeIds) {
    MonitorValues values;
    const std::optional<QString> load = DiagValue(map, u"SD347"_qs);
    if (!load)
        return values;
    values.hasLoad = true;
    values.load = DiagNumber(*load);
    values.emergency = ReadEmergency(map);
    values.sdoError = ReadSdoError(map);
    for (int row = 0; row < nodeIds.size(); ++row) {
        const std::optional<QString> state = DiagValue(map, NodeStateRegister(row, nodeIds[row]));
        // A missing register still appends an empty entry, so that states stay aligned with
        // nodeIds.
        values.states.append(state ? std::optional<QString>(NmtStateText(*state)) : std::nullopt);
    }
    return values;
}
