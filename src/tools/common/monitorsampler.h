#pragma once
// The sampling run both monitors drive: the start against the controller (information, the channel list
// with command 146, the run with 148), the worker that fetches sample blocks with 147 and hands them over
// in two blocks, the element write deferred to the worker's next cycle, and the stop. The window receives
// message 1444: wParam 1 a block waits in Drawn(); wParam 2 with lParam 0 a fetch failed and the worker
// ended, with lParam 1 a deferred write failed.
//
//   if (const SamplingStart r = sampler.Start(channels, variables, period, iface); r !=
//   SamplingStart::started)
//       ShowKey(SamplingStartKey(r));
//   on 1444/1: if (const tagOscilloData* block = sampler.Drawn()) { Draw(*block); sampler.ReleaseDrawn(); }
//   stop:      if (sampler.WaitWorker()) sampler.StopRun();

#include "tools/common/elementwrite.h"

#include "trellink/commtypes.h"

#include "baslet/core/sharedtypes.h"
#include "baslet/elements/oscilloelem.h"
#include "platform/blockhandover.h"
#include "platform/customthread.h"

#include <QList>

#include <atomic>

class QObject;

enum class SamplingStart {
    started,
    noInformation,        // the controller information was not read ("210827", port closed)
    variablesUnsupported, // a variable channel on a controller without variable channels ("1023")
    configureRefused,     // 146 refused ("210827", port closed)
    runRefused,           // 148 refused ("210828", port closed)
};
// The message key of a failed start.
QString SamplingStartKey(SamplingStart result);

// The sample period field's rule: 0 becomes 1, negative or above 1000 becomes 1000 (ms).
int ClampSamplePeriod(int milliseconds);
// A sample's time in ms: (period units × counter, a 32-bit product) × 0.125 + offset.
double SampleTime(quint16 periodUnits, quint32 counter, double offset);

class CMonitorSampler {
public:
    // window receives message 1444 while it is registered as a message receiver.
    explicit CMonitorSampler(QObject* window);
    CMonitorSampler(const CMonitorSampler&) = delete;
    CMonitorSampler& operator=(const CMonitorSampler&) = delete;
    ~CMonitorSampler();

    // Reads the controller information, resolves the variable channels against the project's variables
    // (the channel takes the variable's current name and type), empties both blocks and gives them the
    // channel types and counter flags, sends the channel list at periodMs and the run command, then
    // starts the worker. A failure after the information read closes the port.
    SamplingStart Start(QList<tagOscilloElem>& channels, const QList<tagOscilloElem>& variables, int periodMs,
                        EnumInterfaceType kind);
    // The setting sent, with the period the controller answered (units of 0.125 ms).
    const tagOscilloSetting& Setting() const { return m_setting; }
    // The answered period in ms, at least 1.
    int AcceptedPeriodMs() const;
    bool IsSampling() const { return m_bSampling; }

    // Asks the worker to stop and waits for it while events flow. False when a wait is already in
    // progress (a handler run during the wait called it), which then changes nothing.
    bool WaitWorker();
    // Ends a run after WaitWorker: the run command with 0 and the port closed; nothing when idle.
    void StopRun();

    // The user-interface thread's side of the hand-over: the block handed over, or null.
    const tagOscilloData* Drawn() { return m_blocks.Drawn(); }
    // Empties the drawn block and lets the worker hand over the next one.
    void ReleaseDrawn();

    // Hands the write to the worker's next cycle; false while an earlier one is still pending.
    bool DeferWrite(const tagElementWrite& write);
    bool IsWritePending() const { return m_nDeferredWrite.load(std::memory_order_acquire) != 0; }
    void ClearDeferredWrite() { m_nDeferredWrite.store(0, std::memory_order_release); }

    // One worker cycle: the deferred write, a fetch into the fill block and the hand-over; false when
    // the fetch failed. The worker runs it; tests may call it while no worker runs.
    bool PollSamples();
    // The pause after a cycle that took elapsedMs: 30 ms on TCP and USB after a quick answer, else 5 ms.
    static int PauseAfter(EnumInterfaceType kind, qint64 elapsedMs);

private:
    static void WorkerLoop(platform::tagThreadParam& param);

    QObject* m_pWindow; // posted to only while registered as a receiver
    platform::CCustomThread m_thread;
    platform::CBlockHandOver<tagOscilloData> m_blocks;
    tagOscilloSetting m_setting;
    EnumInterfaceType m_nInterface = INTERFACE_COM;
    bool m_bSampling = false;
    tagElementWrite m_pendingWrite; // not touched by the window while the flag is set
    std::atomic<int> m_nDeferredWrite{0};
};
