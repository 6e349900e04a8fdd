// Online edit (the controller takes changes of the program while it runs), the data register reading, the
// reports of force, unforce and write (1227) and the closing of the frame while online.

#include "ladrion/shell/mainframe.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/controllercommands.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/panes.h"
#include "ladrion/shell/setelementdialog.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/messagebox.h"
#include "platform/widgets/mdichildframe.h"

#include <QPrintPreviewDialog>
#include <QTimer>

namespace {

// The operation names of the element commands' reports, by the command code the library used.
QString ForceResultNameKey(int command) {
    // The single and the list form of a command share one name. An empty key means an unknown
    // command, on which OnForceResult gives up without a report.
    switch (command) {
    case CMD_FORCE_LIST:
    case CMD_FORCE_ONE:
        return u"200109"_qs;
    case CMD_UNFORCE_LIST:
    case CMD_UNFORCE_ONE:
        return u"200110"_qs;
    case CMD_WRITE_ELEMS:
    case CMD_WRITE_ONE:
        return u"210532"_qs;
    default:
        return {};
    }
}

bool IsUnforce(int command) {
    return command == CMD_UNFORCE_LIST || command == CMD_UNFORCE_ONE;
}

bool IsForce(int command) {
    return command == CMD_FORCE_LIST || command == CMD_FORCE_ONE;
}

// Decides whether entering and leaving online edit is also sent to the controller. Where it is
// false, the toggle changes only the state of the frame and its documents.
bool CanSwitchOnlineEdit() {
    const CDataManageCenter* hub = theApp.GetDataCenter();
    return hub && hub->IsInOutOnline();
}

} // namespace

void CMainFrame::OnOnlineEditCommand() {
    if (PassesProtocolCheck())
        ToggleOnlineEdit(!m_bOnlineEdit);
}

// When switching on, each early return comes before m_bOnlineEdit and the timer are touched, so a
// refused attempt leaves the frame as it was. Switching off goes through even if the controller
// reports a failure.
void CMainFrame::ToggleOnlineEdit(bool on) {
    bool showTip = false;
    if (on) {
        if (!VerifyProgram())
            return; // online edit needs the controller to hold the compiled program
        if (CanSwitchOnlineEdit()) {
            const int result = CommLink().SingleCommand(plccmd::kEnterOnlineEdit);
            ReportCommResult(result, u"210541"_qs);
            if (result != COMM_RESULT_DONE)
                return;
            showTip = theApp.GetConfigTable().GetString(u"ShowSolidTip"_qs) == u"1";
        }
        // A failed read or a state other than 0 and 1 shows nothing here; the state timer asks
        // again within a second.
        int state = -1;
        if (CommLink().GetZQMState(state) == COMM_RESULT_DONE && (state == 0 || state == 1))
            ShowRunState(state == 1);
        if (!m_bStateTimer) {
            m_pStateTimer->start();
            m_bStateTimer = 1;
        }
    } else {
        if (CanSwitchOnlineEdit()) {
            ReportCommResult(CommLink().SingleCommand(plccmd::kLeaveOnlineEdit), u"210542"_qs);
            if (m_pOutputWindow)
                m_pOutputWindow->SetActiveTab(1);
        }
        // Monitoring uses the same timer and the same panes, so they are left alone while it runs.
        if (!m_bMonitoring)
            StopStateTimer();
    }
    // The flag must be set before the documents are told, since SetOnlineEditModeAll reads it. The
    // tip waits until last, when all documents are already in the new mode.
    m_bOnlineEdit = on ? 1 : 0;
    SetOnlineEditModeAll();
    if (showTip)
        platform::MessageBoxByKey(u"210367"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
}

void CMainFrame::SetOnlineEditModeAll() {
    for (CMDIChildFrame* child : GetMDIChildFrames())
        if (auto* document = qobject_cast<CMDIDocBase*>(child->GetActiveDocument()))
            document->SetOnlineEditMode(m_bOnlineEdit);
    UpdateFindReplaceTarget();
}

void CMainFrame::OnReadDataRegisters() {
    if (!PassesProtocolCheck())
        return;
    DialogArgs args;
    args.parent = this;
    // The same map carries values both ways: the monitoring state goes in, and the changed data
    // block comes back.
    args.results[u"monitoring"_qs] = m_bMonitoring != 0;
    // The dialog closes with its Close button; what it wrote is told whatever the answer.
    OpenRegisteredDialog(dialogkey::kReadDataRegisters, args);
    if (!args.results.value(u"dataBlockChanged"_qs).toBool())
        return;
    const std::uint32_t dataBlock = args.results.value(u"dataBlockFileId"_qs).toUInt();
    // With no file id, or with no window open on the file, there is nothing to refresh and a
    // message is enough. Otherwise the window is closed and the file opened again, instead of
    // being updated in place.
    if (!dataBlock || !FindFileFrame(int(dataBlock))) {
        platform::MessageBoxByKey(u"210537"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    platform::MessageBoxByKey(u"210536"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
    CloseFileWindow(int(dataBlock));
    theApp.OpenProjectFile(dataBlock, CTamberlinApp::kByFileType);
}

QString CMainFrame::FormatElementList(const CSoftAddrMap& map, bool octal) {
    int showSymbol = 0;
    CResourceCenter::GetData(u"bShowSymbol"_qs, showSymbol);
    CDataManageCenter* hub = theApp.GetDataCenter();
    // The list stays null when symbols are switched off or there is no data center, and the plain
    // addresses are then used.
    const CGVTList* globals = showSymbol && hub ? hub->GetGVTList() : nullptr;
    QStringList names;
    for (const auto& [key, entry] : map) {
        if (!entry)
            continue;
        QString address = entry->m_strName;
        // The base changes before the symbol lookup, so the lookup sees the converted address.
        // From base 10 to 8, the number 8 becomes 10.
        if (octal)
            g_fChangeAddrBase(address, 10, 8);
        QString symbol;
        if (globals && globals->FindNameByAddress(address, symbol) && !symbol.isEmpty())
            address = symbol;
        names.append(address);
    }
    return names.join(u',');
}

void CMainFrame::AddForcedElements(const CSoftAddrMap& map) {
    for (const auto& [key, entry] : map)
        if (entry)
            m_forceTable.AddForceAddr(*entry);
}

void CMainFrame::RemoveForcedElements(const CSoftAddrMap& map) {
    for (const auto& [key, entry] : map)
        if (entry)
            m_forceTable.RemoveForceAddr(*entry);
}

// The two lists are formatted differently: the refused elements keep their address base, while
// those of the command are converted to octal.
void CMainFrame::OnForceResult(const CSoftAddrMap* refused, const tagCommunicateResult& record) {
    const QString refusedList =
        refused && !refused->IsEmpty() ? FormatElementList(*refused, false) : QString();
    const QString commandList = record.pMap ? FormatElementList(*record.pMap, true) : QString();
    const QString nameKey = ForceResultNameKey(record.nCommand);
    if (nameKey.isEmpty())
        return;
    // The force table follows the controller, so it changes only after a completed force or
    // unforce; a plain write leaves it alone. If elements were refused, their list comes first in
    // the report.
    if (record.eResult == COMM_RESULT_DONE) {
        if (record.pMap && IsForce(record.nCommand))
            AddForcedElements(*record.pMap);
        else if (record.pMap && IsUnforce(record.nCommand))
            RemoveForcedElements(*record.pMap);
        if (refusedList.isEmpty())
            ReportCommResult(COMM_RESULT_DONE, nameKey, {commandList});
        else
            ReportCommResult(COMM_RESULT_DONE, nameKey, {refusedList, commandList});
        return;
    }
    // A failed command names all its elements in one list: X1,X2 with Y5 refused gives X1,X2,Y5.
    ReportCommResult(record.eResult, nameKey,
                     {refusedList.isEmpty() ? commandList : commandList + u',' + refusedList});
}

// A command that is neither force nor unforce is sent as a write. True means only that the link
// did not refuse to queue the request; the outcome is reported later by OnForceResult.
bool CMainFrame::SendElementList(int command, CSoftAddrMap* values, CSoftAddrMap* leftOut) {
    QObject* window = theApp.GetMainFrame();
    int result = COMM_RESULT_NOT_QUEUED;
    if (IsForce(command))
        result = CommLink().Force(values, window, leftOut);
    else if (IsUnforce(command))
        result = CommLink().Unforce(values, window, leftOut);
    else
        result = CommLink().WriteElemValue(values, window, leftOut);
    // A request the link did not queue never answers with 1227: its maps are gone, the failure is told now.
    if (result == COMM_RESULT_NOT_QUEUED) {
        ReportCommResult(result, ForceResultNameKey(command));
        return false;
    }
    return true;
}

bool CMainFrame::UnforceAll() {
    const CSoftAddrMap& forced = m_forceTable.GetForcedMap();
    if (forced.IsEmpty())
        return false;
    // The link gets a clone because the original belongs to m_forceTable, which changes only when
    // the answer arrives.
    CommLink().Unforce(forced.Clone(), this);
    return true;
}

void CMainFrame::ShowForcedListDialog() {
    DialogArgs args;
    args.parent = this;
    args.mode = 4;
    OpenRegisteredDialog(dialogkey::kDebug, args);
}

// Returning false keeps the frame open. The checks that can refuse come first, and nothing is shut
// down until they have all passed.
bool CMainFrame::OnClose() {
    CommitActiveEdit();
    // A print preview runs in a dialog of its own: the request closes the preview, and the IDE stays.
    if (auto* preview = findChild<QPrintPreviewDialog*>(); preview && preview->isVisible()) {
        preview->reject();
        return false;
    }
    // The first request to close only clears the busy state of the output window; closing takes
    // another request.
    if (m_pOutputWindow && m_pOutputWindow->IsBusy()) {
        m_pOutputWindow->ClearBusy();
        return false;
    }
    // The busy test comes first, so nobody is asked to save while work is running.
    if (IsBusy() || !theApp.SaveModifiedProject())
        return false;
    if (m_bMonitoring)
        StopMonitor();
    // The result is reported but does not stop the closing.
    if (m_bOnlineEdit && CanSwitchOnlineEdit())
        ReportCommResult(CommLink().SingleCommand(plccmd::kLeaveOnlineEdit), u"210521"_qs);
    // StopMonitor leaves the state timer running during online edit, so it has to be stopped here
    // before the flag is cleared.
    if (m_bOnlineEdit || m_bStateTimer)
        StopStateTimer();
    m_bOnlineEdit = 0;
    if (m_pFindReplaceDlg)
        m_pFindReplaceDlg->close();
    // The set-element dialog has no parent: it would keep the program running.
    CloseSetElementDialog();
    theApp.CloseProject(false, true);
    return true;
}
