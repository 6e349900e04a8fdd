/*
 * Puts the static CCommunicater functions behind the ICommLink interface, so that callers reach
 * the controller through CommLink() and another link can take its place. The adapter keeps no
 * state; each method forwards its arguments and fixes the execution mode and the priority. Calls
 * that return their answer directly run synchronously, mostly at urgent level, while those that
 * take a window run asynchronously, mostly in the background. ReadElemValuesWait at the end builds
 * on the interface alone and therefore works with a replaced link too.
 */
#include "ladrion/shell/commlink.h"

#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "trellink/communicater.h"

namespace {

// Has no members of its own: port, protocol and settings live in CCommunicater's static functions,
// so a second instance would drive the same connection.
class CTrellinkLink final : public ICommLink {
public:
    void SetInterface(EnumInterfaceType kind) override { CCommunicater::SetInterface(kind); }
    // CCommunicater wants a pointer; this one points to the by-value parameter and is valid only
    // during the call.
    void SetProtocal(EnumProtocalType kind) override { CCommunicater::SetProtocal(&kind); }
    void SetCommunicatCPPCfg(const tagSerialInfo& settings, QObject* window) override {
        CCommunicater::SetCommunicatCPPCfg(&settings, window);
    }
    void SetCommunicatModbusCfg(const tagModbusSerialInfo& settings, QObject* window) override {
        CCommunicater::SetCommunicatModbusCfg(&settings, window);
    }
    void ClosePort() override { CCommunicater::ClosePort(); }
    int CloseCPPSerialPort() override { return CCommunicater::CloseCPPSerialPort(); }
    int GetUSBCount() override { return CCommunicater::GetUSBCount(nullptr); }
    // Reads a run of count words starting at the element. It blocks until the read ends, so the
    // words can be used as soon as the result has been checked.
    int ReadSeriesWordElem(std::uint32_t address, const QString& element, std::uint16_t count,
                           QVector<std::uint16_t>* words) override {
        return CCommunicater::ReadSeriesWordElem(address, element, count, words, EXECUTE_SYNC, LEVEL_URGENT);
    }
    EnumProtocalType GetProtocal() override { return CCommunicater::GetProtocal(); }
    EnumInterfaceType GetInterface() override { return CCommunicater::GetInterface(); }
    int OpenCPPSerialPort(const tagSerialInfo& settings) override {
        return CCommunicater::OpenCPPSerialPort(&settings);
    }

    int TestBauteRate(int replyMs, QByteArray* reply) override {
        return CCommunicater::TestBauteRate(nullptr, replyMs, reply, nullptr, kSync, kUrgent);
    }

    int GetZQMInfo(tagZQMInfo& info) override { return CCommunicater::GetZQMInfo(&info, kSync, kUrgent); }
    int OscilloSetData(int command, tagOscilloSetting& setting) override {
        return CCommunicater::OscilloSetData(Code(command), &setting, kSync, kUrgent);
    }
    int OscilloGetData(tagOscilloData& data) override {
        return CCommunicater::OscilloGetData(&data, nullptr, kSync, kUrgent);
    }
    // The waiting form of the state query: the answer goes into state and no window is involved.
    // RequestZQMState calls the same function the other way round, with a window and no state
    // pointer.
    int GetZQMState(int& state) override {
        return CCommunicater::GetZQMState(&state, nullptr, kSync, kUrgent);
    }
    int GetMDIInfo(tagMDIInfo& info) override { return CCommunicater::GetMDIInfo(&info, kSync, kUrgent); }
    int GetPlcErrorInfo(int command, QVector<tagErrorInfo>* records) override {
        return CCommunicater::GetPlcErrorInfo(Code(command), records, kSync, kUrgent);
    }
    int SendPlcDataToCard(std::uint8_t parts) override {
        return CCommunicater::SendPlcDataToCard(parts, kSync, kUrgent);
    }
    int SendCardDataToPlc(std::uint8_t parts) override {
        return CCommunicater::SendCardDataToPlc(parts, kSync, kUrgent);
    }
    int ClearStorageCard(std::uint8_t parts) override {
        return CCommunicater::ClearStorageCard(parts, kSync, kUrgent);
    }
    int SingleCommand(int command) override {
        return CCommunicater::SingleCommand(Code(command), nullptr, kSync, kUrgent);
    }
    int CheckPassword(int command, const QString& password) override {
        return CCommunicater::CheckPassword(Code(command), password, kSync, kUrgent);
    }
    int SettingPassword(int command, const QString& oldPassword, const QString& newPassword) override {
        return CCommunicater::SettingPassword(Code(command), oldPassword, newPassword, kSync, kUrgent);
    }
    // The only password call with a fixed command; CheckPassword and SettingPassword leave the
    // choice to the caller.
    int SettingCardPsw(const QString& password) override {
        return CCommunicater::SettingCardPsw(CMD_CARD_PASSWORD, password, kSync, kUrgent);
    }
    // The bytes are passed as pointer and length, so zeros inside the data are kept. The length
    // narrows to int. Being synchronous, the call needs the caller's array only until it returns.
    int CheckBuffer(int command, const QByteArray& data) override {
        return CCommunicater::CheckBuffer(Code(command),
                                          reinterpret_cast<const std::uint8_t*>(data.constData()),
                                          int(data.size()), kSync, kUrgent);
    }
    int GetZQMClock(tagZQMTime& time) override { return CCommunicater::GetZQMClock(&time, kSync, kUrgent); }
    int SetZQMClock(const tagZQMTime& time) override {
        return CCommunicater::SetZQMClock(&time, kSync, kUrgent);
    }
    int ProgramValidate(tagProgramCheck& check, int command) override {
        return CCommunicater::ProgramValidate(&check, Code(command), kSync, kUrgent);
    }
    void ReadPlcName(tagPlcName& name) override { CCommunicater::ReadPlcName(&name); }
    int SetPlcName(const QString& name) override { return CCommunicater::SetPlcName(name); }
    int SendBuffer(int command, const QByteArray& data) override {
        return CCommunicater::SendBuffer(Code(command),
                                         reinterpret_cast<const std::uint8_t*>(data.constData()),
                                         int(data.size()), kSync, kUrgent);
    }
    // File and memory transfers take the background level, so that urgent single commands can go
    // ahead of them. The window identifies the receiver of the asynchronous call.
    int Download(const QString& path, int command, QObject* window) override {
        return CCommunicater::Download(path, Code(command), window, EXECUTE_ASYNC, LEVEL_BACKGROUND);
    }
    int DownloadElemMemory(const tagElemMemoryFlag& flag, int command, QObject* window) override {
        return CCommunicater::DownloadElemMemory(&flag, Code(command), window, EXECUTE_ASYNC,
                                                 LEVEL_BACKGROUND);
    }
    int Upload(const QString& path, int command, QObject* window) override {
        return CCommunicater::Upload(path, Code(command), window, EXECUTE_ASYNC, LEVEL_BACKGROUND);
    }
    int UploadElemMemory(tagElemMemoryFlag& flag, int command, QObject* window) override {
        return CCommunicater::UploadElemMemory(&flag, Code(command), window, EXECUTE_ASYNC, LEVEL_BACKGROUND);
    }
    // The same transfer as UploadElemMemory, but without a window and synchronous, for callers
    // that need the memory before they go on.
    int UploadElemMemoryWait(tagElemMemoryFlag& flag, int command) override {
        return CCommunicater::UploadElemMemory(&flag, Code(command), nullptr, kSync, kUrgent);
    }
    // The first two arguments are fixed to 0 and PROG_TYPE_MAIN here and in WriteWatchElemWait, so
    // both forms address the same program.
    int WriteWatchElem(CMonitElemBuffer* buffer, QObject* window) override {
        return CCommunicater::WriteWatchElem(0, PROG_TYPE_MAIN, buffer, window, EXECUTE_ASYNC,
                                             LEVEL_BACKGROUND);
    }
    int ReadWatchElemValue(CMonitElemBuffer* buffer, QObject* window) override {
        return CCommunicater::ReadWatchElemValue(buffer, window, EXECUTE_ASYNC, LEVEL_BACKGROUND);
    }
    // Passes no place for the state, so the return value does not carry it; the window is the only
    // receiver given.
    int RequestZQMState(QObject* window) override {
        return CCommunicater::GetZQMState(nullptr, window, EXECUTE_ASYNC, LEVEL_BACKGROUND);
    }
    int ClearWatchCommand() override { return CCommunicater::ClearWatchCommand(); }
    void ReleaseMonitorBuffer(CMonitElemBuffer* buffer) override {
        CCommunicater::ReleaseMonitorBuffer(buffer);
    }
    int ReadFouceElemTable(CSoftAddrMap& map) override {
        return CCommunicater::ReadFouceElemTable(&map, kSync, kUrgent);
    }
    // Writing values goes at background level, whereas Force and Unforce below are asynchronous
    // too but urgent. Use leftOut to pass a second map along with the values.
    int WriteElemValue(CSoftAddrMap* values, QObject* window, CSoftAddrMap* leftOut) override {
        return CCommunicater::WriteElemValue(values, window, leftOut, EXECUTE_ASYNC, LEVEL_BACKGROUND);
    }
    int Force(CSoftAddrMap* values, QObject* window, CSoftAddrMap* leftOut) override {
        return CCommunicater::Force(values, window, leftOut, EXECUTE_ASYNC, kUrgent);
    }
    int Unforce(CSoftAddrMap* values, QObject* window, CSoftAddrMap* leftOut) override {
        return CCommunicater::Unforce(values, window, leftOut, EXECUTE_ASYNC, kUrgent);
    }
    // Waits for the result but keeps the background level, unlike most synchronous calls of this
    // class. The two watch calls below do the same. There is no leftOut map in this form.
    int WriteElemValueWait(CSoftAddrMap& values) override {
        return CCommunicater::WriteElemValue(&values, nullptr, nullptr, kSync, LEVEL_BACKGROUND);
    }
    int WriteWatchElemWait(CMonitElemBuffer* buffer) override {
        return CCommunicater::WriteWatchElem(0, PROG_TYPE_MAIN, buffer, nullptr, kSync, LEVEL_BACKGROUND);
    }
    int ReadWatchElemValueWait(CMonitElemBuffer* buffer) override {
        return CCommunicater::ReadWatchElemValue(buffer, nullptr, kSync, LEVEL_BACKGROUND);
    }
    int ATIsConnected() override { return CCommunicater::ATIsConnected(kSync, kUrgent); }
    int ATCmdSend(const QString& line) override { return CCommunicater::ATCmdSend(line, kSync, kUrgent); }
    int ATDial(const QString& number, QObject* window) override {
        return CCommunicater::ATDial(number, window, EXECUTE_ASYNC, kUrgent);
    }
    // The window decides the mode: with one the hang-up runs asynchronously, with null it blocks
    // until done. This suits a caller that has no window left to be told.
    int ATHangUp(QObject* window) override {
        return CCommunicater::ATHangUp(window, window ? EXECUTE_ASYNC : kSync, kUrgent);
    }
    int CloseModbusSerialPort() override { return CCommunicater::CloseModbusSerialPort(); }

private:
    static constexpr EnumExecuteMode kSync = EXECUTE_SYNC;
    static constexpr EnumCommandLevel kUrgent = LEVEL_URGENT;
    // The interface carries commands as plain int, so its users need not know the enum. The cast
    // checks nothing: the number must be a valid CCommunicater command.
    static EnumCommunicaterCmd Code(int command) { return EnumCommunicaterCmd(command); }
};

// Lives as long as the program, so the reference from CommLink() stays valid whenever no
// replacement is set.
CTrellinkLink g_trellinkLink;
// Null stands for the built-in link; it is not an error state.
ICommLink* g_link = nullptr;

} // namespace

// Looks up the current link on each call. Code that stores the reference would keep using the old
// link after SetCommLink, so call this anew each time.
ICommLink& CommLink() {
    return g_link ? *g_link : g_trellinkLink;
}

// Returns the link set before, or null if the built-in one was in use; passing that result back
// restores the earlier state in both cases. Ownership is not taken, so the caller must keep the
// link alive until it is replaced.
ICommLink* SetCommLink(ICommLink* link) {
    ICommLink* previous = g_link;
    g_link = link;
    return previous;
}

// Reads the map's elements in two steps: the watch list goes to the controller first, then the
// values for that list are fetched into the same buffer. On failure read is left untouched and
// false is returned.
bool ReadElemValuesWait(CSoftAddrMap& map, CSoftAddrMap& read) {
    // A local buffer is enough only because both calls below wait; the asynchronous forms could
    // still be using it after this function returned.
    CMonitElemBuffer buffer;
    buffer.m_nStatus = 0;
    buffer.WriteMonitBuf(map, 0);
    // The order matters: the read relates to the list just written, and it is skipped if that
    // write fails.
    if (CommLink().WriteWatchElemWait(&buffer) != COMM_RESULT_DONE ||
        CommLink().ReadWatchElemValueWait(&buffer) != COMM_RESULT_DONE)
        return false;
    buffer.ReadMonitBuf(read);
    return true;
}
