#pragma once
// A link to the communication library that records the calls the IDE makes, in order.

#include "ladrion/shell/commlink.h"

#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"

#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <functional>
#include <mutex>

class RecordingCommLink final : public ICommLink {
public:
    RecordingCommLink() { m_previous = SetCommLink(this); }
    ~RecordingCommLink() override { SetCommLink(m_previous); }

    void SetInterface(EnumInterfaceType kind) override {
        calls.append(QStringLiteral("SetInterface"));
        linkInterface = kind;
    }
    void SetProtocal(EnumProtocalType kind) override {
        calls.append(QStringLiteral("SetProtocal"));
        protocol = kind;
    }
    void SetCommunicatCPPCfg(const tagSerialInfo& settings, QObject* window) override {
        calls.append(QStringLiteral("SetCommunicatCPPCfg"));
        serial = settings;
        serialWindow = window;
    }
    void SetCommunicatModbusCfg(const tagModbusSerialInfo& settings, QObject*) override {
        calls.append(QStringLiteral("SetCommunicatModbusCfg"));
        modbus = settings;
    }

    void ClosePort() override { calls.append(QStringLiteral("ClosePort")); }
    int CloseCPPSerialPort() override {
        calls.append(QStringLiteral("CloseCPPSerialPort"));
        return 1;
    }
    int GetUSBCount() override { return usbCount; }
    // Word reads go to the reader the test sets (none: the link fails).
    int ReadSeriesWordElem(std::uint32_t address, const QString& element, std::uint16_t count,
                           QVector<std::uint16_t>* words) override {
        calls.append(QStringLiteral("ReadSeriesWordElem"));
        return wordReader ? wordReader(address, element, count, words) : 0;
    }
    std::function<int(std::uint32_t, const QString&, std::uint16_t, QVector<std::uint16_t>*)> wordReader;
    EnumProtocalType GetProtocal() override { return protocol; }
    EnumInterfaceType GetInterface() override { return linkInterface; }

    // Controller requests: recorded with their command, answered with result.
    int GetZQMInfo(tagZQMInfo& record) override {
        calls.append(QStringLiteral("GetZQMInfo"));
        record = info;
        return result;
    }
    int GetZQMState(int& state) override {
        calls.append(QStringLiteral("GetZQMState"));
        state = runState;
        return stateResult;
    }
    int SingleCommand(int command) override {
        return Record(QStringLiteral("SingleCommand %1").arg(command));
    }
    // With a password set, only that one is accepted (result 5 otherwise).
    int CheckPassword(int command, const QString& password) override {
        Record(QStringLiteral("CheckPassword %1").arg(command));
        if (plcPassword.isEmpty())
            return result;
        return password == plcPassword ? 1 : 5;
    }
    int GetZQMClock(tagZQMTime&) override { return Record(QStringLiteral("GetZQMClock")); }
    int SetZQMClock(const tagZQMTime&) override { return Record(QStringLiteral("SetZQMClock")); }
    int ProgramValidate(tagProgramCheck&, int command) override {
        return Record(QStringLiteral("ProgramValidate %1").arg(command));
    }
    void ReadPlcName(tagPlcName& record) override {
        calls.append(QStringLiteral("ReadPlcName"));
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
    // The modem: the connection test answers connected, each AT line its entry of atAnswers (0 without).
    int ATIsConnected() override {
        calls.append(QStringLiteral("ATIsConnected"));
        return connected;
    }
    int ATCmdSend(const QString& line) override {
        calls.append(QStringLiteral("ATCmdSend ") + line);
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
    // name order; the map is freed as the library would.
    int WriteElemValue(CSoftAddrMap* values, QObject*) override { return RecordSend(u"Write"_qs, values); }
    int Force(CSoftAddrMap* values, QObject*) override { return RecordSend(u"Force"_qs, values); }
    int Unforce(CSoftAddrMap* values, QObject*) override { return RecordSend(u"Unforce"_qs, values); }
    int RecordSend(const QString& name, CSoftAddrMap* values) {
        QStringList entries;
        for (const auto& [key, entry] : *values)
            entries << entry->m_strName + u'=' + entry->m_strValue;
        entries.sort();
        sent << name + u' ' + entries.join(u' ');
        delete values;
        return Record(name);
    }
    QStringList sent;

    // Waited-for writes and reads of values: recorded in sent as "WriteWait ..." and in calls; the read
    // answers each buffered entry with readValues by key (type character + name) and marks it updated.
    // The waitFailAt-th waited call (from 1; 0 none) fails.
    int WriteElemValueWait(CSoftAddrMap& values) override {
        QStringList entries;
        for (const auto& [key, entry] : values)
            entries << entry->m_strName + u'=' + entry->m_strValue;
        entries.sort();
        sent << u"WriteWait "_qs + entries.join(u' ');
        return WaitAnswer(u"WriteElemValueWait"_qs);
    }
    int WriteWatchElemWait(CMonitElemBuffer*) override { return WaitAnswer(u"WriteWatchElemWait"_qs); }
    int ReadWatchElemValueWait(CMonitElemBuffer* buffer) override {
        const int answer = WaitAnswer(u"ReadWatchElemValueWait"_qs);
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
        calls.append(QStringLiteral("OscilloSetData %1 %2").arg(command).arg(setting.bStart));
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
    int WaitAnswer(const QString& call) {
        calls.append(call);
        if (onWait)
            onWait(call);
        return ++waitCalls == waitFailAt ? COMM_RESULT_FAILED : COMM_RESULT_DONE;
    }
    int Watch(const QString& call) {
        calls.append(call);
        return watchResult;
    }
    int Record(const QString& call) {
        calls.append(call);
        return result;
    }

    ICommLink* m_previous = nullptr;
};
