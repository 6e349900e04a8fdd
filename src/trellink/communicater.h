#pragma once
// The outside face of the communication library: every program talks to a controller through these static
// calls. A request builds one command and either waits for it (mode 1) or returns once it is queued and
// lets the command answer with a posted message to the window (mode 0).

#include "trellink/commtypes.h"

#include "baslet/elements/elementtypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <mutex>

class CCommandBase;
class CCommThread;
class CMonitElemBuffer;
class CSoftAddrMap;
class CTaskPool;
class QObject;

class CCommunicater {
public:
    virtual ~CCommunicater();
    CCommunicater(const CCommunicater&) = delete;
    CCommunicater& operator=(const CCommunicater&) = delete;

    static CCommunicater* Instance();
    // Stops the worker, then releases (mode 1, result 4) or deletes every command still queued.
    static void Destroy();

    // Port and protocol set-up: act at once, not queued; only while no command runs.
    static void SetProtocal(const EnumProtocalType* kind);
    static EnumProtocalType GetProtocal();
    static void SetInterface(EnumInterfaceType kind);
    static EnumInterfaceType GetInterface();
    static void SetCommunicatCPPCfg(const tagSerialInfo* settings, QObject* window);
    static int OpenCPPSerialPort(const tagSerialInfo* settings);
    static int CloseCPPSerialPort();
    static void SetCommunicatModbusCfg(const tagModbusSerialInfo* settings, QObject* window);
    static int OpenModbusSerialPort(const tagModbusSerialInfo* settings);
    static int CloseModbusSerialPort();
    static void ClosePort();
    static int ClearWatchCommand();
    // Drops every queued command that refers to the buffer and returns once none does (a running one
    // finishes first): the buffer may be freed then.
    static void ReleaseMonitorBuffer(CMonitElemBuffer* buffer);
    static void ClearTaskPool();
    static int GetUSBCount(QList<unsigned>* deviceNumbers);
    static int CheckUSBDev(int unused);
    static int GetGprsBuffLen();
    static void ReSetGprsBuffLen();
    static void ReadPlcNameByBuffer(const std::uint8_t* data, int length, tagPlcName* record);

    // A mode 1 request that has not ended within kQuietWaitMs is waited for by the hook, on the thread that
    // installed it (the programs' window thread), so that the person sees the wait and may cancel it: the
    // hook calls ended(ms) until it answers true, or returns false when the person cancelled. The request
    // then answers COMM_RESULT_CANCELLED and the worker ends it within its own time-out. Without a hook,
    // and on other threads, a request blocks until it ends. An empty hook removes it.
    static constexpr int kQuietWaitMs = 1000;
    using WaitHook = std::function<bool(const std::function<bool(int ms)>& ended)>;
    static void SetWaitHook(WaitHook hook);

    // Requests.
    static int SingleCommand(EnumCommunicaterCmd code, QObject* window, EnumExecuteMode mode,
                             EnumCommandLevel level);
    static int Download(const QString& path, EnumCommunicaterCmd code, QObject* window, EnumExecuteMode mode,
                        EnumCommandLevel level);
    static int Upload(const QString& path, EnumCommunicaterCmd code, QObject* window, EnumExecuteMode mode,
                      EnumCommandLevel level);
    static int DownloadElemMemory(const tagElemMemoryFlag* flag, EnumCommunicaterCmd code, QObject* window,
                                  EnumExecuteMode mode, EnumCommandLevel level);
    static int UploadElemMemory(const tagElemMemoryFlag* flag, EnumCommunicaterCmd code, QObject* window,
                                EnumExecuteMode mode, EnumCommandLevel level);
    static int ReadWatchElemValue(CMonitElemBuffer* buffer, QObject* window, EnumExecuteMode mode,
                                  EnumCommandLevel level);
    static int WriteWatchElem(std::uint8_t passed, EnumProgType kind, CMonitElemBuffer* buffer,
                              QObject* window, EnumExecuteMode mode, EnumCommandLevel level);
    // In mode 0 both maps belong to the library from the call on; in mode 1 they stay with the caller.
    static int WriteElemValue(CSoftAddrMap* values, QObject* window, CSoftAddrMap* other,
                              EnumExecuteMode mode, EnumCommandLevel level);
    static int OscilloWriteElem(CSoftAddrMap* values);
    static int ReadElemValue(CSoftAddrMap* map, QObject* window, EnumExecuteMode mode,
                             EnumCommandLevel level);
    static int Force(CSoftAddrMap* values, QObject* window, CSoftAddrMap* other, EnumExecuteMode mode,
                     EnumCommandLevel level);
    static int Unforce(CSoftAddrMap* values, QObject* window, CSoftAddrMap* other, EnumExecuteMode mode,
                       EnumCommandLevel level);
    static int ReadFouceElemTable(CSoftAddrMap* map, EnumExecuteMode mode, EnumCommandLevel level);
    static int ReadSeriesWordElem(std::uint32_t address, const QString& element, const std::uint16_t& count,
                                  QVector<std::uint16_t>* words, EnumExecuteMode mode,
                                  EnumCommandLevel level);
    static int GetZQMState(int* state, QObject* window, EnumExecuteMode mode, EnumCommandLevel level);
    static int TestBauteRate(std::uint8_t* unused, int extraTime, QByteArray* reply, QObject* window,
                             EnumExecuteMode mode, EnumCommandLevel level);
    static int GetZQMInfo(tagZQMInfo* info, EnumExecuteMode mode, EnumCommandLevel level);
    static int GetMDIInfo(tagMDIInfo* info, EnumExecuteMode mode, EnumCommandLevel level);
    static int ProgramValidate(tagProgramCheck* check, EnumCommunicaterCmd code, EnumExecuteMode mode,
                               EnumCommandLevel level);
    static int GetZQMClock(tagZQMTime* time, EnumExecuteMode mode, EnumCommandLevel level);
    static int SetZQMClock(const tagZQMTime* time, EnumExecuteMode mode, EnumCommandLevel level);
    static int CheckPassword(EnumCommunicaterCmd code, const QString& password, EnumExecuteMode mode,
                             EnumCommandLevel level);
    static int SettingPassword(EnumCommunicaterCmd code, const QString& oldPassword,
                               const QString& newPassword, EnumExecuteMode mode, EnumCommandLevel level);
    static int SettingCardPsw(EnumCommunicaterCmd code, const QString& password, EnumExecuteMode mode,
                              EnumCommandLevel level);
    static int ClearStorageCard(std::uint8_t parts, EnumExecuteMode mode, EnumCommandLevel level);
    static int SendCardDataToPlc(std::uint8_t parts, EnumExecuteMode mode, EnumCommandLevel level);
    static int SendPlcDataToCard(std::uint8_t parts, EnumExecuteMode mode, EnumCommandLevel level);
    static int SettingSerialBaud(std::uint16_t value, EnumExecuteMode mode, EnumCommandLevel level);
    static int ShakeHand(const unsigned* challenge, unsigned* answer, EnumExecuteMode mode,
                         EnumCommandLevel level);
    static int CheckBuffer(EnumCommunicaterCmd code, const std::uint8_t* data, int length,
                           EnumExecuteMode mode, EnumCommandLevel level);
    static int SendBuffer(EnumCommunicaterCmd code, const std::uint8_t* data, int length,
                          EnumExecuteMode mode, EnumCommandLevel level);
    static int ReadBuffer(EnumCommunicaterCmd code, QByteArray* bytes, EnumExecuteMode mode,
                          EnumCommandLevel level);
    static int SetPlcName(const QString& name);
    static void ReadPlcName(tagPlcName* record);
    static int ExtendCommSend(std::uint8_t* buffer, std::uint16_t length, EnumExecuteMode mode,
                              EnumCommandLevel level);
    static int ExtendCommRev(std::uint8_t* buffer, EnumExecuteMode mode, EnumCommandLevel level);
    static int GetPlcErrorInfo(EnumCommunicaterCmd code, QVector<tagErrorInfo>* records, EnumExecuteMode mode,
                               EnumCommandLevel level);
    static int OscilloSetData(EnumCommunicaterCmd code, tagOscilloSetting* setting, EnumExecuteMode mode,
                              EnumCommandLevel level);
    static int OscilloGetData(tagOscilloData* data, QObject* window, EnumExecuteMode mode,
                              EnumCommandLevel level);
    // The modem operations give the modem routine's own value (0 success, -1 port not open, -2 failed,
    // -3 no dial tone); 4 when not queued.
    static int ATDial(const QString& number, QObject* window, EnumExecuteMode mode, EnumCommandLevel level);
    static int ATHangUp(QObject* window, EnumExecuteMode mode, EnumCommandLevel level);
    static int ATIsConnected(EnumExecuteMode mode, EnumCommandLevel level);
    static int ATCmdSend(const QString& line, EnumExecuteMode mode, EnumCommandLevel level);

private:
    CCommunicater();
    // Queues the command (opening the port of the current protocol first) and, in mode 1, waits for it.
    // notQueued is returned when it cannot be queued.
    static int RunCommThread(std::unique_ptr<CCommandBase> command, int notQueued);
    // The hook's wait for a request still running; false when the person cancelled it.
    static bool WaitWithHook(CCommandBase& command);
    // Queues one file or element memory transfer command.
    template <typename Command>
    static int Transfer(const QString& path, EnumCommunicaterCmd code, const tagElemMemoryFlag* flag,
                        QObject* window, EnumExecuteMode mode, EnumCommandLevel level);
    static int StorageCard(std::uint8_t code, std::uint8_t parts, EnumExecuteMode mode,
                           EnumCommandLevel level);

    std::unique_ptr<CCommThread> m_pThread;
    std::unique_ptr<CTaskPool> m_pPool;
    // Callers on several threads open the port and start the worker one at a time.
    std::mutex m_queueMutex;
    int m_nGprsLength = 0;
};
