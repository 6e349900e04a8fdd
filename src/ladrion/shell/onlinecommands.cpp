// The frame's commands of the online road with their enabling rules: compile and convert, run and stop,
// the confirmed controller commands, download, verify, the package file, clock and name, and the simulator.

#include "ladrion/maintenance/cardpassworddlg.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"

#include "baslet/core/datamanagecenter.h"

// Each command gets its action, then optionally a rule for when it is enabled and one for its
// mark. These run long after this function has returned, so the lambdas capture the shared rules
// and loop variables by value.
void CMainFrame::RegisterOnlineCommands() {
    using namespace frameid;
    const auto project = [] { return theApp.IsProjectOpen(); };
    const auto idle = [this] { return !m_bOnlineEdit && !m_bMonitoring && !IsBusy(); };
    const auto idleProject = [idle, project] { return idle() && project(); };
    // Only a result of 1 counts as a conflict; other results of the check are reported as none.
    m_onlineHooks.addressConflict = [this](const QString& address) { return CheckPLCAddress(address) == 1; };
    m_onlineHooks.updateAllVarViews = [] { UpdateAllVarViews(); };

    AddCommand(
        kCompileUnit, [this] { CompileActivePOU(); },
        [this, idleProject] {
            const int kind = GetActiveDocumentKind();
            return idleProject() && !g_bTraceRunning &&
                   (kind == 0 || kind == 1 || kind == 2 || kind == 4 || kind == 18);
        });
    AddCommand(
        kCompileProject,
        [this] {
            // Unless everything is saved the compile does not start, and m_nOperation keeps its
            // old value.
            if (!theApp.SaveAll())
                return;
            m_nOperation = OPERATION_COMPILE;
            CompileProject(0);
        },
        [idleProject] { return idleProject() && !g_bTraceRunning; });
    AddCommand(
        kVarAddresses, [this] { RecomputeVarAddresses(); }, idleProject);
    // To IL, to LD, to SFC: the mark on the unit's own language.
    const int convertKinds[] = {0, 1, 2};
    // The command id, the conversion type and the document kind run in step: kConvertToIL + 2
    // converts to type 2 and is marked when the active document is of kind 2.
    for (int type = 0; type < 3; ++type) {
        const int kind = convertKinds[type];
        AddCommand(
            kConvertToIL + type, [this, type] { ConvertProgram(type); },
            [this, kind] {
                const int active = GetActiveDocumentKind();
                // This test comes before the locks, so the item of the unit's own language stays
                // enabled with its mark even while monitoring or in a locked file.
                if (active == kind)
                    return true;
                const bool locked = active == 18 || m_bMonitoring || !IsActiveFileUnlocked();
                // A chart can only be the main program.
                return !locked && active != 9 && !IsBusy() && (kind != 2 || IsActiveUnitMainProgram());
            },
            [this, kind] { return GetActiveDocumentKind() == kind; });
    }
    AddCommand(kRun, [this] { OnRunPLC(); });
    AddCommand(kStop, [this] { OnStopPLC(); });
    // Monitoring alone blocks this command, so it remains available during online edit. The four
    // commands below also need online edit, the trace and other work to be off, but no open
    // project.
    AddCommand(
        32885, [this] { OnConfirmedCommand(32885); }, [this] { return !m_bMonitoring; });
    for (const int id : {32886, 32887, 32978, 33009})
        AddCommand(
            id, [this, id] { OnConfirmedCommand(id); }, [idle] { return idle() && !g_bTraceRunning; });
    AddCommand(
        kControlCommand, [this] { OnControlCommand(kControlCommand); }, [this] { return !m_bMonitoring; });
    AddCommand(kResetFaults, [this] { OnControlCommand(kResetFaults); });
    AddCommand(
        kTunnelCommand, [this] { OnControlCommand(kTunnelCommand); },
        [project] {
            const CDataManageCenter* hub = theApp.GetDataCenter();
            return !project() || (hub && hub->IsMenuEPXUPRG());
        });
    AddCommand(kForgetPasswords, [this] { OnForgetPasswords(); });
    // Monitoring blocks the download unless online edit is on too. Online edit with or without
    // monitoring allows it, as long as a project is open and the frame is not busy.
    AddCommand(
        kDownload, [this] { OnDownload(); },
        [this, project] { return !IsBusy() && !(m_bMonitoring && !m_bOnlineEdit) && project(); });
    AddCommand(
        kVerify, [this] { OnVerifyProgram(); }, idleProject);
    AddCommand(
        kExportPackage, [this] { OnExportPackage(); },
        [idleProject] { return idleProject() && !g_bTraceRunning; });
    // Unlike the export above, this works without an open project.
    AddCommand(
        kPackageToPLC, [this] { OnPackageToPLC(); }, [idle] { return idle() && !g_bTraceRunning; });
    AddCommand(
        kControllerClock, [this] { OnControllerClock(); }, project);
    AddCommand(kControllerName, [this] { OnControllerName(); });
    AddCommand(kControllerInfo, [this] { OnPLCInfo(); });
    // The rule is the same as for kTunnelCommand.
    AddCommand(
        kInverterInfo, [this] { OnInverterInfo(); },
        [project] {
            const CDataManageCenter* hub = theApp.GetDataCenter();
            return !project() || (hub && hub->IsMenuEPXUPRG());
        });
    AddCommand(kStorageCard, [this] { OnStorageCard(); });
    for (const int id : {kCurrentFaults, kIndicatorFault})
        AddCommand(id, [this] { OnCurrentFaults(); });
    AddCommand(kFaultHistory, [this] { OnFaultHistory(); });
    // The three password commands have consecutive ids, and the offset 0 to 2 is handed on as the
    // password kind.
    for (const int kind : {0, 1, 2})
        AddCommand(kDownloadPassword + kind, [this, kind] { OnSetPassword(kind); });
    AddCommand(kCardProtection, [this] { OnCardPassword(CSettingCardPswDlg::MODE_PROTECTION); });
    AddCommand(kCardPassword, [this] { OnCardPassword(CSettingCardPswDlg::MODE_PASSWORD); });
    AddCommand(
        kSimulator, [this] { OnStartSimulator(); },
        [idleProject] { return idleProject() && !g_bTraceRunning; });
}
