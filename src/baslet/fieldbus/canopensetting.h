#pragma once
// The older CANopen form of the system block: the CAN port's settings with the master module, for
// models whose CAN port is a module.

#include "baslet/sysblock/commcanopen.h"

struct tagCanopenSetting {
    qint16 nVersion = 20;
    quint8 byProtocol = 0;
    quint8 byStation = 1;     // 1 to 63
    quint8 byBaud = 6;        // 1-based: 10, 20, 50, 125, 250, 500, 800, 1000 Kbit/s
    quint32 dwHeartbeat = 10; // ms
    quint8 byValue = 0;
    quint16 w1 = 0;
    quint16 w2 = 0;
    CCommCanOpen module;
};
