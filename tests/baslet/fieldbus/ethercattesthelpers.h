#pragma once
// Small builders of PDO entries and groups for the EtherCAT record tests.

#include "baslet/fieldbus/ethercatdevice.h"

inline tagStartParam Entry(quint16 index, quint8 sub, quint16 bits, quint32 value = 0) {
    tagStartParam e;
    e.wIndex = index;
    e.bySub = sub;
    e.wBitSize = bits;
    e.dwValue = value;
    return e;
}

inline tagGroupPDO Pdo(quint16 index, bool assigned, QList<tagStartParam> entries = {}) {
    tagGroupPDO g;
    g.wIndex = index;
    g.byAssigned = assigned ? 1 : 0;
    g.wSm = 2;
    g.lstEntry = entries;
    return g;
}
