// The sampling run of the main dialog: start and stop, the blocks the worker hands over drawn with the
// trigger and the continuation step, and the element write.
#include "tools/stepwatch/stepwatchdlg.h"

#include "tools/common/monitorapp.h"

#include "trellink/communicater.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/elements/oscillochannel.h"
#include "baslet/elements/oscillovalues.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/waitcursor.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

namespace stepwatch {

bool CStepwatchDlg::TriggerMet(double value, double trigger, int condition) {
    return OscilloTriggerMet(value, trigger, condition);
}

// One handler toggles the run: after the wait for the worker it stops a running sampler or starts
// an idle one. Callers that only mean to stop must check IsSampling() first, as AppendSamples
// does. An empty channel list ends it before either branch.
void CStepwatchDlg::OnStartStop() {
    OnPeriodEdited();
    CWaitCursor wait;
    // Blocks drawn during the wait see the stop coming.
    m_bStopping = true;
    // If a trim fails while a block is drawn during this wait, AppendSamples reads m_bStopping and
    // leaves without calling back into this function.
    const bool waited = m_sampler.WaitWorker();
    m_bStopping = false;
    if (!waited)
        return;
    if (m_state.channels.isEmpty()) {
        ShowMessage("210738");
        return;
    }
    // Comes before the branch, so a write still deferred is dropped both on a stop and on a start.
    m_sampler.ClearDeferredWrite();
    if (m_sampler.IsSampling()) {
        m_sampler.StopRun();
        UpdateToolbarState();
        return;
    }
    const QList<tagOscilloElem> variables =
        CMonitorApp::Instance() ? CMonitorApp::Instance()->GetProjectVariables() : QList<tagOscilloElem>();
    const SamplingStart result =
        m_sampler.Start(m_state.channels, variables, m_state.nPeriod, m_state.nInterface);
    if (result != SamplingStart::started) {
        ShowMessage(qPrintable(SamplingStartKey(result)));
        return;
    }
    m_bTriggerFired = false;
    // A trigger on a channel that is not in the list is switched off and zeroed. With three
    // channels, only indexes 0 to 2 are kept.
    if (m_state.nTriggerEnable &&
        (m_state.nTriggerChannel < 0 || m_state.nTriggerChannel >= m_state.channels.size())) {
        m_state.dTriggerValue = 0;
        m_state.nTriggerEnable = m_state.nTriggerChannel = m_state.nTriggerCondition = 0;
    }
    m_dTimeOffset = 0;
    m_bContinuation = false;
    for (int k = 0; k < m_state.channels.size(); ++k) {
        CChartLineSerie* serie = m_series[size_t(k)];
        serie->m_dTriggerMark = -1;
        if (serie->GetPointsCount() == 0)
            continue;
        // The new run begins 1000 after the latest last point of all channels. If two series end
        // at 4200 and 3900, the offset becomes 5200. With all series empty it stays 0 and no
        // continuation step is drawn.
        const double next = serie->GetXPointValue(serie->GetPointsCount() - 1) + 1000;
        if (next > m_dTimeOffset) {
            m_dTimeOffset = next;
            m_bContinuation = true;
        }
    }
    // The accepted period can differ from the requested one. AppendSamples times the blocks by the
    // accepted one, so the state and the edit field must show it too.
    if (m_sampler.Setting().wAcceptedPeriod != m_sampler.Setting().wPeriod) {
        m_state.nPeriod = m_sampler.AcceptedPeriodMs();
        m_pPeriod->setText(QString::number(m_state.nPeriod));
    }
    // Variable channels took the project's current addresses.
    for (int k = 0; k < m_state.channels.size(); ++k)
        m_pTable->SetTextMatrix(k + 1, COL_TYPE, g_DataTypeToStr(int(m_state.channels[k].dwDataType)));
    UpdateToolbarState();
}

void CStepwatchDlg::OnPeriodEdited() {
    // Text that is not a whole number counts as 0 before clamping, and the field is rewritten with
    // the period in force.
    bool ok = false;
    const int typed = m_pPeriod->text().trimmed().toInt(&ok);
    m_state.nPeriod = ClampSamplePeriod(ok ? typed : 0);
    m_pPeriod->setText(QString::number(m_state.nPeriod));
}

void CStepwatchDlg::OnSamplerMessage(quintptr wParam, qintptr lParam) {
    if (wParam == 1) {
        AppendSamples();
        return;
    }
    switch (lParam) {
    case 0:
        OnStartStop();
        ShowMessage("210830");
        break;
    case 1:
        ShowMessage("210831");
        break;
    case 2: {
        CWaitCursor wait;
        LoadStateFile(StatePath());
        break;
    }
    default:
        break;
    }
}

void CStepwatchDlg::AppendSamples() {
    const tagOscilloData* block = m_sampler.Drawn();
    if (!block)
        return;
    // Noted before ReleaseDrawn(), since the block must not be read after that call.
    const bool any = !block->samples.isEmpty();
    if (any)
        AppendBlock(*block, m_sampler.Setting().wAcceptedPeriod);
    m_sampler.ReleaseDrawn();
    if (!any)
        return;
    if (TrimBuffer() == SequenceTrim::saveFailed) {
        m_pChart->EnableRefresh(true);
        // During a stop, or with the run already over, OnStartStop() would nest or start a new
        // run.
        if (m_bStopping || !m_sampler.IsSampling())
            return;
        OnStartStop();
        ShowMessage("211023", m_strFailedAutoSave);
        return;
    }
    const double t = m_dLastSampleTime;
    double minimum = 0, maximum = 0;
    m_pAxisX->GetMinMax(minimum, maximum);
    // With following on, a sample past the right edge goes to ExtendRange. Otherwise the range
    // grows to reach it: 5000 to 9000 becomes 5000 to 9500 for t = 9500. A sample left of the
    // range resets it to start at 0.
    if (t > maximum || t < minimum) {
        if (m_state.bFollow && t >= minimum)
            m_pAxisX->ExtendRange(t, true);
        else
            m_pAxisX->SetMinMax(t < minimum ? 0 : minimum, t);
    }
    m_pChart->RefreshCtrl();
    ApplyAutoScale();
    m_pChart->EnableRefresh(true);
    UpdateCursorReadout();
    UpdateValueColumns();
}

void CStepwatchDlg::AppendBlock(const tagOscilloData& block, quint16 periodUnits) {
    m_pChart->EnableRefresh(false);
    const int channels = std::min<int>(int(block.channelTypes.size()), kMaxChannels);
    const size_t count = size_t(block.samples.size());
    std::vector<double> xs(count);
    std::vector<std::vector<double>> ys(size_t(channels), std::vector<double>(count, 0.0));
    for (size_t s = 0; s < count; ++s) {
        const tagOscilloSample& sample = block.samples[qsizetype(s)];
        // The time comes from the sample's own number, not from its index in the block.
        const double t = SampleTime(periodUnits, sample.dwNumber, m_dTimeOffset);
        xs[s] = t;
        for (int k = 0; k < channels; ++k) {
            const double value = OscilloRawToValue(sample.values.value(k), block.channelTypes[k]);
            ys[size_t(k)][s] = value;
            CChartLineSerie* serie = m_series[size_t(k)];
            // Fires once per run, at the first sample that meets the condition; OnStartStop rearms
            // it.
            if (m_state.nTriggerEnable && !m_bTriggerFired && k == m_state.nTriggerChannel &&
                TriggerMet(value, m_state.dTriggerValue, m_state.nTriggerCondition)) {
                serie->m_dTriggerMark = t;
                m_bTriggerFired = true;
            }
            // A continued run steps from the last value at its start.
            if (m_bContinuation && serie->GetPointsCount() > 0) {
                // Must be added ahead of the block's points. If the old run ended at 5 and the new
                // one begins with 8 at 5200, the series gets (5200, 5) and then (5200, 8): a level
                // line over the gap and an upright edge.
                const double last = serie->GetYPointValue(serie->GetPointsCount() - 1);
                if (last != value)
                    serie->AddPoint(t, last);
            }
        }
        // Cleared after the first sample, so later ones add no step; an empty block leaves the
        // flag for the next.
        m_bContinuation = false;
    }
    for (int k = 0; k < channels; ++k)
        m_series[size_t(k)]->AddPoints(xs.data(), ys[size_t(k)].data(), count);
    if (count > 0)
        m_dLastSampleTime = xs.back();
}

void CStepwatchDlg::OnWriteElement() {
    if (m_bWriting || m_sampler.IsWritePending())
        return;
    m_bWriting = true;
    const std::optional<tagElementWrite> write =
        PrepareElementWrite(m_pAddress->text(), m_pValue->text(), m_pWriteType->currentIndex());
    if (write) {
        // During a run the sampler takes the write over; otherwise it is carried out here at once.
        if (m_sampler.IsSampling())
            m_sampler.DeferWrite(*write);
        else if (!WriteElementNow(*write, false))
            platform::PostMessage(this, WM_MONITOR_SAMPLER, 2, 1);
    }
    m_bWriting = false;
}

} // namespace stepwatch
