#pragma once
// The communication library as the IDE sees it. The real link forwards to Trellink's CCommunicater; tests
// install a recording one. The controller requests may be made from a worker thread (the controller search
// and the fault poll do).

#include "trellink/commtypes.h"

#include "baslet/core/sharedtypes.h"

#include <QVector>

#include <cstdint>
#include <QByteArray>
#include <QString>

class CMonitElemBuffer;
class CSoftAddrMap;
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
    // the element ("D100"), into the first count entries of words, which must hold that many; the
    // communication result (1 done).
    virtual int ReadSeriesWordElem(std::uint32_t address, const QString& element, std::uint16_t count,
                                   QVector<std::uint16_t>* words) = 0;
    virtual EnumProtocalType GetProtocal() = 0;
    virtual EnumInterfaceType GetInterface() = 0;
    // Gives the settings to the own-protocol port of the selected link kind and opens it; 1 when open.
    virtual int OpenCPPSerialPort(const tagSerialInfo& settings) = 0;
    // The serial search's probe, synchronous and urgent: one state request without resends, answered within
    // replyMs plus the open port's extra seconds; the reply's data bytes are appended to reply. 1 answered.
    virtual int TestBauteRate(int replyMs, QByteArray* reply) = 0;

    // Controller requests, synchronous and urgent: they answer a communication result (1 done).
    virtual int GetZQMInfo(tagZQMInfo& info) = 0;
    virtual int GetZQMState(int& state) = 0;
    virtual int GetMDIInfo(tagMDIInfo& info) = 0;
    // 149 the current faults, 150 the history (both into records), 151 clears the history (records null).
    virtual int GetPlcErrorInfo(int command, QVector<tagErrorInfo>* records) = 0;
    // The storage card: parts is the sum of the chosen parts (program 5, system block 2, data block 8,
    // global variables 16).
    virtual int SendPlcDataToCard(std::uint8_t parts) = 0;
    virtual int SendCardDataToPlc(std::uint8_t parts) = 0;
    virtual int ClearStorageCard(std::uint8_t parts) = 0;
    virtual int SingleCommand(int command) = 0;
    virtual int CheckPassword(int command, const QString& password) = 0;
    // A controller password changed under its set command (87, 89, 91, 154); the card password (172).
    virtual int SettingPassword(int command, const QString& oldPassword, const QString& newPassword) = 0;
    virtual int SettingCardPsw(const QString& password) = 0;
    // Bytes offered to the controller for its verdict (a package header under 144 or 145): 1 accepted.
    virtual int CheckBuffer(int command, const QByteArray& data) = 0;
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
    // The element memory upload waited for, urgent: 1 when the image file was written.
    virtual int UploadElemMemoryWait(tagElemMemoryFlag& flag, int command) = 0;

    // Monitoring, queued in the background: the watch list and the read of its values each post 1226
    // to window, the run state request 1228. A result other than 1 means the command was not queued.
    virtual int WriteWatchElem(CMonitElemBuffer* buffer, QObject* window) = 0;
    virtual int ReadWatchElemValue(CMonitElemBuffer* buffer, QObject* window) = 0;
    virtual int RequestZQMState(QObject* window) = 0;
    // Drops the queued watch commands.
    virtual int ClearWatchCommand() = 0;
    // Drops the queued commands that refer to the buffer and returns once none does: then it may go.
    virtual void ReleaseMonitorBuffer(CMonitElemBuffer* buffer) = 0;
    // The controller's forced elements, synchronously and urgently.
    virtual int ReadFouceElemTable(CSoftAddrMap& map) = 0;
    // Element values written, forced or released in the background; the link owns both maps from the call
    // on (it frees them when the request is not queued, result 4) and window receives the result (1227)
    // with them. leftOut lists the elements the caller could not send, for the report.
    virtual int WriteElemValue(CSoftAddrMap* values, QObject* window, CSoftAddrMap* leftOut = nullptr) = 0;
    virtual int Force(CSoftAddrMap* values, QObject* window, CSoftAddrMap* leftOut = nullptr) = 0;
    virtual int Unforce(CSoftAddrMap* values, QObject* window, CSoftAddrMap* leftOut = nullptr) = 0;
    // The same write, and a watch list with the read of its values, waited for in the background level:
    // the map and the buffer stay the caller's. The communication result (1 done).
    virtual int WriteElemValueWait(CSoftAddrMap& values) = 0;
    virtual int WriteWatchElemWait(CMonitElemBuffer* buffer) = 0;
    virtual int ReadWatchElemValueWait(CMonitElemBuffer* buffer) = 0;

    // The modem on the serial link, urgent. The connection test and the AT command wait (0: carrier
    // present, or the modem answered OK); dial and hang-up answer with 1231 to window, or wait without one.
    virtual int ATIsConnected() = 0;
    virtual int ATCmdSend(const QString& line) = 0;
    virtual int ATDial(const QString& number, QObject* window) = 0;
    virtual int ATHangUp(QObject* window) = 0;
    virtual int CloseModbusSerialPort() = 0;

    // Sampling (the trace), synchronous and urgent, callable from any thread: 146 configures (the accepted
    // period comes back in the setting), 148 starts or stops by its start flag, the fetch appends the
    // samples taken since the last one to the block.
    virtual int OscilloSetData(int command, tagOscilloSetting& setting) = 0;
    virtual int OscilloGetData(tagOscilloData& data) = 0;
};

// The link in use: the real one unless a test installed another. Returns the link it replaces (null for
// the real one); null installs the real one again.
ICommLink& CommLink();
ICommLink* SetCommLink(ICommLink* link);

// The map's elements read once through a watch list of their own, waited for: the values read are added
// to read; the map stays the caller's. False when the link fails either step.
bool ReadElemValuesWait(CSoftAddrMap& map, CSoftAddrMap& read);
