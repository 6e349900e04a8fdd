// Starting and stopping a trace, the sampling worker and the plotting of what it fetched.
#include "ladrion/monitor/elemgraphicmonview.h"

#include "ladrion/monitor/tracevalues.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemoperandcheck.h"
#include "baslet/elements/operand.h"
#include "baslet/elements/oscillovalues.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/waitcursor.h"

#include <QThread>

namespace {
// CheckAndFormatElemAddr's class of a plain element: register letters and a number.
constexpr int kPlainElementClass = 2;
} // namespace

// Checks the channels and rewrites them in place: element names go to upper case, symbol channels
// get a fresh address and type. It stops at the first bad channel after a message, and those
// before it keep their rewritten form.
bool CElemGraphicMonView::ValidateChannels() {
    if (m_channels.isEmpty()) {
        platform::MessageBoxByKey(QStringLiteral("210738"), platform::MB_OK);
        return false;
    }
    for (tagOscilloElem& channel : m_channels) {
        const qsizetype hash = channel.strName.indexOf(u'#');
        if (hash < 0) {
            channel.strName = channel.strName.toUpper();
            if (channel.strName.contains(QLatin1String("AXIS")))
                continue;
            // The check gets a copy, so whatever formatting it does to the text does not reach the
            // channel name.
            QString text = channel.strName;
            int symType = 0;
            if (!CheckAndFormatElemAddr(text, nullptr, &symType) || symType != kPlainElementClass) {
                platform::MessageBoxByKey(QStringLiteral("210291"), platform::MB_OK, channel.strName);
                return false;
            }
            continue;
        }
        CDataManageCenter* hub = theApp.GetDataCenter();
        tagOperand operand;
        // Only the symbol before "#" is looked up. The old address behind it is ignored and
        // written anew below, so a variable that has moved is followed.
        operand.m_strText = channel.strName.left(hash);
        const quint16 result =
            hub ? CCustomVarData::GetOperandData(operand, hub->GetAllVarData(), nullptr) : quint16(0);
        if (result != OPERAND_RESOLVED) {
            platform::MessageBoxByKey(QStringLiteral("1151"), platform::MB_OK, channel.strName);
            return false;
        }
        // The address class is in bits 8 to 15 of the descriptor; a symbol without a fixed address
        // cannot be traced.
        if (((operand.GetPackedDescriptor() >> 8) & 0xFF) != kOperandFixedAddress) {
            platform::MessageBoxByKey(QStringLiteral("1152"), platform::MB_OK, channel.strName);
            return false;
        }
        QString symbol = operand.m_strText;
        if (symbol.endsWith(u'.'))
            symbol += u'.';
        // A symbol Speed at address 0x1A0 becomes "Speed#000001A0". The "#" is what marks a symbol
        // channel for the rest of the code.
        channel.strName = QString::asprintf("%s#%08X", qPrintable(symbol), operand.m_dwAddr);
        channel.dwDataType = operand.m_dwDataType;
    }
    return true;
}

// Empties the blocks as well as the hand-over. OnStartTrace appends one type per channel to each
// block, so entries left from an earlier run would shift the list against the channels.
void CElemGraphicMonView::ResetBlocks() {
    m_blocks.Reset();
    for (tagOscilloData& block : m_blocks.Blocks())
        block = {};
}

// Clears the condition only; stopping after the trigger and the stop time keep their values.
void CElemGraphicMonView::ClearTrigger() {
    m_trigger.bEnable = 0;
    m_trigger.nChannel = 0;
    m_trigger.nCondition = 0;
    m_trigger.dValue = 0;
}

// Every check and both commands come before the running flags are set and the worker starts, so an
// early return leaves no trace marked as running.
void CElemGraphicMonView::OnStartTrace() {
    if (g_bTraceRunning) {
        platform::MessageBoxByKey(QStringLiteral("1153"), platform::MB_OK);
        return;
    }
    if (!ValidateChannels())
        return;
    tagZQMInfo info;
    if (CommLink().GetZQMInfo(info) != COMM_RESULT_DONE) {
        platform::MessageBoxByKey(QStringLiteral("85"), platform::MB_OK);
        return;
    }
    m_bTriggered = false;
    // The channel list may have become shorter since the trigger was set, so an index past its end
    // drops the trigger.
    if (m_trigger.bEnable && m_trigger.nChannel >= quint32(m_channels.size())) {
        ClearTrigger();
    }
    m_dTimeBase = 0;
    m_bContinuation = false;
    ResetBlocks();
    for (int i = 0; i < m_channels.size(); ++i) {
        const tagOscilloElem& channel = m_channels[i];
        if (channel.strName.contains(u'#') && !info.HasFlag(kZQMFlagVarsAndName)) {
            platform::MessageBoxByKey(QStringLiteral("1023"), platform::MB_OK);
            return;
        }
        const bool counter =
            !channel.strName.contains(u'#') && !IsAxisChannel(channel) && channel.strName.startsWith(u'C');
        for (tagOscilloData& block : m_blocks.Blocks()) {
            block.channelTypes << int(channel.dwDataType);
            block.channelLowFirst << counter;
            block.nChannels = int(m_channels.size());
        }
        CChartLineSerie* serie = m_series[std::size_t(i)];
        serie->m_dTriggerMark = -1;
        if (serie->GetPointsCount() > 0) {
            // New samples start 1000 after the latest last point of all channels, so old and new
            // curves do not overlap. With last points at 5000 and 7000 the time base becomes 8000.
            // If no channel has points it stays 0 and nothing is continued.
            const double candidate = serie->GetXPointValue(serie->GetPointsCount() - 1) + 1000;
            if (candidate > m_dTimeBase) {
                m_dTimeBase = candidate;
                m_bContinuation = true;
            }
        }
    }
    m_setting = {};
    m_setting.bStart = 1;
    // The command counts the period in eighths: 20 is sent as 160, and PlotBlock's factor 0.125
    // turns that back into a step of 20.
    m_setting.wPeriod = m_setting.wAcceptedPeriod = std::uint16_t(m_nPeriod * 8);
    m_setting.channels = QVector<tagOscilloElem>(m_channels.begin(), m_channels.end());
    if (CommLink().OscilloSetData(CMD_SCOPE_SET, m_setting) != COMM_RESULT_DONE) {
        platform::MessageBoxByKey(QStringLiteral("210827"), platform::MB_OK);
        return;
    }
    if (CommLink().OscilloSetData(CMD_SCOPE_RUN, m_setting) != COMM_RESULT_DONE) {
        platform::MessageBoxByKey(QStringLiteral("210828"), platform::MB_OK);
        return;
    }
    // The accepted period may differ from the requested one. An accepted 100 shows as 12, while
    // plotting still uses the exact step of 12.5; below 8 the period is held at 1.
    if (m_setting.wAcceptedPeriod != m_setting.wPeriod) {
        m_nPeriod = std::max<quint32>(1, m_setting.wAcceptedPeriod / 8);
        SetEditText(ID_PERIOD_EDIT, int(m_nPeriod));
    }
    m_bRunning = true;
    g_bTraceRunning = true;
    m_thread.Start(&CElemGraphicMonView::SampleWorker, this);
    UpdateToolBar();
}

// Runs on the worker thread until it is told to stop or a fetch fails. The short sleep keeps the
// loop from spinning without pause.
void CElemGraphicMonView::SampleWorker(platform::tagThreadParam& param) {
    auto* view = static_cast<CElemGraphicMonView*>(param.pData);
    while (!param.nStop.load()) {
        if (view->FetchSamples() == 0)
            return;
        QThread::msleep(1);
    }
}

// On the worker: only the fill block and the hand-over are touched here.
int CElemGraphicMonView::FetchSamples() {
    tagOscilloData& fill = m_blocks.Fill();
    const int result = CommLink().OscilloGetData(fill);
    if (result != COMM_RESULT_DONE) {
        // The result is posted, not handled here, so that stopping and the message box do not run
        // on the worker.
        platform::PostMessage(this, WM_COMM_SCOPE_DONE, quintptr(result), 0);
        return 0;
    }
    // If the hand-over is refused, nothing is posted and the next pass tries again.
    if (!fill.samples.isEmpty() && m_blocks.TryHandOver())
        platform::PostMessage(this, WM_COMM_SCOPE_DONE, 1, 0);
    return 1;
}

// A 1 announces a block to draw. Anything else is the failed fetch's result, after which the
// worker ends by itself and StopTrace tidies up.
void CElemGraphicMonView::OnTraceData(quintptr result) {
    if (result == 1) {
        PlotSamples();
        return;
    }
    StopTrace();
    platform::MessageBoxByKey(QStringLiteral("210830"), platform::MB_OK);
}

void CElemGraphicMonView::PlotSamples() {
    // Nothing may be waiting here: StopTrace draws the last block itself, and the message posted
    // for it can still arrive later.
    tagOscilloData* ready = m_blocks.Drawn();
    if (!ready)
        return;
    PlotBlock(*ready);
    // The samples are cleared before the release, because afterwards the block may go back to the
    // worker. The channel types stay, as later blocks are decoded with them.
    ready->samples.clear();
    m_blocks.Release();
}

void CElemGraphicMonView::PlotBlock(const tagOscilloData& block) {
    m_pChart->EnableRefresh(false);
    const int channels = std::min<int>(int(m_channels.size()), int(block.channelTypes.size()));
    const double step = double(m_setting.wAcceptedPeriod) * 0.125;
    std::vector<double> xs(std::size_t(block.samples.size()));
    std::vector<std::vector<double>> ys(std::size_t(channels), std::vector<double>(xs.size()));
    double t = 0;
    for (qsizetype s = 0; s < block.samples.size(); ++s) {
        const tagOscilloSample& sample = block.samples[s];
        // With a base of 8000, a step of 20 and sample number 5 the time is 8100. Going by the
        // sample's own number leaves a gap in time where numbers are missing.
        t = m_dTimeBase + step * double(sample.dwNumber);
        xs[std::size_t(s)] = t;
        for (int k = 0; k < channels && k < sample.values.size(); ++k) {
            const double v = OscilloRawToValue(sample.values[k], block.channelTypes[k]);
            ys[std::size_t(k)][std::size_t(s)] = v;
            CChartLineSerie* serie = m_series[std::size_t(k)];
            // Fires once per run: m_bTriggered blocks further hits until the next start.
            if (m_trigger.bEnable && !m_bTriggered && quint32(k) == m_trigger.nChannel &&
                TestTraceTrigger(v, m_trigger.dValue, int(m_trigger.nCondition), block.channelTypes[k])) {
                serie->m_dTriggerMark = t;
                m_bTriggered = true;
                // The stop time is capped at 2000000 so that the product, at most 2000000000,
                // still fits an int.
                if (m_trigger.bStopAfter)
                    m_stopTimer.start(int(std::min<quint32>(m_trigger.nStopTime, 2000000) * 1000));
            }
            // After a restart the old last value is repeated at the first new time, so the curve
            // runs flat across the pause and then jumps. A last value of 5 and a first new value
            // of 9 at 8000 give (8000, 5) before (8000, 9). The new points are added after this
            // loop, so the last point is still the old one.
            if (s == 0 && m_bContinuation && serie->GetPointsCount() > 0) {
                const double last = serie->GetYPointValue(serie->GetPointsCount() - 1);
                if (last != v)
                    serie->AddPoint(t, last);
            }
        }
        m_bContinuation = false;
    }
    for (int k = 0; k < channels; ++k)
        m_series[std::size_t(k)]->AddPoints(xs.data(), ys[std::size_t(k)].data(), xs.size());
    TrimSeries();
    if (!xs.empty()) {
        double start = 0, end = 0;
        m_pAxisX->GetMinMax(start, end);
        // Here t is the time of the block's last sample. Without scrolling the range grows to
        // reach it: 0 to 1000 becomes 0 to 1200 for t = 1200. A t before the start sets the range
        // to 0 to t.
        if (t > end || t < start) {
            if (m_flags.bScroll && t >= start)
                m_pAxisX->ExtendRange(t, true);
            else
                m_pAxisX->SetMinMax(t < start ? 0 : start, t);
        }
    }
    m_pChart->RefreshCtrl();
    ApplyAutoScale();
    m_pChart->EnableRefresh(true);
    UpdateCursorColumns();
    UpdateValueColumns();
}

// When one channel's series reaches the limit, all series are cut at the same time x0, so the
// curves keep a common beginning. Were the limit 10, x0 would be the time of point 4, and with
// rising times the full series would lose its first four points.
void CElemGraphicMonView::TrimSeries() {
    for (int i = 0; i < m_channels.size(); ++i) {
        const CChartLineSerie* serie = m_series[std::size_t(i)];
        if (double(serie->GetPointsCount()) < kDefaultPointsLimit)
            continue;
        const double x0 = serie->GetXPointValue(std::size_t(kDefaultPointsLimit / 2 - 1));
        for (CChartLineSerie* each : m_series) {
            std::size_t drop = 0;
            while (drop < each->GetPointsCount() && each->GetXPointValue(drop) < x0)
                ++drop;
            if (drop > 0)
                each->RemovePointsFromBegin(drop);
        }
    }
}

void CElemGraphicMonView::StopTrace() {
    // m_bStopping turns away a second call while the first is still waiting for the worker.
    if (!m_bRunning || m_bStopping)
        return;
    m_bStopping = true;
    UpdateToolBar();
    {
        CWaitCursor wait;
        // If the wait fails, the trace still counts as running: no stop command is sent and both
        // running flags stay set, so stopping can be tried again.
        if (!m_thread.Wait()) {
            m_bStopping = false;
            return;
        }
    }
    m_stopTimer.stop();
    // The run command with bStart 0 ends the sampling. It goes out after the worker has finished,
    // so it does not overlap with one of its fetches.
    m_setting.bStart = 0;
    CommLink().OscilloSetData(CMD_SCOPE_RUN, m_setting);
    m_bRunning = false;
    m_bStopping = false;
    g_bTraceRunning = false;
    // A block handed over just before the worker ended is still shown.
    PlotSamples();
    UpdateToolBar();
}
