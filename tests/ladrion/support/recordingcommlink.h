#pragma once
// A link to the communication library that records the calls the IDE makes, in order. Calls may come from a
// worker thread: the record and the fault lists are guarded, read them while no worker runs.

#include "ladrion/shell/commlink.h"

#include "baslet/core/probetable.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class RecordingCommLink final : public ICommLink {
public:
    RecordingCommLink() { m_previous = SetCommLink(this); }
    ~RecordingCommLink() override { SetCommLink(m_previous); }

    void SetInterface(EnumInterfaceType kind) override {
        Note(QStringLiteral("SetInterface"));
        linkInterface = kind;
    }
    void SetProtocal(EnumProtocalType kind) override {
        Note(QStringLiteral("SetProtocal"));
        protocol = kind;
    }
    void SetCommunicatCPPCfg(const tagSerialInfo& settings, QObject* window) override {
        Note(QStringLiteral("SetCommunicatCPPCfg"));
        serial = settings;
        serialWindow = window;
    }
    void SetCommunicatModbusCfg(const tagModbusSerialInfo& settings, QObject*) override {
        Note(QStringLiteral("SetCommunicatModbusCfg"));
        modbus = settings;
    }

    void ClosePort() override { Note(QStringLiteral("ClosePort")); }
    int CloseCPPSerialPort() override {
        Note(QStringLiteral("CloseCPPSerialPort"));
        return 1;
    }
    int GetUSBCount() override { return usbCount; }
    // Word reads go to the reader the test sets (none: the link fails).
    int ReadSeriesWordElem(std::uint32_t address, const QString& element, std::uint16_t count,
                           QVector<std::uint16_t>* words) override {
        Note(QStringLiteral("ReadSeriesWordElem"));
        return wordReader ? wordReader(address, element, count, words) : 0;
    }
    std::function<int(std::uint32_t, const QString&, std::uint16_t, QVector<std::uint16_t>*)> wordReader;
    EnumProtocalType GetProtocal() override { return protocol; }
    EnumInterfaceType GetInterface() override { return linkInterface; }

    // Controller requests: recorded with their command, answered with result.
    int GetZQMInfo(tagZQMInfo& record) override {
        Note(QStringLiteral("GetZQMInfo"));
        record = info;
        return result;
    }
    int GetZQMState(int& state) override {
        Note(QStringLiteral("GetZQMState"));
        state = runState;
        return stateResult;
    }
    int SingleCommand(int command) override {
        const int answer = Record(QStringLiteral("SingleCommand %1").arg(command));
        if (command == 132 && answer == 1) {
            std::lock_guard lock(m_mutex);
            currentFaults.clear();
        }
        return answer;
    }
    int OpenCPPSerialPort(const tagSerialInfo& settings) override {
        opened = settings;
        return Record(QStringLiteral("OpenCPPSerialPort %1").arg(settings.nTcpPort));
    }
    // Probes: recorded with their reply time, the wait each asks of the library (reply time and the opened
    // record's extra seconds) kept in probeWaits; probeAnswer (none: silent) answers them for the record
    // opened last and may fill the reply bytes.
    int TestBauteRate(int replyMs, QByteArray* reply) override {
        Note(QStringLiteral("TestBauteRate %1").arg(replyMs));
        probeWaits.append(ProbeWaitMs(replyMs, opened));
        return probeAnswer ? probeAnswer(opened, reply) : 0;
    }
    std::function<int(const tagSerialInfo& opened, QByteArray* reply)> probeAnswer;
    QList<int> probeWaits;
    tagSerialInfo opened;
    int GetMDIInfo(tagMDIInfo& record) override {
        record = mdi;
        return Record(QStringLiteral("GetMDIInfo"));
    }
    // 149 hands over currentFaults and 150 faultHistory, 151 empties the history; each answers
    // faultResults' entry for its command (result without one). onFaultRead runs before every call.
    int GetPlcErrorInfo(int command, QVector<tagErrorInfo>* records) override {
        if (onFaultRead)
            onFaultRead(command);
        const int answer = faultResults.value(command, result);
        Note(QStringLiteral("GetPlcErrorInfo %1").arg(command));
        std::lock_guard lock(m_mutex);
        if (answer == 1 && records)
            *records = command == 149 ? currentFaults : faultHistory;
        if (answer == 1 && command == 151)
            faultHistory.clear();
        return answer;
    }
    int SendPlcDataToCard(std::uint8_t parts) override {
        return Record(QStringLiteral("SendPlcDataToCard %1").arg(parts));
    }
    int SendCardDataToPlc(std::uint8_t parts) override {
        return Record(QStringLiteral("SendCardDataToPlc %1").arg(parts));
    }
    int ClearStorageCard(std::uint8_t parts) override {
        return Record(QStringLiteral("ClearStorageCard %1").arg(parts));
    }
    // The calls so far, taken under the lock.
    QStringList Calls() {
        std::lock_guard lock(m_mutex);
        return calls;
    }
    void SetCurrentFaults(const QVector<tagErrorInfo>& faults) {
        std::lock_guard lock(m_mutex);
        currentFaults = faults;
    }
    QVector<tagErrorInfo> currentFaults;
    QVector<tagErrorInfo> faultHistory;
    QMap<int, int> faultResults;
    std::function<void(int command)> onFaultRead;
    tagMDIInfo mdi;
    // The answers of the next password checks, first to last, before any other rule.
    QList<int> passwordResults;
    // With a password set, only that one is accepted (result 5 otherwise).
    int CheckPassword(int command, const QString& password) override {
        Record(QStringLiteral("CheckPassword %1").arg(command));
        if (!passwordResults.isEmpty())
            return passwordResults.takeFirst();
        if (plcPassword.isEmpty())
            return result;
        return password == plcPassword ? 1 : 5;
    }
    // Password changes and checked buffers: recorded with their command, never with the passwords.
    int SettingPassword(int command, const QString&, const QString&) override {
        return Record(QStringLiteral("SettingPassword %1").arg(command));
    }
    int SettingCardPsw(const QString&) override { return Record(QStringLiteral("SettingCardPsw")); }
    int CheckBuffer(int command, const QByteArray& data) override {
        return Record(QStringLiteral("CheckBuffer %1 %2").arg(command).arg(data.size()));
    }
    int GetZQMClock(tagZQMTime&) override { return Record(QStringLiteral("GetZQMClock")); }
    int SetZQMClock(const tagZQMTime&) override { return Record(QStringLiteral("SetZQMClock")); }
    int ProgramValidate(tagProgramCheck&, int command) override {
        return Record(QStringLiteral("ProgramValidate %1").arg(command));
    }
    void ReadPlcName(tagPlcName& record) override {
        Note(QStringLiteral("ReadPlcName"));
        record = plcName;
    }
    int SetPlcName(const QString& text) override {
        plcName.strName = text;
        return Record(QStringLiteral("SetPlcName"));
    }
    int SendBuffer(int command, const QByteArray&) override {
        return Record(QStringLiteral("SendBuffer %1").arg(command));
    }
    int Download(const QString& path, int command, QObject*) override {
        return Record(QStringLiteral("Download %1 %2").arg(command).arg(QFileInfo(path).fileName()));
    }
    int DownloadElemMemory(const tagElemMemoryFlag&, int command, QObject*) override {
        return Record(QStringLiteral("DownloadElemMemory %1").arg(command));
    }
    int Upload(const QString& path, int command, QObject*) override {
        return Record(QStringLiteral("Upload %1 %2").arg(command).arg(QFileInfo(path).fileName()));
    }
    int UploadElemMemory(tagElemMemoryFlag&, int command, QObject*) override {
        return Record(QStringLiteral("UploadElemMemory %1").arg(command));
    }
    // The waited upload: recorded, answered with result; elemMemoryImage (when set) writes the image file.
    int UploadElemMemoryWait(tagElemMemoryFlag& flag, int command) override {
        const int answer = Record(QStringLiteral("UploadElemMemoryWait %1").arg(command));
        if (answer == 1 && elemMemoryImage)
            elemMemoryImage(flag);
        return answer;
    }
    std::function<void(const tagElemMemoryFlag&)> elemMemoryImage;
    // Monitoring: recorded, answered with watchResult; the forced elements read fills the map with
    // forcedElements.
    int WriteWatchElem(CMonitElemBuffer*, QObject*) override {
        return Watch(QStringLiteral("WriteWatchElem"));
    }
    int ReadWatchElemValue(CMonitElemBuffer*, QObject*) override {
        return Watch(QStringLiteral("ReadWatchElemValue"));
    }
    int RequestZQMState(QObject*) override { return Watch(QStringLiteral("RequestZQMState")); }
    int ClearWatchCommand() override { return Watch(QStringLiteral("ClearWatchCommand")); }
    void ReleaseMonitorBuffer(CMonitElemBuffer*) override { Note(QStringLiteral("ReleaseMonitorBuffer")); }
    // The modem: the connection test answers connected, each AT line its entry of atAnswers (0 without).
    int ATIsConnected() override {
        Note(QStringLiteral("ATIsConnected"));
        return connected;
    }
    int ATCmdSend(const QString& line) override {
        Note(QStringLiteral("ATCmdSend ") + line);
        return atAnswers.value(line, 0);
    }
    int ATDial(const QString& number, QObject*) override {
        return Record(QStringLiteral("ATDial ") + number);
    }
    int ATHangUp(QObject* window) override {
        return Record(window ? QStringLiteral("ATHangUp") : QStringLiteral("ATHangUp wait"));
    }
    int CloseModbusSerialPort() override { return Record(QStringLiteral("CloseModbusSerialPort")); }
    int ReadFouceElemTable(CSoftAddrMap& map) override {
        for (const tagSoftAddr& element : forcedElements)
            map.SetAt(element.GetKey(), new tagSoftAddr(element));
        return Record(QStringLiteral("ReadFouceElemTable"));
    }
    // Writes, forces and releases: recorded as the call's name and the map's "name=value" entries in
    // name order, the left-out map's names in leftOut. With commandResult set and the call answered 1, the
    // maps travel back to the window with a 1227 of that result posted through the event loop, as the
    // library's worker does; else they are freed as the library would.
    int WriteElemValue(CSoftAddrMap* values, QObject* window, CSoftAddrMap* other) override {
        return RecordSend(u"Write"_qs, values, window, other, CMD_WRITE_ELEMS);
    }
    int Force(CSoftAddrMap* values, QObject* window, CSoftAddrMap* other) override {
        return RecordSend(u"Force"_qs, values, window, other, CMD_FORCE_LIST);
    }
    int Unforce(CSoftAddrMap* values, QObject* window, CSoftAddrMap* other) override {
        return RecordSend(u"Unforce"_qs, values, window, other, CMD_UNFORCE_LIST);
    }
    static QString Entries(const CSoftAddrMap* values) {
        QStringList entries;
        if (values) {
            for (const auto& [key, entry] : *values)
                entries << entry->m_strName + u'=' + entry->m_strValue;
        }
        entries.sort();
        return entries.join(u' ');
    }
    int RecordSend(const QString& name, CSoftAddrMap* values, QObject* window, CSoftAddrMap* other,
                   int command) {
        sent << name + u' ' + Entries(values);
        leftOut << Entries(other);
        const int answer = Record(name);
        if (commandResult != 0 && answer == COMM_RESULT_DONE && window) {
            auto record =
                std::make_unique<tagCommunicateResult>(EnumCommExecuteResult(commandResult), command, values);
            platform::PostMessage(window, std::make_unique<ElemListDone>(std::move(record), other));
        } else {
            delete values;
            delete other;
        }
        return answer;
    }
    QStringList sent;
    QStringList leftOut;
    int commandResult = 0;

    // Waited-for writes and reads of values: recorded in sent as "WriteWait ..." and in calls; the read
    // answers each buffered entry with readValues by key (type character + name) and marks it updated.
    // The write answers result and the watch calls watchResult, except the waitFailAt-th waited call
    // (from 1; 0 none), which fails.
    int WriteElemValueWait(CSoftAddrMap& values) override {
        sent << u"WriteWait "_qs + Entries(&values);
        return WaitAnswer(u"WriteElemValueWait"_qs, result);
    }
    int WriteWatchElemWait(CMonitElemBuffer*) override {
        return WaitAnswer(u"WriteWatchElemWait"_qs, watchResult);
    }
    int ReadWatchElemValueWait(CMonitElemBuffer* buffer) override {
        const int answer = WaitAnswer(u"ReadWatchElemValueWait"_qs, watchResult);
        CSoftAddrMap map;
        buffer->ReadMonitBuf(map);
        for (const auto& [key, entry] : map) {
            if (readValues.contains(key))
                entry->m_strValue = readValues.value(key);
        }
        buffer->WriteMonitBuf(map, 1);
        return answer;
    }
    QMap<QString, QString> readValues;
    int waitFailAt = 0;
    int waitCalls = 0;
    std::function<void(const QString& call)> onWait; // runs at every waited call

    // Sampling: recorded; 146 hands back scopeAcceptedPeriod when set; each fetch hands over the next of
    // scopeBlocks (none: no samples) and answers fetchResult. The fetch runs on the trace's worker.
    int OscilloSetData(int command, tagOscilloSetting& setting) override {
        Note(QStringLiteral("OscilloSetData %1 %2").arg(command).arg(setting.bStart));
        const int answer = command == CMD_SCOPE_SET ? scopeSetResult : setting.bStart ? scopeRunResult : 1;
        if (command == CMD_SCOPE_SET && answer == 1 && scopeAcceptedPeriod)
            setting.wAcceptedPeriod = scopeAcceptedPeriod;
        return answer;
    }
    int OscilloGetData(tagOscilloData& data) override {
        std::lock_guard lock(scopeMutex);
        ++fetches;
        if (fetchResult != 1)
            return fetchResult;
        if (!scopeBlocks.isEmpty())
            data.samples += scopeBlocks.takeFirst();
        return 1;
    }
    std::mutex scopeMutex;
    QList<QVector<tagOscilloSample>> scopeBlocks;
    int fetches = 0;
    int fetchResult = 1;
    int scopeSetResult = 1;
    int scopeRunResult = 1;
    std::uint16_t scopeAcceptedPeriod = 0;

    QStringList calls;
    int usbCount = 0;
    EnumInterfaceType linkInterface = INTERFACE_COM;
    EnumProtocalType protocol = PROTOCOL_CPP;
    tagSerialInfo serial;
    tagModbusSerialInfo modbus;
    QObject* serialWindow = nullptr;
    tagZQMInfo info;
    tagPlcName plcName;
    int runState = 0;
    int result = 1;      // what every other controller request answers
    int stateResult = 1; // what the run state read answers
    QString plcPassword;
    int watchResult = 1;
    int connected = -2;
    QMap<QString, int> atAnswers;
    QList<tagSoftAddr> forcedElements;

private:
    // 1227 with the command's record and the left-out map; undelivered, it frees both maps.
    class ElemListDone : public platform::CPostedMessage {
    public:
        ElemListDone(std::unique_ptr<tagCommunicateResult> record, CSoftAddrMap* other)
            : CPostedMessage(WM_COMM_COMMAND_DONE, reinterpret_cast<quintptr>(other),
                             reinterpret_cast<qintptr>(record.get())),
              m_pValues(record->pMap), m_pOther(other) {
            SetPayload(std::move(record));
        }
        ~ElemListDone() override {
            if (HasPayload()) {
                delete m_pValues;
                delete m_pOther;
            }
        }

    private:
        CSoftAddrMap* m_pValues;
        CSoftAddrMap* m_pOther;
    };

    int WaitAnswer(const QString& call, int answer) {
        Note(call);
        if (onWait)
            onWait(call);
        return ++waitCalls == waitFailAt ? COMM_RESULT_FAILED : answer;
    }
    int Watch(const QString& call) {
        Note(call);
        return watchResult;
    }
    int Record(const QString& call) {
        Note(call);
        return result;
    }
    void Note(const QString& call) {
        std::lock_guard lock(m_mutex);
        calls.append(call);
    }
    std::mutex m_mutex;

    ICommLink* m_previous = nullptr;
};
