/*
 * Builds inputs for the monitor tests: candidates keyed by the map's count before insertion, so a
 * third one gets "2", and a monitor table that is first created, then opened by its id.
 */
#include "monitortables.h"

#include "ladrion/monitor/elemmondoc.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/projectrecords.h"
#include "baslet/elements/softaddrmap.h"

#include <gtest/gtest.h>

tagSoftAddr& AddCandidate(CSoftAddrMap& map, const QString& name, int type, const QString& value) {
    auto* entry = new tagSoftAddr(name, 0, QString(), type, 0);
    entry->m_strValue = value;
    map.SetAt(QString::number(map.GetCount()), entry);
    return *entry;
}

CElemMonDoc* OpenNewMonitorTable() {
    const std::uint32_t id = theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_MONITOR, false, 0, {});
    // The cast also gives null when the opened document is of another class.
    return qobject_cast<CElemMonDoc*>(theApp.OpenProjectFile(id));
}
