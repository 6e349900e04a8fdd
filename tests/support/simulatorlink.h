#pragma once
// The communication facade pointed at a simulator listening on loopback TCP.

#include "baslet/core/sharedtypes.h"
#include "trellink/communicater.h"

inline void LinkFacadeToSimulator(int port) {
    tagSerialInfo link;
    link.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
    link.nTcpPort = port;
    CCommunicater::SetInterface(INTERFACE_TCP);
    CCommunicater::SetCommunicatCPPCfg(&link, nullptr);
}
