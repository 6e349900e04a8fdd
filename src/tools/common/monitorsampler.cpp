/*
 * A run passes through two threads: Start prepares the blocks and the setting before the worker
 * exists, then the worker fetches samples and posts a message for each block handed over. From
 * then on the worker fills one block while the window reads the other until ReleaseDrawn. A
 * deferred write crosses over under an atomic flag instead of a lock. To end a run, the worker
 * must have finished through WaitWorker before StopRun talks to the controller.
 */
#include "tools/common/monitorsampler.h"

#include "tools/common/channelnames.h"

#include "trellink/communicater.h"

#include "baslet/elements/elementtypes.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstring>

QString SamplingStartKey(SamplingStart result) {
    switch (result) {
    case SamplingStart::started:
        return QString();
    case SamplingStart::variablesUnsupported:
        return u"1023"_qs;
    case SamplingStart::runRefused:
        return u"210828"_qs;
    default:
        return u"210827"_qs;
    }
}

// A negative period goes to the longest one, not the shortest: -5 and 1500 both give 1000, while
// 250 stays.
int ClampSamplePeriod(int milliseconds) {
    if (milliseconds == 0)
        return 1;
    return milliseconds < 0 || milliseconds > 1000 ? 1000 : milliseconds;
}

// With 80 units, counter 10 gives 800 × 0.125 = 100 ms. The product wraps at 32 bits: counter
// 53687092 gives 64 units, 8 ms.
double SampleTime(quint16 periodUnits, quint32 counter, double offset) {
    return double(quint32(quint32(periodUnits) * counter)) * 0.125 + offset;
}

CMonitorSampler::CMonitorSampler(QObject* window) : m_pWindow(window) {}

// The worker uses this object's members, so it must end before they are destroyed.
CMonitorSampler::~CMonitorSampler() {
    m_thread.Wait();
}

SamplingStart CMonitorSampler::Start(QList<tagOscilloElem>& channels, const QList<tagOscilloElem>& variables,
                                     int periodMs, EnumInterfaceType kind) {
    tagZQMInfo info;
    if (CCommunicater::GetZQMInfo(&info, EXECUTE_SYNC, LEVEL_URGENT) != 1) {
        CCommunicater::CloseCPPSerialPort();
        return SamplingStart::noInformation;
    }
    m_blocks.Reset();
    // The loop below appends to the lists of each block, so entries of an earlier run would
    // otherwise remain in front.
    for (tagOscilloData& block : m_blocks.Blocks())
        block = {};
    for (tagOscilloElem& channel : channels) {
        bool counter = false;
        // A name without '#' is not looked up; a leading C sets its counter flag. A name with '#'
        // never gets the flag, whatever its first letter.
        if (!channel.strName.contains(u'#')) {
            counter = channel.strName.startsWith(u'C');
        } else {
            if (!info.HasFlag(kZQMFlagVarsAndName))
                return SamplingStart::variablesUnsupported;
            // The caller's list itself is changed here. A name not found keeps the channel's own
            // name and type.
            if (const tagOscilloElem* variable = FindProjectVariable(variables, channel.strName)) {
                channel.strName = variable->strName;
                channel.dwDataType = variable->dwDataType;
            }
        }
        // Both blocks need the same description because they take turns; the entries follow the
        // order of the channels.
        for (tagOscilloData& block : m_blocks.Blocks()) {
            block.channelTypes << int(channel.dwDataType);
            block.channelLowFirst << counter;
            block.nChannels = int(channels.size());
        }
    }
    m_setting = {};
    m_setting.bStart = 1;
    // Units of 1/8 ms: 100 ms is sent as 800, and the field's upper limit of 1000 ms as 8000,
    // which fits 16 bits.
    m_setting.wPeriod = m_setting.wAcceptedPeriod = quint16(periodMs * 8);
    m_setting.channels = QVector<tagOscilloElem>(channels.begin(), channels.end());
    if (CCommunicater::OscilloSetData(CMD_SCOPE_SET, &m_setting, EXECUTE_SYNC, LEVEL_URGENT) != 1) {
        CCommunicater::CloseCPPSerialPort();
        return SamplingStart::configureRefused;
    }
    if (CCommunicater::OscilloSetData(CMD_SCOPE_RUN, &m_setting, EXECUTE_SYNC, LEVEL_URGENT) != 1) {
        CCommunicater::CloseCPPSerialPort();
        return SamplingStart::runRefused;
    }
    // Set before the thread starts, because the worker reads the interface kind without a lock.
    m_nInterface = kind;
    m_bSampling = true;
    m_thread.Start(&CMonitorSampler::WorkerLoop, this);
    return SamplingStart::started;
}

int CMonitorSampler::AcceptedPeriodMs() const {
    // Whole milliseconds, rounded down: 20 units give 2, and 7 units would give 0 but are raised
    // to 1.
    return std::max(1, int(m_setting.wAcceptedPeriod) / 8);
}

bool CMonitorSampler::WaitWorker() {
    return m_thread.Wait();
}

// A worker that ended after a failed fetch leaves the sampling flag set, so this call is still
// needed then.
void CMonitorSampler::StopRun() {
    if (!m_bSampling)
        return;
    m_bSampling = false;
    m_setting.bStart = 0;
    CCommunicater::OscilloSetData(CMD_SCOPE_RUN, &m_setting, EXECUTE_SYNC, LEVEL_URGENT);
    CCommunicater::CloseCPPSerialPort();
}

void CMonitorSampler::ReleaseDrawn() {
    if (tagOscilloData* block = m_blocks.Drawn()) {
        // Emptied before the release, since afterwards the worker may already be filling this
        // block.
        block->samples.clear();
        m_blocks.Release();
    }
}

bool CMonitorSampler::DeferWrite(const tagElementWrite& write) {
    if (IsWritePending())
        return false;
    // The write is stored before the flag is raised with release order, so a worker that sees the
    // flag also sees the whole write.
    m_pendingWrite = write;
    m_nDeferredWrite.store(1, std::memory_order_release);
    return true;
}

bool CMonitorSampler::PollSamples() {
    if (IsWritePending()) {
        if (!WriteElementNow(m_pendingWrite, true))
            platform::PostMessage(m_pWindow, WM_MONITOR_SAMPLER, 2, 1);
        // Cleared only after the write was used, because DeferWrite may then overwrite it. A
        // failed write is reported but not tried again.
        ClearDeferredWrite();
    }
    tagOscilloData& fill = m_blocks.Fill();
    if (CCommunicater::OscilloGetData(&fill, m_pWindow, EXECUTE_SYNC, LEVEL_URGENT) != 1)
        return false;
    // A refused hand-over is no failure: no message goes out, and the next cycle tries again.
    if (!fill.samples.isEmpty() && m_blocks.TryHandOver())
        platform::PostMessage(m_pWindow, WM_MONITOR_SAMPLER, 1, 0);
    return true;
}

// On USB a cycle of 12 ms is followed by 30 ms and one of 45 ms by 5 ms; a serial port gets 5 ms
// either way.
int CMonitorSampler::PauseAfter(EnumInterfaceType kind, qint64 elapsedMs) {
    return kind != INTERFACE_COM && elapsedMs < 30 ? 30 : 5;
}

// The pause sleeps: the sampling stays the same, and the worker leaves the processor to the user
// interface and the link.
void CMonitorSampler::WorkerLoop(platform::tagThreadParam& param) {
    auto* sampler = static_cast<CMonitorSampler*>(param.pData);
    // Tested once per cycle, so a stop request may have to wait for the running fetch and the
    // pause after it.
    while (!param.nStop.load(std::memory_order_acquire)) {
        QElapsedTimer cycle;
        cycle.start();
        if (!sampler->PollSamples()) {
            platform::PostMessage(sampler->m_pWindow, WM_MONITOR_SAMPLER, 2, 0);
            return;
        }
        QThread::msleep(ulong(PauseAfter(sampler->m_nInterface, cycle.elapsed())));
    }
}
