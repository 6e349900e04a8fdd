#pragma once
// The communication library as the IDE sees it. The real link forwards to Trellink's CCommunicater; tests
// install a recording one.

#include "trellink/commtypes.h"

#include "baslet/core/sharedtypes.h"

#include <QVector>

#include <cstdint>
#include <QByteArray>
#include <QString>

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
    // Reads count words synchronously and urgently, from the bit address when element is empty, else from
    // the element ("D100"); the communication result (1 done).
    virtual int ReadSeriesWordElem(std::uint32_t address, const QString& element, std::uint16_t count,
                                   QVector<std::uint16_t>* words) = 0;
    virtual EnumProtocalType GetProtocal() = 0;
    virtual EnumInterfaceType GetInterface() = 0;

    // Controller requests, synchronous and urgent: they answer a communication result (1 done).
    virtual int GetZQMInfo(tagZQMInfo& info) = 0;
    virtual int GetZQMState(int& state) = 0;
    virtual int SingleCommand(int command) = 0;
    virtual int CheckPassword(int command, const QString& password) = 0;
    virtual int GetZQMClock(tagZQMTime& time) = 0;
    virtual int SetZQMClock(const tagZQMTime& time) = 0;
    virtual int ProgramValidate(tagProgramCheck& check, int command) = 0;
    // The controller name: read (a cleared record when the read fails) and written (1 when acknowledged).
    virtual void ReadPlcName(tagPlcName& name) = 0;
    virtual int SetPlcName(const QString& name) = 0;
    virtual int SendBuffer(int command, const QByteArray& data) = 0;
    // Transfers queued in the background: each posts its progress (1133) and its end (1130) to window.
    virtual int Download(const QString& path, int command, QObject* window) = 0;
    virtual int DownloadElemMemory(const tagElemMemoryFlag& flag, int command, QObject* window) = 0;
    virtual int Upload(const QString& path, int command, QObject* window) = 0;
    virtual int UploadElemMemory(tagElemMemoryFlag& flag, int command, QObject* window) = 0;
};

// The link in use: the real one unless a test installed another. Returns the link it replaces (null for
// the real one); null installs the real one again.
ICommLink& CommLink();
ICommLink* SetCommLink(ICommLink* link);
