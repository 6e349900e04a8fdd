#pragma once
// The controller's side of the CANopen online tools in tests: the values the worker read put into a
// tool's buffer (replacing its list, so that a register not read is missing) with the answer posted, and
// the names the buffer's watch list holds.

#include "ladrion/canopen/canopenonlinedlg.h"

#include "baslet/fieldbus/canopendata.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <QTest>

#include <functional>

#include <utility>

using WatchValues = QList<std::pair<QString, QString>>;

inline void DeliverWatchValues(CCanopenOnlineDlg* dialog, const WatchValues& values, int result = 1) {
    CSoftAddrMap map;
    for (const auto& [name, value] : values) {
        auto* entry = new tagSoftAddr(name, 0, QString(), ZQM_DATA_INT, 0);
        entry->m_strValue = value;
        map.SetAt(entry->GetKey(), entry);
    }
    dialog->GetBuffer()->ClearBuffer();
    dialog->GetBuffer()->WriteMonitBuf(map, 0);
    platform::PostMessage(dialog, WM_COMM_WATCH_DONE, quintptr(result), CCanopenOnlineDlg::kValuesRead);
    QCoreApplication::sendPostedEvents(dialog);
}

// The keys of the buffer's elements, sorted.
inline QStringList WatchedKeys(const CCanopenOnlineDlg* dialog) {
    CSoftAddrMap map;
    dialog->GetBuffer()->ReadMonitBuf(map);
    QStringList keys;
    QString key;
    tagSoftAddr* entry = nullptr;
    for (CSoftAddrMap::POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, entry);
        keys.append(key);
    }
    keys.sort();
    return keys;
}

// The same as INT register names.
inline QStringList WatchedNames(const CCanopenOnlineDlg* dialog) {
    QStringList names = WatchedKeys(dialog);
    for (QString& name : names)
        name.remove(0, 1);
    return names;
}

// Slaves 3 and 7 of the tests' EDS file "sdotool.eds", with an SDO time-out of 3 s.
inline CanopenData SdoToolNetwork() {
    CanopenData network;
    for (int id : {3, 7}) {
        tagCanSlave slave;
        slave.byNodeId = quint8(id);
        slave.strEdsFile = QStringLiteral("sdotool.eds");
        network.lstSlaves.push_back(slave);
    }
    network.master.wSdoTimeout = 3000;
    return network;
}

// Ticks the tool until the condition holds, answered by a real link (bounded).
inline bool TickUntil(CCanopenOnlineDlg* dialog, const std::function<bool()>& done) {
    for (int i = 0; i < 50; ++i) {
        dialog->OnTimer();
        if (QTest::qWaitFor(done, 200))
            return true;
    }
    return false;
}
