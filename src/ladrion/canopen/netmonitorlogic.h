#pragma once
// The network monitor without its window: the theoretical load of the synchronous PDOs, the watch list of
// the master's status registers and node states, and the decoding of the values read.

#include "ladrion/canopen/canopendiag.h"

#include "baslet/fieldbus/canopendata.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class CSoftAddrMap;

struct SyncPdoLoad {
    float load = 0;
    QString text; // "1.08%", "0%", "--" for a SYNC period of 0
    QColor colour;
};
// The largest load the synchronous PDOs of the network can put on the bus.
SyncPdoLoad CalcSyncPdoLoad(const CanopenData& network);

// The master's node id first, then every slave's in list order.
QList<int> MonitorNodeIds(const CanopenData& network);
// The node state register of a row: D7800 for the master (row 0), D(7800 + id) for a slave.
QString NodeStateRegister(int row, int nodeId);
// The watch list: the status registers, then the node states of the rows.
QStringList MonitorRegisters(const QList<int>& nodeIds);

// What one read of the values shows; a missing register leaves its display as it was.
struct MonitorValues {
    bool hasLoad = false; // false: "SD347" missing, monitoring stops
    int load = 0;
    std::optional<CanEmergency> emergency;
    CanSdoError sdoError;
    QList<std::optional<QString>> states; // per row: the state text, nothing when the register is missing
};
MonitorValues DecodeMonitorValues(const CSoftAddrMap& map, const QList<int>& nodeIds);
