// The sampling run of the track monitor on the monitors' shared sampler, and the element write.
#include "tools/pathscope/pathscopedlg.h"

#include "tools/common/monitorapp.h"

#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/waitcursor.h"

#include <QComboBox>
#include <QLineEdit>

namespace pathscope {

void CPathscopeDlg::OnStartStop() {
    // The period typed last has to be in m_state before it is handed to the sampler.
    ReadControls();
    CWaitCursor wait;
    // A stop already in progress: the click is ignored.
    if (!m_sampler.WaitWorker())
        return;
    if (m_bSampling) {
        StopSampling();
        return;
    }
    if (m_state.channels.isEmpty()) {
        platform::MessageBoxByKey(QStringLiteral("210738"), platform::MB_OK);
        return;
    }
    // A write still waiting from earlier must not be sent by the new run.
    m_sampler.ClearDeferredWrite();
    const CMonitorApp* app = CMonitorApp::Instance();
    const SamplingStart result =
        m_sampler.Start(m_state.channels, app ? app->GetProjectVariables() : QList<tagOscilloElem>(),
                        m_state.nPeriod, m_state.nInterface);
    if (result != SamplingStart::started) {
        platform::MessageBoxByKey(SamplingStartKey(result), platform::MB_OK);
        return;
    }
    const tagOscilloSetting& setting = m_sampler.Setting();
    // The controller may settle on another period than the one requested; the state and the
    // control then take over the accepted one.
    if (setting.wAcceptedPeriod != setting.wPeriod) {
        m_state.nPeriod = m_sampler.AcceptedPeriodMs();
        ShowControls();
    }
    m_bSampling = true;
    UpdateRunControls();
    // Variable channels took their current addresses.
    RebuildChannelTable();
}

// Callers first make sure through WaitWorker that the worker has ended.
void CPathscopeDlg::StopSampling() {
    m_sampler.ClearDeferredWrite();
    m_bSampling = false;
    m_sampler.StopRun();
    UpdateRunControls();
}

// A wParam of 1 announces a block to draw; for other values lParam tells what happened.
void CPathscopeDlg::OnSamplerMessage(quintptr wParam, qintptr lParam) {
    if (wParam == 1) {
        // The block is only borrowed: AppendSamples converts it into items of its own before
        // ReleaseDrawn gives it back.
        if (const tagOscilloData* block = m_sampler.Drawn()) {
            AppendSamples(*block);
            m_sampler.ReleaseDrawn();
        }
        return;
    }
    switch (lParam) {
    case 0:
        // The worker ended on a failed fetch.
        if (m_bSampling && m_sampler.WaitWorker())
            StopSampling();
        platform::MessageBoxByKey(QStringLiteral("210830"), platform::MB_OK);
        break;
    case 1:
        platform::MessageBoxByKey(QStringLiteral("210831"), platform::MB_OK);
        break;
    case 2:
        LoadStateFile(StateFilePath());
        break;
    default:
        break;
    }
}

void CPathscopeDlg::OnWriteElement() {
    ReadControls();
    // One write at a time: a deferred one has to be taken by the worker before another is
    // accepted. m_bWriting turns away a nested call while this one is still preparing or writing.
    if (m_bWriting || m_sampler.IsWritePending())
        return;
    m_bWriting = true;
    // Input that cannot be turned into a write gives no value, and nothing is sent. A failed
    // direct write is posted, so its message box comes from OnSamplerMessage after this method has
    // returned.
    if (const std::optional<tagElementWrite> write =
            PrepareElementWrite(m_pAddress->text(), m_pValue->text(), m_pWriteType->currentIndex())) {
        // While sampling the worker writes before its next fetch.
        if (m_bSampling)
            m_sampler.DeferWrite(*write);
        else if (!WriteElementNow(*write, false))
            platform::PostMessage(this, WM_MONITOR_SAMPLER, 2, 1);
    }
    m_bWriting = false;
}

void CPathscopeDlg::OnCancel() {
    // The dialog stays open while the worker has not ended.
    if (!m_sampler.WaitWorker())
        return;
    if (m_bSampling)
        StopSampling();
    CloseCompletionList();
    CScrollDialog::OnCancel();
}

} // namespace pathscope
