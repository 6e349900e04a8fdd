/*
 * Turns each call on the static face into a command object and passes it through RunCommThread,
 * which opens the port of the current protocol, queues the command in the task pool and wakes the
 * worker thread. In mode 1 the caller then blocks until the command ends and gets its result; in
 * mode 0 it gets 1 straight away. A single lazily created instance holds the worker, the pool and
 * the length of the last extended receive. Port and protocol setters skip the queue and act
 * directly on the protocol objects. The installed wait hook takes over a long mode 1 wait on its
 * own thread.
 */
#include "trellink/communicater.h"

#include "trellink/commthread.h"
#include "trellink/controlcommands.h"
#include "trellink/elemcommands.h"
#include "trellink/modemcommands.h"
#include "trellink/readcommands.h"
#include "trellink/samplingcommands.h"
#include "trellink/taskpool.h"
#include "trellink/transfercommands.h"
#include "trellink/usbdevice.h"

#include "baslet/core/nethelpers.h"
#include "baslet/elements/softaddrmap.h"

#include <mutex>
#include <thread>

namespace {
// Guards g_pInstance, both its creation in Instance() and its deletion in Destroy().
std::mutex g_instanceMutex;
CCommunicater* g_pInstance = nullptr;

// Guards the hook, the thread that installed it and the waiting flag; WaitWithHook releases it
// while the hook itself runs.
std::mutex g_waitHookMutex;
CCommunicater::WaitHook g_waitHook;
std::thread::id g_waitHookThread;
// True while a hook call is in progress, so a second request on the same thread does not start
// another one.
bool g_bHookWaiting = false;

// Sets the window while the caller still owns the command. It has to happen before queueing,
// because from then on the worker may run the command at any moment. Ownership passes in and out,
// so the call can be nested inside the RunCommThread argument.
template <typename T> std::unique_ptr<T> WithWindow(std::unique_ptr<T> command, QObject* window) {
    command->SetWindow(window);
    return command;
}
} // namespace

// The two parts are created unconnected: the worker learns of the pool in RunCommThread, just
// before it is resumed.
CCommunicater::CCommunicater()
    : m_pThread(std::make_unique<CCommThread>()), m_pPool(std::make_unique<CTaskPool>()) {}

// The explicit order matters because members are destroyed in reverse order of declaration. Left
// to itself, the pool would go first while the worker still held the raw pointer given to it by
// SetTaskPool.
CCommunicater::~CCommunicater() {
    m_pThread.reset(); // stops the worker before the queue goes
    m_pPool.reset();
}

// Creates the instance on first use, under the lock, so two threads arriving together get the same
// one. The pointer is handed out after the lock is released, so callers must not keep using it
// across Destroy().
CCommunicater* CCommunicater::Instance() {
    std::lock_guard lock(g_instanceMutex);
    if (!g_pInstance)
        g_pInstance = new CCommunicater;
    return g_pInstance;
}

// Does nothing when no instance exists, since deleting null is allowed. The lock is held while the
// destructor runs, so other threads calling Instance() wait for the shutdown to finish and then
// get a new instance. Nothing the destructor waits for may call Instance(), as the mutex is not
// recursive.
void CCommunicater::Destroy() {
    std::lock_guard lock(g_instanceMutex);
    delete g_pInstance;
    g_pInstance = nullptr;
}

// The one way into the queue. A null command, a port that will not open or, in mode 1, a command
// the pool does not take gives notQueued, a value each caller picks. On the early returns the
// unique_ptr still owns the command and deletes it.
int CCommunicater::RunCommThread(std::unique_ptr<CCommandBase> command, int notQueued) {
    CCommunicater* self = Instance();
    if (!command || !self->m_pThread)
        return notQueued;
    CCommThread& worker = *self->m_pThread;
    // Read before the move below: once a mode 0 command is in the pool it may have been run and
    // deleted, so it must not be touched again.
    const bool sync = command->GetExecuteMode() == EXECUTE_SYNC;
    // Kept for the mode 1 wait after ownership has moved to the pool. It is used only if AddTask
    // reports the command as queued.
    CCommandBase* raw = command.get();
    int queued = 0;
    {
        // Covers opening the port, queueing and resuming as one step, but not the wait, so other
        // threads can queue commands while this one blocks.
        std::lock_guard lock(self->m_queueMutex);
        if (worker.GetProtocolKind() == PROTOCOL_CPP) {
            CCPPProtocol* cpp = worker.GetCPPProtocol();
            // An open port is reused, so only the first request after a close pays for opening.
            // OpenPort reports success as 1.
            if (!cpp->IsPortOpen() && cpp->OpenPort() != 1)
                return notQueued;
        } else {
            CModbusProtocol* modbus = worker.GetModbusProtocol();
            // The two calls use different success values: IsSerialOpen is compared with MODBUS_OK,
            // OpenSerial with 1.
            if (modbus->IsSerialOpen() != MODBUS_OK && modbus->OpenSerial() != 1)
                return notQueued;
        }
        queued = self->m_pPool->AddTask(std::move(command));
        // The worker must have the pool before it is resumed, as that is where it finds its
        // commands. Setting it again on each request is harmless because the pool lives as long as
        // the instance.
        worker.SetTaskPool(self->m_pPool.get());
        worker.Resume();
    }
    if (!sync)
        return 1; // a dropped polling command is covered by the one already queued
    if (!queued)
        return notQueued;
    // Three stages, each tried only if the one before leaves the request open: a quiet wait of
    // 1000 ms, the hook's wait, then Abandon when the hook was cancelled. If Abandon returns true,
    // the command is no longer ours and raw must not be touched. If it returns false, the command
    // ended in the meantime, and its real result is collected below despite the cancel.
    if (!raw->WaitFor(kQuietWaitMs) && !WaitWithHook(*raw) && raw->Abandon())
        return COMM_RESULT_CANCELLED;
    // Back from the queue (run, or released with 4 when cleared), the command is ours again.
    const std::unique_ptr<CCommandBase> done(raw);
    // Returns at once if the command has ended. When no hook applied, this is where the caller
    // blocks until it does. The result is read before done deletes the command.
    return done->Wait();
}

// The calling thread is recorded as the only one on which the hook will run, so install it from
// the thread that is to show the wait.
void CCommunicater::SetWaitHook(WaitHook hook) {
    std::lock_guard lock(g_waitHookMutex);
    g_waitHook = std::move(hook);
    g_waitHookThread = std::this_thread::get_id();
}

// Returning true does not always mean that the command has ended: it is also the answer when no
// hook applies, and RunCommThread then blocks in Wait(). Only false, a cancel, leads to Abandon.
bool CCommunicater::WaitWithHook(CCommandBase& command) {
    WaitHook hook;
    {
        std::lock_guard lock(g_waitHookMutex);
        if (!g_waitHook || g_waitHookThread != std::this_thread::get_id() || g_bHookWaiting)
            return true;
        // The hook is copied so that it can be called without the lock. It may process events and
        // so bring another request into this function on the same thread, which would lock the
        // same mutex twice. Example: request A waits in the hook, a timer starts request B; after
        // its 1000 ms B finds the flag set, gets true and blocks in Wait() inside A's hook call.
        hook = g_waitHook;
        g_bHookWaiting = true;
    }
    // A request made while the hook waits (from a timer of the window thread) blocks: one wait shows.
    const bool waited = hook([&command](int ms) { return command.WaitFor(ms); });
    std::lock_guard lock(g_waitHookMutex);
    g_bHookWaiting = false;
    return waited;
}

// A null kind leaves the protocol as it is. The choice decides which port RunCommThread opens for
// the requests that follow.
void CCommunicater::SetProtocal(const EnumProtocalType* kind) {
    if (kind)
        Instance()->m_pThread->SetProtocolKind(*kind);
}

EnumProtocalType CCommunicater::GetProtocal() {
    return Instance()->m_pThread->GetProtocolKind();
}

// The CPP port is closed before another is selected, so the next request opens the new one. Both
// protocols are told, which keeps them on the same interface when the protocol is switched later;
// GetInterface answers from the CPP side.
void CCommunicater::SetInterface(EnumInterfaceType kind) {
    CCPPProtocol* cpp = Instance()->m_pThread->GetCPPProtocol();
    cpp->ClosePort();
    cpp->SelectPort(kind);
    Instance()->m_pThread->GetModbusProtocol()->SetInterface(kind);
}

EnumInterfaceType CCommunicater::GetInterface() {
    return Instance()->m_pThread->GetCPPProtocol()->GetPortType();
}

// Hands over the settings without reopening the port here; OpenCPPSerialPort is the call that
// closes and opens it with given settings.
void CCommunicater::SetCommunicatCPPCfg(const tagSerialInfo* settings, QObject* window) {
    (void)window;
    if (settings)
        Instance()->m_pThread->GetCPPProtocol()->SetSerialInfo(settings);
}

// Closes first, so that the port is opened anew with these settings. Returns 1 only for an
// OpenPort result of 1; any other value, or null settings, gives 0.
int CCommunicater::OpenCPPSerialPort(const tagSerialInfo* settings) {
    if (!settings)
        return 0;
    CCPPProtocol* cpp = Instance()->m_pThread->GetCPPProtocol();
    cpp->ClosePort();
    return cpp->OpenPort(settings) == 1 ? 1 : 0;
}

int CCommunicater::CloseCPPSerialPort() {
    Instance()->m_pThread->GetCPPProtocol()->ClosePort();
    return 1;
}

void CCommunicater::SetCommunicatModbusCfg(const tagModbusSerialInfo* settings, QObject* window) {
    (void)window;
    if (settings)
        Instance()->m_pThread->GetModbusProtocol()->SetSerialInfoPtr(*settings);
}

// Takes its settings by reference, hence the null check first. As with the CPP port, only a result
// of 1 counts as open.
int CCommunicater::OpenModbusSerialPort(const tagModbusSerialInfo* settings) {
    if (!settings)
        return 0;
    return Instance()->m_pThread->GetModbusProtocol()->OpenSerial(*settings) == 1 ? 1 : 0;
}

int CCommunicater::CloseModbusSerialPort() {
    Instance()->m_pThread->GetModbusProtocol()->CloseSerial();
    return 1;
}

// Leaves the port open, without telling the caller, while the pool holds commands. Only the CPP
// port is concerned; the Modbus port has its own close call.
void CCommunicater::ClosePort() {
    if (Instance()->m_pPool->IsEmpty())
        CloseCPPSerialPort();
}

int CCommunicater::ClearWatchCommand() {
    Instance()->m_pPool->ClearWatchCommands();
    return 1;
}

void CCommunicater::ReleaseMonitorBuffer(CMonitElemBuffer* buffer) {
    Instance()->m_pPool->ReleaseMonitorBuffer(buffer);
}

void CCommunicater::ClearTaskPool() {
    Instance()->m_pPool->ClearTaskPool();
}

// Returns the count from the USB scan, made directly on the caller's thread and not through the
// queue.
int CCommunicater::GetUSBCount(QList<unsigned>* deviceNumbers) {
    // Called for its effect alone: it makes sure the instance exists before the USB device is
    // used.
    Instance();
    return CUSBDevice::Instance().Scan(true, deviceNumbers);
}

int CCommunicater::CheckUSBDev(int unused) {
    (void)unused;
    Instance();
    return CUSBDevice::Instance().Reopen() == 1 ? 1 : 0;
}

// The length belongs to the latest ExtendCommRev, which sets it to 0 and gives its command a
// pointer to it. After a mode 0 receive it means something only once that command has ended.
int CCommunicater::GetGprsBuffLen() {
    return Instance()->m_nGprsLength;
}

void CCommunicater::ReSetGprsBuffLen() {
    Instance()->m_nGprsLength = 0;
}

void CCommunicater::ReadPlcNameByBuffer(const std::uint8_t* data, int length, tagPlcName* record) {
    if (record)
        g_DecodePlcName(data, length, *record);
}

int CCommunicater::SingleCommand(EnumCommunicaterCmd code, QObject* window, EnumExecuteMode mode,
                                 EnumCommandLevel level) {
    return RunCommThread(WithWindow(std::make_unique<CSingleDictateCommand>(mode, level, code), window),
                         COMM_RESULT_NOT_QUEUED);
}

// Shared by the file transfers, which pass a null flag, and the element memory transfers, which
// pass their own. The command also gets the pool pointer, so it must not outlive the instance.
// Being defined here, the template can be instantiated only in this source file.
template <typename Command>
int CCommunicater::Transfer(const QString& path, EnumCommunicaterCmd code, const tagElemMemoryFlag* flag,
                            QObject* window, EnumExecuteMode mode, EnumCommandLevel level) {
    auto command = std::make_unique<Command>(mode, level, path, code, flag, Instance()->m_pPool.get());
    return RunCommThread(WithWindow(std::move(command), window), COMM_RESULT_NOT_QUEUED);
}

int CCommunicater::Download(const QString& path, EnumCommunicaterCmd code, QObject* window,
                            EnumExecuteMode mode, EnumCommandLevel level) {
    // A file that cannot be read fails before any traffic.
    QByteArray probe;
    // The bytes read are dropped; the command receives just the path. An unreadable file therefore
    // gives COMM_RESULT_FAILED, while a port that will not open gives COMM_RESULT_NOT_QUEUED.
    if (!CDownloadCommand::ReadPayload(path, code, probe))
        return COMM_RESULT_FAILED;
    return Transfer<CDownloadCommand>(path, code, nullptr, window, mode, level);
}

// Needs a path and a window even in mode 1; without either, no port is opened.
int CCommunicater::Upload(const QString& path, EnumCommunicaterCmd code, QObject* window,
                          EnumExecuteMode mode, EnumCommandLevel level) {
    if (path.isEmpty() || !window)
        return COMM_RESULT_NOT_QUEUED;
    return Transfer<CUploadCommand>(path, code, nullptr, window, mode, level);
}

// The path comes from the flag structure. Unlike Download, no trial read is made here, so an
// unreadable file is not caught before queueing.
int CCommunicater::DownloadElemMemory(const tagElemMemoryFlag* flag, EnumCommunicaterCmd code,
                                      QObject* window, EnumExecuteMode mode, EnumCommandLevel level) {
    return flag ? Transfer<CDownloadCommand>(flag->strFilePath, code, flag, window, mode, level)
                : COMM_RESULT_NOT_QUEUED;
}

int CCommunicater::UploadElemMemory(const tagElemMemoryFlag* flag, EnumCommunicaterCmd code, QObject* window,
                                    EnumExecuteMode mode, EnumCommandLevel level) {
    return flag ? Transfer<CUploadCommand>(flag->strFilePath, code, flag, window, mode, level)
                : COMM_RESULT_NOT_QUEUED;
}

// Answers 0, not COMM_RESULT_NOT_QUEUED, when the command cannot be queued. The command refers to
// the caller's buffer, so ReleaseMonitorBuffer has to be called before that buffer is freed.
int CCommunicater::ReadWatchElemValue(CMonitElemBuffer* buffer, QObject* window, EnumExecuteMode mode,
                                      EnumCommandLevel level) {
    return RunCommThread(
        WithWindow(std::make_unique<CReadWatchElemValueCommand>(mode, level, buffer), window), 0);
}

int CCommunicater::WriteWatchElem(std::uint8_t passed, EnumProgType kind, CMonitElemBuffer* buffer,
                                  QObject* window, EnumExecuteMode mode, EnumCommandLevel level) {
    return RunCommThread(
        WithWindow(std::make_unique<CWriteWatchElemCommand>(mode, level, passed, kind, buffer), window),
        COMM_RESULT_NOT_QUEUED);
}

namespace {
// Common part of WriteElemValue, Force and Unforce, which differ only in kind. RunCommThread is
// private to CCommunicater, so this free function cannot name it; the members pass its address as
// run.
int ElemList(CElemListCommand::Kind kind, CSoftAddrMap* values, QObject* window, CSoftAddrMap* other,
             EnumExecuteMode mode, EnumCommandLevel level, int (*run)(std::unique_ptr<CCommandBase>, int)) {
    // In mode 0 the command owns both maps from here on, and frees them when it is not queued.
    auto command = std::make_unique<CElemListCommand>(mode, level, kind, values, other);
    command->SetWindow(window);
    return run(std::move(command), COMM_RESULT_NOT_QUEUED);
}
} // namespace

int CCommunicater::WriteElemValue(CSoftAddrMap* values, QObject* window, CSoftAddrMap* other,
                                  EnumExecuteMode mode, EnumCommandLevel level) {
    return ElemList(CElemListCommand::Kind::Write, values, window, other, mode, level, &RunCommThread);
}

// Fixed to mode 1 and urgent level, so the caller blocks and keeps ownership of the map. There is
// no second map and no window, and a command that cannot be queued counts as COMM_RESULT_FAILED.
int CCommunicater::OscilloWriteElem(CSoftAddrMap* values) {
    if (!Instance()->m_pThread)
        return COMM_RESULT_FAILED;
    return RunCommThread(std::make_unique<CElemListCommand>(EXECUTE_SYNC, LEVEL_URGENT,
                                                            CElemListCommand::Kind::Write, values, nullptr),
                         COMM_RESULT_FAILED);
}

int CCommunicater::Force(CSoftAddrMap* values, QObject* window, CSoftAddrMap* other, EnumExecuteMode mode,
                         EnumCommandLevel level) {
    return ElemList(CElemListCommand::Kind::Force, values, window, other, mode, level, &RunCommThread);
}

int CCommunicater::Unforce(CSoftAddrMap* values, QObject* window, CSoftAddrMap* other, EnumExecuteMode mode,
                           EnumCommandLevel level) {
    return ElemList(CElemListCommand::Kind::Unforce, values, window, other, mode, level, &RunCommThread);
}

int CCommunicater::ReadElemValue(CSoftAddrMap* map, QObject* window, EnumExecuteMode mode,
                                 EnumCommandLevel level) {
    return RunCommThread(WithWindow(std::make_unique<CReadElemValueCommand>(mode, level, map, false), window),
                         COMM_RESULT_NOT_QUEUED);
}

int CCommunicater::ReadFouceElemTable(CSoftAddrMap* map, EnumExecuteMode mode, EnumCommandLevel level) {
    return RunCommThread(std::make_unique<CReadForceTableCommand>(mode, level, map, true),
                         COMM_RESULT_NOT_QUEUED);
}

int CCommunicater::ReadSeriesWordElem(std::uint32_t address, const QString& element,
                                      const std::uint16_t& count, QVector<std::uint16_t>* words,
                                      EnumExecuteMode mode, EnumCommandLevel level) {
    return RunCommThread(
        std::make_unique<CReadSeriesWordElemCommand>(mode, level, address, element, count, words),
        COMM_RESULT_NOT_QUEUED);
}

// As with ReadWatchElemValue, 0 is the answer when the command cannot be queued.
int CCommunicater::GetZQMState(int* state, QObject* window, EnumExecuteMode mode, EnumCommandLevel level) {
    return RunCommThread(WithWindow(std::make_unique<CGetZQMStateCommand>(mode, level, state), window), 0);
}

int CCommunicater::TestBauteRate(std::uint8_t* unused, int extraTime, QByteArray* reply, QObject* window,
                                 EnumExecuteMode mode, EnumCommandLevel level) {
    (void)unused;
    (void)window;
    return RunCommThread(std::make_unique<CTestBauteRateCommand>(mode, level, extraTime, reply),
                         COMM_RESULT_NOT_QUEUED);
}

// May send two requests in mode 1: the information first, then the controller name if the
// information says it is present and may be read. The result is that of the first request, so a
// failed name read shows only as an empty info->name.
int CCommunicater::GetZQMInfo(tagZQMInfo* info, EnumExecuteMode mode, EnumCommandLevel level) {
    if (!info)
        return COMM_RESULT_NOT_QUEUED;
    const int result = RunCommThread(std::make_unique<CGetZQMInfoCommand>(mode, level, info, CMD_READ_INFO),
                                     COMM_RESULT_NOT_QUEUED);
    // The mode has to be tested as well as the result: in mode 0 the return value says only that
    // the command was queued, and info may not be filled yet.
    if (mode == EXECUTE_SYNC && result == COMM_RESULT_DONE && info->HasFlag(kZQMFlagVarsAndName) &&
        info->dwNameReadAllowed != 0)
        ReadPlcName(&info->name);
    return result;
}

// Mode and level are ignored: the call runs as mode 1 at urgent level, so it blocks even if mode 0
// is passed.
int CCommunicater::GetMDIInfo(tagMDIInfo* info, EnumExecuteMode mode, EnumCommandLevel level) {
    (void)mode;
    (void)level;
    if (!info)
        return COMM_RESULT_NOT_QUEUED;
    return RunCommThread(std::make_unique<CGetMDIInfoCommand>(EXECUTE_SYNC, LEVEL_URGENT, info, CMD_READ_MDI),
                         COMM_RESULT_NOT_QUEUED);
}

int CCommunicater::ProgramValidate(tagProgramCheck* check, EnumCommunicaterCmd code, EnumExecuteMode mode,
                                   EnumCommandLevel level) {
    if (!check)
        return COMM_RESULT_NOT_QUEUED;
    return RunCommThread(std::make_unique<CProgramCheckCommand>(mode, level, check, code),
                         COMM_RESULT_NOT_QUEUED);
}

// A null pointer is refused before the port is opened; SetZQMClock does the same.
int CCommunicater::GetZQMClock(tagZQMTime* time, EnumExecuteMode mode, EnumCommandLevel level) {
    if (!time)
        return COMM_RESULT_NOT_QUEUED;
    return RunCommThread(std::make_unique<CGetZQMClockCommand>(mode, level, time, CMD_READ_CLOCK),
                         COMM_RESULT_NOT_QUEUED);
}

int CCommunicater::SetZQMClock(const tagZQMTime* time, EnumExecuteMode mode, EnumCommandLevel level) {
    if (!time)
        return COMM_RESULT_NOT_QUEUED;
    return RunCommThread(std::make_unique<CSetZQMClockCommand>(mode, level, time), COMM_RESULT_NOT_QUEUED);
}

// The password is turned into bytes here, on the caller's thread, so the string need not outlive
// the call in mode 0.
int CCommunicater::CheckPassword(EnumCommunicaterCmd code, const QString& password, EnumExecuteMode mode,
                                 EnumCommandLevel level) {
    return RunCommThread(std::make_unique<CCheckPasswdCommand>(
                             mode, level, code, CCheckBufferCommand::PasswordBytes(password),
                             COMM_RESULT_REFUSED_PASSWORD, CCheckBufferCommand::ModbusForm::PasswordCheck),
                         COMM_RESULT_NOT_QUEUED);
}

// Old and new password travel in one payload, so the change is a single request.
int CCommunicater::SettingPassword(EnumCommunicaterCmd code, const QString& oldPassword,
                                   const QString& newPassword, EnumExecuteMode mode, EnumCommandLevel level) {
    return RunCommThread(std::make_unique<CSettingPasswdCommand>(
                             mode, level, code, CCheckBufferCommand::PasswordChange(oldPassword, newPassword),
                             COMM_RESULT_FAILED, CCheckBufferCommand::ModbusForm::PasswordSetting),
                         COMM_RESULT_NOT_QUEUED);
}

int CCommunicater::SettingCardPsw(EnumCommunicaterCmd code, const QString& password, EnumExecuteMode mode,
                                  EnumCommandLevel level) {
    return RunCommThread(std::make_unique<CSettingCardPswCommand>(
                             mode, level, code, CCheckBufferCommand::CardPassword(password),
                             COMM_RESULT_FAILED, CCheckBufferCommand::ModbusForm::None),
                         COMM_RESULT_NOT_QUEUED);
}

// The payload is the single byte parts; the three public calls below differ only in the command
// code they pass.
int CCommunicater::StorageCard(std::uint8_t code, std::uint8_t parts, EnumExecuteMode mode,
                               EnumCommandLevel level) {
    return RunCommThread(
        std::make_unique<CStorageCardCommand>(mode, level, code, std::vector<std::uint8_t>{parts},
                                              COMM_RESULT_FAILED, CCheckBufferCommand::ModbusForm::None),
        COMM_RESULT_NOT_QUEUED);
}

int CCommunicater::ClearStorageCard(std::uint8_t parts, EnumExecuteMode mode, EnumCommandLevel level) {
    return StorageCard(CMD_CARD_CLEAR, parts, mode, level);
}

int CCommunicater::SendCardDataToPlc(std::uint8_t parts, EnumExecuteMode mode, EnumCommandLevel level) {
    return StorageCard(CMD_CARD_TO_PLC, parts, mode, level);
}

int CCommunicater::SendPlcDataToCard(std::uint8_t parts, EnumExecuteMode mode, EnumCommandLevel level) {
    return StorageCard(CMD_PLC_TO_CARD, parts, mode, level);
}

// The value is sent high byte first: 0x2580 becomes 0x25, 0x80. This is the opposite of the byte
// order used in SetPlcName.
int CCommunicater::SettingSerialBaud(std::uint16_t value, EnumExecuteMode mode, EnumCommandLevel level) {
    return RunCommThread(std::make_unique<CSettingSerialCommand>(
                             mode, level, CMD_SET_BAUD,
                             std::vector<std::uint8_t>{std::uint8_t(value >> 8), std::uint8_t(value)},
                             COMM_RESULT_FAILED, CCheckBufferCommand::ModbusForm::None),
                         COMM_RESULT_NOT_QUEUED);
}

int CCommunicater::ShakeHand(const unsigned* challenge, unsigned* answer, EnumExecuteMode mode,
                             EnumCommandLevel level) {
    return RunCommThread(std::make_unique<CShakeHandCommand>(mode, level, challenge, answer),
                         COMM_RESULT_NOT_QUEUED);
}

namespace {
// The caller's buffer sent under its code, copied so that the command does not depend on it.
std::unique_ptr<CCheckBufferCommand> BufferCommand(EnumCommunicaterCmd code, const std::uint8_t* data,
                                                   int length, EnumExecuteMode mode, EnumCommandLevel level) {
    std::vector<std::uint8_t> bytes;
    // Null data or a length of 0 or less gives an empty payload, and the command is still built
    // and queued.
    if (data && length > 0)
        bytes.assign(data, data + length);
    return std::make_unique<CCheckBufferCommand>(mode, level, code, std::move(bytes),
                                                 COMM_RESULT_REFUSED_PASSWORD,
                                                 CCheckBufferCommand::ModbusForm::Buffer);
}
} // namespace

int CCommunicater::CheckBuffer(EnumCommunicaterCmd code, const std::uint8_t* data, int length,
                               EnumExecuteMode mode, EnumCommandLevel level) {
    return RunCommThread(BufferCommand(code, data, length, mode, level), COMM_RESULT_NOT_QUEUED);
}

// Builds the same command as CheckBuffer; the two differ only in the value returned when it cannot
// be queued.
int CCommunicater::SendBuffer(EnumCommunicaterCmd code, const std::uint8_t* data, int length,
                              EnumExecuteMode mode, EnumCommandLevel level) {
    return RunCommThread(BufferCommand(code, data, length, mode, level), COMM_RESULT_FAILED);
}

int CCommunicater::ReadBuffer(EnumCommunicaterCmd code, QByteArray* bytes, EnumExecuteMode mode,
                              EnumCommandLevel level) {
    if (!bytes)
        return COMM_RESULT_FAILED;
    return RunCommThread(std::make_unique<CReadBufferCommand>(mode, level, code, bytes), COMM_RESULT_FAILED);
}

// The name block has a fixed size of 48 bytes: 24 UTF-16 units of two bytes each. A longer name is
// cut, a shorter one is padded with zeros by the initialiser.
int CCommunicater::SetPlcName(const QString& name) {
    std::uint8_t block[48] = {};
    const QString cut = name.left(24);
    for (int i = 0; i < cut.size(); ++i) {
        // Low byte first: "AB" (0x0041, 0x0042) gives 41 00 42 00 in bytes 0 to 3. The highest
        // index is 2 * 23 + 1 = 47, so a change to the cut at 24 needs a matching block size.
        block[2 * i] = std::uint8_t(cut[i].unicode());
        block[2 * i + 1] = std::uint8_t(cut[i].unicode() >> 8);
    }
    return SendBuffer(CMD_SET_NAME, block, 48, EXECUTE_SYNC, LEVEL_URGENT) == COMM_RESULT_DONE ? 1 : 0;
}

// The record is reset before the request, so after a failure it holds default values and not an
// earlier name. The caller gets no other sign of failure.
void CCommunicater::ReadPlcName(tagPlcName* record) {
    if (!record)
        return;
    *record = tagPlcName{};
    QByteArray bytes;
    // Must run in mode 1, because bytes is a local variable that the command fills and the next
    // line decodes.
    if (ReadBuffer(CMD_READ_NAME, &bytes, EXECUTE_SYNC, LEVEL_URGENT) == COMM_RESULT_DONE)
        ReadPlcNameByBuffer(reinterpret_cast<const std::uint8_t*>(bytes.constData()), int(bytes.size()),
                            record);
}

int CCommunicater::ExtendCommSend(std::uint8_t* buffer, std::uint16_t length, EnumExecuteMode mode,
                                  EnumCommandLevel level) {
    if (!buffer)
        return COMM_RESULT_NOT_QUEUED;
    return RunCommThread(std::make_unique<CExtendCommCommand>(mode, level, buffer, length),
                         COMM_RESULT_NOT_QUEUED);
}

int CCommunicater::ExtendCommRev(std::uint8_t* buffer, EnumExecuteMode mode, EnumCommandLevel level) {
    if (!buffer)
        return COMM_RESULT_NOT_QUEUED;
    CCommunicater* self = Instance();
    // Cleared before queueing, so a receive that cannot be queued leaves 0 and not the length of
    // an earlier one. The field is shared by all extended receives, so read it before starting the
    // next.
    self->m_nGprsLength = 0;
    return RunCommThread(std::make_unique<CExtendCommRevCommand>(mode, level, buffer, &self->m_nGprsLength),
                         COMM_RESULT_NOT_QUEUED);
}

int CCommunicater::GetPlcErrorInfo(EnumCommunicaterCmd code, QVector<tagErrorInfo>* records,
                                   EnumExecuteMode mode, EnumCommandLevel level) {
    return RunCommThread(std::make_unique<CGetPlcErrorInfoCommand>(mode, level, code, records),
                         COMM_RESULT_NOT_QUEUED);
}

int CCommunicater::OscilloSetData(EnumCommunicaterCmd code, tagOscilloSetting* setting, EnumExecuteMode mode,
                                  EnumCommandLevel level) {
    return RunCommThread(std::make_unique<COscilloSetCommand>(mode, level, code, setting),
                         COMM_RESULT_NOT_QUEUED);
}

// Like OscilloWriteElem, reports a command that cannot be queued as COMM_RESULT_FAILED, so callers
// cannot tell this from a failed transfer.
int CCommunicater::OscilloGetData(tagOscilloData* data, QObject* window, EnumExecuteMode mode,
                                  EnumCommandLevel level) {
    if (!Instance()->m_pThread)
        return COMM_RESULT_FAILED;
    return RunCommThread(WithWindow(std::make_unique<COscilloGetCommand>(mode, level, data), window),
                         COMM_RESULT_FAILED);
}

// Modem operations use the same queue and port opening as the other requests. The modem routine's
// own value comes back only in mode 1; in mode 0 the return value 1 means no more than handed
// over.
int CCommunicater::ATDial(const QString& number, QObject* window, EnumExecuteMode mode,
                          EnumCommandLevel level) {
    return RunCommThread(
        WithWindow(std::make_unique<CATCmdDial>(mode, level, CModemCommand::Kind::Dial, number), window),
        COMM_RESULT_NOT_QUEUED);
}

int CCommunicater::ATHangUp(QObject* window, EnumExecuteMode mode, EnumCommandLevel level) {
    return RunCommThread(
        WithWindow(std::make_unique<CATCmdHangUp>(mode, level, CModemCommand::Kind::HangUp), window),
        COMM_RESULT_NOT_QUEUED);
}

// Takes no window, so the answer is available as the return value in mode 1.
int CCommunicater::ATIsConnected(EnumExecuteMode mode, EnumCommandLevel level) {
    return RunCommThread(std::make_unique<CATCmdIsConnected>(mode, level, CModemCommand::Kind::IsConnected),
                         COMM_RESULT_NOT_QUEUED);
}

int CCommunicater::ATCmdSend(const QString& line, EnumExecuteMode mode, EnumCommandLevel level) {
    return RunCommThread(std::make_unique<CATCmdSend>(mode, level, CModemCommand::Kind::Send, line),
                         COMM_RESULT_NOT_QUEUED);
}
