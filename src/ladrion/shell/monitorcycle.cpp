// Monitoring: one watch list of what the front documents, the fast-monitor table and the status bar show,
// read every 150 ms into the monitor buffer and handed out when the values arrive (1226); the run state
// is read every second (1228). The watch list is sent again only after a view reported a change (1439).

#include "ladrion/shell/mainframe.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/configtables.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/panes.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tabgroups.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/comparefile.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTimer>

#include <array>

namespace {

// The poll runs between two and seven times for each state request: 1000 ms hold six full polls of
// 150 ms, so both share the link without the run state crowding out the values.
constexpr int kPollMs = 150;
constexpr int kStateMs = 1000;
constexpr int kTraceDocumentKind = 11;

// The status registers of every watch list, in the order they are shown.
constexpr std::array<const char16_t*, 9> kStatusRegisters = {u"SD1",  u"SD30", u"SM0",  u"SD3", u"SD20",
                                                             u"SD50", u"SD51", u"SD52", u"SD53"};
// The fault registers: the first positive one names a fault.
constexpr std::array<const char16_t*, 6> kFaultRegisters = {u"SD3",  u"SD20", u"SD50",
                                                            u"SD51", u"SD52", u"SD53"};

// SM0 contains an M and is read as a bit, while SD1 to SD53 are read as integers. The type is part
// of the map key, so AddStatusRegisters and RegisterValue must both take it from here or the
// lookup finds nothing.
int StatusRegisterType(const QString& name) {
    return name.contains(u'M') ? ZQM_DATA_BOOL : ZQM_DATA_INT;
}

QString Text(const QString& key) {
    return g_language.GetString(key);
}

// The value text of a status register in the map, empty when absent.
QString RegisterValue(const CSoftAddrMap& map, const QString& name) {
    const tagSoftAddr* entry = map.Find(MakeSoftAddrKey(StatusRegisterType(name), name));
    return entry ? entry->m_strValue : QString();
}

// The fault pane's text of a fault code: the code with its name from the fault table, so that the person
// sees which fault stopped the controller without opening the fault list.
QString FaultPaneText(const QString& code) {
    // The lookup works on a copy, so both texts are built from the code exactly as the register
    // gave it. An unknown code and a known code without a name share the text that shows the
    // number alone.
    QString known = code, label, name, further;
    if (!TheConfigTables().GetFaultCodeInfo(known, label, name, further) || name.isEmpty())
        return platform::FormatText(Text(u"3996301"_qs), code);
    return platform::FormatText(Text(u"3996300"_qs), code, name);
}

// The document of the active tab of every tab group.
QList<CMDIDocBase*> FrontDocuments(const CTabGroups* groups) {
    // Groups without a current window or without a document are left out, so the list can be
    // shorter than the number of groups, and is empty when there are no groups at all.
    QList<CMDIDocBase*> documents;
    if (!groups)
        return documents;
    for (QMdiArea* area : groups->Groups()) {
        auto* child = qobject_cast<CChildFrame*>(area->currentSubWindow());
        if (CMDIDocBase* document = child ? child->GetDocument() : nullptr)
            documents.append(document);
    }
    return documents;
}

void SetPaneColours(CStatusPane* pane, bool highlighted) {
    if (!pane)
        return;
    pane->setStyleSheet(highlighted ? u"background-color: rgb(51, 153, 255); color: white;"_qs
                                    : u"background-color: rgb(240, 240, 240);"_qs);
}

} // namespace

// Neither timer starts here: StartMonitor starts both, and online edit needs only the state timer.
// The hooks let code outside the frame begin monitoring or restore an uploaded project.
void CMainFrame::CreateMonitorTimers() {
    m_pPollTimer = new QTimer(this);
    m_pPollTimer->setInterval(kPollMs);
    connect(m_pPollTimer, &QTimer::timeout, this, &CMainFrame::PollWatchValues);
    m_pStateTimer = new QTimer(this);
    m_pStateTimer->setInterval(kStateMs);
    connect(m_pStateTimer, &QTimer::timeout, this, &CMainFrame::CheckPLCState);
    m_onlineHooks.startMonitoring = [this] { BeginMonitoring(); };
    m_onlineHooks.buildUploadedProject = [this] { RestoreProjectFromUpload(); };
}

// This empties the panes as well as stopping the timer, so callers first make sure that monitoring
// is off; otherwise the values just shown would vanish.
void CMainFrame::StopStateTimer() {
    m_pStateTimer->stop();
    m_bStateTimer = 0;
    ResetStatusPanes();
}

void CMainFrame::ToggleMonitor() {
    if (m_bMonitoring) {
        StopMonitor();
        return;
    }
    // Saving comes before the check of the program files, and when SaveAll returns false neither
    // monitoring nor a compile starts.
    if (!theApp.SaveAll())
        return;
    const CProjCenter* project = theApp.GetProjCenter();
    const CDataManageCenter* hub = theApp.GetDataCenter();
    const bool stale = project && CCompareFile(project->GetFileList(), project->GetProjectFilePath(),
                                               hub ? hub->IsDBSSupport() : 0)
                                      .IsAnyPOUTired();
    // During online edit a changed unit does not force a compile. Otherwise one tired unit is
    // enough to take the compile path, where BeginMonitoring is not called directly and
    // m_nOperation marks what the compile was for.
    if (m_bOnlineEdit || !stale) {
        BeginMonitoring();
        return;
    }
    m_nOperation = OPERATION_MONITOR_COMPILE;
    CompileProject(0);
}

// Each step can end the attempt before any state has changed: no controller identified, a model
// that does not match the project, or a forced-element table that cannot be read. The force table
// is filled before StartMonitor, so monitoring begins with the controller's own list of forced
// elements.
void CMainFrame::BeginMonitoring() {
    tagZQMInfo info;
    if (!IdentifyPLCModel(info))
        return;
    QString projectModel;
    theApp.GetProjectModel(projectModel);
    if (!CheckModelMatch(info.strText1, projectModel, info.wModel,
                         theApp.GetDataCenter()->GetModuleIdentifier()))
        return;
    VerifyProgram(); // a difference is shown; the controller is monitored all the same
    CSoftAddrMap forced;
    const int result = CommLink().ReadFouceElemTable(forced);
    if (result != COMM_RESULT_DONE) {
        ReportCommResult(result, u"210538"_qs);
        return;
    }
    m_forceTable.InitForceTable(forced);
    StartMonitor();
}

void CMainFrame::StartMonitor() {
    // The flag goes up first because the handlers of arriving results drop everything while it is
    // 0.
    m_bMonitoring = 1;
    UpdateFindReplaceTarget();
    ShowOutputBar(true);
    if (m_pOutputWindow)
        m_pOutputWindow->ShowFastMonitor();
    SetMonitorModeAll(1);
    // The list must be built before it is written to the link, and written before its values are
    // requested. The first request is made here, so the views need not wait for the first timer
    // tick.
    BuildWatchList();
    CommLink().WriteWatchElem(m_pMonitorBuffer.get(), this);
    CommLink().ReadWatchElemValue(m_pMonitorBuffer.get(), this);
    m_pPollTimer->start();
    // Online edit may already have this timer running; starting it again would restart its
    // interval.
    if (!m_bStateTimer) {
        m_pStateTimer->start();
        m_bStateTimer = 1;
    }
}

void CMainFrame::StopMonitor() {
    // Clearing the flag first makes DistributeMonitorValues and OnCommandDone ignore answers that
    // are still under way, which would otherwise meet a cleared buffer.
    m_bMonitoring = 0;
    m_pPollTimer->stop();
    // Online edit still needs the run state, so the timer outlives monitoring in that case. The
    // panes are emptied all the same, and the next state answer fills pane 2 again.
    if (!m_bOnlineEdit) {
        m_pStateTimer->stop();
        m_bStateTimer = 0;
    }
    ResetStatusPanes();
    CommLink().ClearWatchCommand();
    SetMonitorModeAll(0);
    UpdateFindReplaceTarget();
    if (m_pOutputWindow)
        m_pOutputWindow->HideFastMonitor();
    m_pMonitorBuffer->ClearBuffer();
    m_forceTable.ClearAll();
}

// Every open document changes mode, also those behind other tabs, although BuildWatchList collects
// elements from the front documents only.
void CMainFrame::SetMonitorModeAll(int on) {
    for (CMDIChildFrame* child : GetMDIChildFrames())
        if (auto* document = qobject_cast<CMDIDocBase*>(child->GetActiveDocument()))
            document->SetMonitorMode(on);
}

void CMainFrame::BuildWatchList() {
    if (!m_pMonitorBuffer->ClearBuffer())
        return; // busy: the old list stays until the next change
    for (CMDIDocBase* document : FrontDocuments(m_pTabGroups))
        document->CollectMonitorElems(m_pMonitorBuffer.get());
    if (m_pOutputWindow)
        m_pOutputWindow->CollectFastMonitorElems(m_pMonitorBuffer.get());
    AddStatusRegisters();
}

void CMainFrame::AddStatusRegisters() {
    CSoftAddrMap registers;
    for (const char16_t* register_ : kStatusRegisters) {
        const QString name = QString::fromUtf16(register_);
        // The map is handed the raw pointer and this function does not delete it. The key comes
        // from the entry itself, so name and type cannot disagree with it.
        auto* entry = new tagSoftAddr(name, 0, QString(), StatusRegisterType(name), 0);
        registers.SetAt(entry->GetKey(), entry);
    }
    registers.OctToDec();
    m_pMonitorBuffer->WriteMonitBuf(registers, 0);
}

void CMainFrame::PollWatchValues() {
    if (!m_bMonitoring || m_bPollingPaused || IsBusy())
        return;
    // The changed flag is cleared only after the new list was written. An empty list returns early
    // with the flag still set, so the next tick builds the list again instead of requesting values
    // for nothing.
    if (m_bWatchListChanged) {
        BuildWatchList();
        CSoftAddrMap listed;
        m_pMonitorBuffer->ReadMonitBuf(listed);
        if (listed.IsEmpty())
            return;
        CommLink().WriteWatchElem(m_pMonitorBuffer.get(), this);
        m_bWatchListChanged = 0;
    }
    if (CommLink().ReadWatchElemValue(m_pMonitorBuffer.get(), this) != COMM_RESULT_DONE) {
        // Monitoring stops before the report, so no further tick can add a second report while the
        // first is on screen.
        StopMonitor();
        ReportCommResult(COMM_RESULT_NOT_QUEUED, u"210904"_qs);
    }
}

void CMainFrame::OnCommandDone(quintptr result, qintptr command) {
    // A finished command matters here only if it was the read of the watch values. A failure of
    // whichever command ends monitoring, and since StopMonitor clears the flag, later failures
    // from the same break are dropped without another message.
    if (result == COMM_RESULT_DONE) {
        if (command == CMD_READ_WATCH)
            DistributeMonitorValues();
        return;
    }
    if (!m_bMonitoring)
        return;
    StopMonitor();
    ReportCommResult(int(result), u"210904"_qs);
}

void CMainFrame::DistributeMonitorValues() {
    // The state may have changed between request and answer, so the conditions of PollWatchValues
    // are tested again.
    if (!m_bMonitoring || m_bPollingPaused || IsBusy())
        return;
    for (QMdiArea* area : m_pTabGroups->Groups()) {
        auto* child = qobject_cast<CChildFrame*>(area->currentSubWindow());
        CMDIDocBase* document = child ? child->GetDocument() : nullptr;
        if (!document)
            continue;
        // Only a document of kind 11 ends monitoring when its update returns false; other kinds
        // are redrawn regardless. The function must return after StopMonitor, because the buffer
        // it was handing out has been cleared.
        if (!document->UpdateMonitorValues(m_pMonitorBuffer.get()) &&
            child->GetDocumentKind() == kTraceDocumentKind) {
            StopMonitor();
            return;
        }
        document->RedrawViews();
    }
    if (m_pOutputWindow)
        m_pOutputWindow->UpdateFastMonitorValues(m_pMonitorBuffer.get());
    ShowStatusRegisters();
}

void CMainFrame::ShowStatusRegisters() {
    if (!m_pStatusBar)
        return;
    CSoftAddrMap values;
    if (!m_pMonitorBuffer->ReadMonitBuf(values))
        return;
    bool changed = false;
    // A pane that shows a new text is highlighted.
    const auto showPane = [&](int pane, const QString& text, const QIcon& icon, bool highlight) {
        if (m_pStatusBar->GetPaneText(pane) == text)
            return;
        m_pStatusBar->SetPaneText(pane, text, icon);
        if (highlight)
            SetPaneColours(m_pStatusBar->Pane(pane), true);
        changed = true;
    };
    // The register holds hundredths: a value of 312 is shown as 3.12. An absent or empty value
    // leaves the pane as it was.
    if (const QString version = RegisterValue(values, u"SD1"_qs); !version.isEmpty())
        showPane(3, u"%1 %2"_qs.arg(Text(u"210452"_qs)).arg(version.toDouble() / 100, 0, 'f', 2), {}, true);
    // This register counts in tenths, so 25 reaches the text as 2.5.
    if (const QString scan = RegisterValue(values, u"SD30"_qs); !scan.isEmpty())
        showPane(4, platform::FormatText(Text(u"210563"_qs), scan.toDouble() / 10), {}, true);
    if (const QString run = RegisterValue(values, u"SM0"_qs); !run.isEmpty()) {
        const bool running = run == u"ON";
        showPane(2, Text(running ? u"210378"_qs : u"210379"_qs),
                 style()->standardIcon(running ? QStyle::SP_MediaPlay : QStyle::SP_MediaStop), false);
    }
    bool faultRegisterSeen = false;
    QString faultCode;
    for (const char16_t* register_ : kFaultRegisters) {
        const QString value = RegisterValue(values, QString::fromUtf16(register_));
        if (value.isEmpty())
            continue;
        faultRegisterSeen = true;
        bool number = false;
        // Text that is no number converts to 0 and is passed over like a real 0. With SD3 = 0,
        // SD20 = -1 and SD50 = 2120 the loop stops at SD50 and the code is 2120.
        if (value.toInt(&number) > 0 && number) {
            faultCode = value;
            break;
        }
    }
    // Without a single register value nothing is known about faults, so the pane keeps its text
    // rather than claiming that there are none.
    if (faultRegisterSeen) {
        const bool fault = !faultCode.isEmpty();
        showPane(5, fault ? FaultPaneText(faultCode) : Text(u"210564"_qs),
                 style()->standardIcon(fault ? QStyle::SP_MessageBoxWarning : QStyle::SP_DialogApplyButton),
                 false);
    }
    if (changed)
        m_pStatusBar->repaint();
}

// Pane 2 is also written from SM0 in ShowStatusRegisters with the same texts; whichever answer
// comes second finds its text in place and does nothing.
void CMainFrame::ShowRunState(bool running) {
    if (!m_pStatusBar)
        return;
    const QString text = Text(running ? u"210378"_qs : u"210379"_qs);
    if (m_pStatusBar->GetPaneText(2) == text)
        return;
    m_pStatusBar->SetPaneText(2, text,
                              style()->standardIcon(running ? QStyle::SP_MediaPlay : QStyle::SP_MediaStop));
    m_pStatusBar->repaint();
}

void CMainFrame::ResetStatusPanes() {
    if (!m_pStatusBar)
        return;
    for (const int pane : {1, 2, 5})
        m_pStatusBar->SetPaneText(pane, {});
    // Only these two panes are ever highlighted by this code, so only they need their colours put
    // back.
    for (const int pane : {3, 4}) {
        m_pStatusBar->SetPaneText(pane, {});
        SetPaneColours(m_pStatusBar->Pane(pane), false);
    }
    m_pStatusBar->repaint();
}

void CMainFrame::ClearStatusPanes() {
    ResetStatusPanes();
    if (!m_pStatusBar)
        return;
    for (const int pane : {6, 7})
        m_pStatusBar->SetPaneText(pane, {});
}

void CMainFrame::CheckPLCState() {
    if (!m_bMonitoring && !m_bOnlineEdit)
        return;
    // A request that cannot be made is handled like an answer without a valid state, and -1 stands
    // for both.
    if (CommLink().RequestZQMState(this) != COMM_RESULT_DONE)
        OnRunStateResult(-1);
}

void CMainFrame::OnRunStateResult(qintptr state) {
    if (state == 0 || state == 1) {
        ShowRunState(state == 1);
        return;
    }
    // An unreadable state ends online edit but not monitoring, whose own failures arrive through
    // OnCommandDone. The timer keeps running while monitoring still uses it.
    if (!m_bOnlineEdit)
        return;
    if (!m_bMonitoring)
        StopStateTimer();
    // SetOnlineEditModeAll passes this flag on to the documents, so it must be cleared first.
    m_bOnlineEdit = 0;
    SetOnlineEditModeAll();
    platform::MessageBoxByKey(u"210347"_qs, platform::MB_OK | platform::MB_ICONWARNING);
}
