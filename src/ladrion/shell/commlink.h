#pragma once
// The communication library as the IDE sees it. The real link forwards to Trellink's CCommunicater; tests
// install a recording one.

#include "trellink/commtypes.h"

#include "baslet/core/sharedtypes.h"

class QObject;

class ICommLink {
public:
    virtual ~ICommLink() = default;
    virtual void SetInterface(EnumInterfaceType kind) = 0;
    virtual void SetProtocal(EnumProtocalType kind) = 0;
    virtual void SetCommunicatCPPCfg(const tagSerialInfo& settings, QObject* window) = 0;
    virtual void SetCommunicatModbusCfg(const tagModbusSerialInfo& settings, QObject* window) = 0;
    // Releases the port in use, whatever the protocol.
    virtual void ClosePort() = 0;
    virtual int CloseCPPSerialPort() = 0;
    // How many controllers are attached by USB.
    virtual int GetUSBCount() = 0;
};

// The link in use: the real one unless a test installed another. Returns the link it replaces (null for
// the real one); null installs the real one again.
ICommLink& CommLink();
ICommLink* SetCommLink(ICommLink* link);
