// Compile and convert under the frame's operation state, and the continuation of every long operation
// when the compiler reports its end (1124) or the converter its result (1125).

#include "ladrion/shell/mainframe.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/lvtpane.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/projecthooks.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/resourcecenter.h"
#include "compiler/compilerinterfaces.h"
#include "compiler/convert/convertexecuter.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/view.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

// Null when no document is active or the active one is not a CMDIDocBase, so every caller tests
// the result before using it.
CMDIDocBase* ActiveDocument() {
    return dynamic_cast<CMDIDocBase*>(GetDocManager().GetActiveDocument());
}

void ClearCompilePage() {
    if (CErrorCenter* store = CErrorCenter::Instance())
        store->ClearMessage(ERROR_PAGE_COMPILE);
}

// "Compiling <project file>" on the compile page.
void AddCompileStartMessage() {
    // Without an open project the name is empty and the page gets no start line.
    const QString name = theApp.GetProjectFileName();
    if (name.isEmpty())
        return;
    auto record = std::make_unique<tagErrorMessage>();
    record->strCode = u"210305"_qs;
    record->nPage = ERROR_PAGE_COMPILE;
    CErrorCenter::AddMessage(std::move(record), name);
}

// The compile page ends with the result: the errors and warnings counted.
void AddCompileResultMessage(bool success) {
    const CErrorCenter* store = CErrorCenter::Instance();
    if (!store)
        return;
    // The totals are taken from the stored messages before the result record is added. Success
    // reports only the warnings, failure the errors and then the warnings.
    int errors = 0;
    int warnings = 0;
    tagErrorMessage stored;
    for (int i = 0; i < store->GetMessageCount(ERROR_PAGE_COMPILE); ++i) {
        if (!store->GetStoredMessage(i, ERROR_PAGE_COMPILE, stored))
            continue;
        errors += stored.nType == ERROR_TYPE_ERROR ? 1 : 0;
        warnings += stored.nType == ERROR_TYPE_WARNING ? 1 : 0;
    }
    auto record = std::make_unique<tagErrorMessage>();
    record->nPage = ERROR_PAGE_COMPILE;
    record->strCode = success ? u"3962112"_qs : u"3962118"_qs;
    if (success)
        CErrorCenter::AddMessage(std::move(record), warnings);
    else
        CErrorCenter::AddMessage(std::move(record), errors, warnings);
}

// Hands the model's interfaces to the hub, then creates and runs the compiler; its end arrives as 1124.
void RunCompiler(QList<tagFileProp>& files, QObject* window, EnumCmpOption option) {
    // The hub is given the three interfaces again before each run, ahead of creating the compiler,
    // which receives the hub.
    CDataManageCenter* hub = theApp.GetDataCenter();
    hub->SetDobrin(theApp.GetHardwareDobrin(), theApp.GetInstructionDobrin(), theApp.GetCommLinkedDobrin());
    ICompileExecuter* compiler = ICompilerCreater().CreateCompiler(&files, window, option, hub);
    compiler->Run();
    compiler->Release();
}

} // namespace

// Does not touch the operation state itself. A caller that wants a continuation sets the state
// first, because OnCompileDone chooses the next step from m_nOperation alone.
void CMainFrame::CompileProject(int onlineCompile) {
    ShowOutputBar(true);
    ClearCompilePage();
    AddCompileStartMessage();
    CDataManageCenter* hub = theApp.GetDataCenter();
    hub->m_nOnlineCompile = onlineCompile;
    // The stored setting is the negation of the hub's flag: 0, also the value kept if nothing is
    // read, gives m_nCompileAllFb 1, and any other value gives 0.
    int noCompileAllFb = 0;
    CResourceCenter::GetData(u"NoCompileAllFb"_qs, noCompileAllFb);
    hub->m_nCompileAllFb = noCompileAllFb ? 0 : 1;
    // A copy, since the compiler takes a changeable list and the project's own list is to stay as
    // it is.
    QList<tagFileProp> files = *theApp.GetProjectFiles();
    RunCompiler(files, this, CMP_PROJECT);
}

void CMainFrame::CompileActivePOU() {
    // The pending edit is committed before IsModified is asked, because committing can itself
    // change the document.
    CommitActiveEdit();
    ShowOutputBar(true);
    ClearCompilePage();
    CMDIDocBase* document = ActiveDocument();
    if (!document)
        return;
    // A save that fails or is refused ends the command here, before the operation state is set, so
    // the frame does not stay locked.
    if (document->IsModified() && !document->DoFileSave())
        return;
    if (!theApp.SaveAll())
        return;
    tagFileProp unit;
    if (!theApp.GetFileProp(std::uint32_t(document->GetFileId()), unit))
        return;
    // From here on the state stays set until OnCompileDone returns it to idle, so no early return
    // may follow this line.
    SetOperation(OPERATION_COMPILE);
    ShowOutputBar(true);
    ClearCompilePage();
    QList<tagFileProp> files{unit};
    AddCompileStartMessage();
    // A data block is compiled with its own option; units of the other types go through CMP_UNIT.
    RunCompiler(files, this, unit.dwType == FILE_TYPE_DB ? CMP_DATABLOCK : CMP_UNIT);
}

void CMainFrame::RecomputeVarAddresses() {
    if (platform::MessageBoxByKey(u"211265"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return;
    CommitActiveEdit();
    if (!theApp.SaveAll())
        return;
    // With nothing to recompile the views are refreshed at once. Otherwise the project is compiled
    // first, and the OPERATION_VAR_ADDRESSES case of OnCompileDone runs the same hook, on success
    // only.
    if (!NeedsRecompile()) {
        RunOnlineHook(m_onlineHooks.updateAllVarViews);
        return;
    }
    SetOperation(OPERATION_VAR_ADDRESSES);
    CompileProject(0);
}

// wParam 2 stands for a compile of the whole project and reaches all child frames; with another
// value only the active frame is told. Delivery is synchronous, so the views have handled the
// message when this returns.
void CMainFrame::ForwardCompileDone(quintptr wParam, qintptr lParam) {
    // sendEvent does not take ownership, so the event can live on the stack. A null view is
    // skipped, which lets callers pass the result of a failed cast.
    const auto sendTo = [](CView* view, quint32 message, quintptr first, qintptr second) {
        platform::CPostedMessage sent(message, first, second);
        if (view)
            QCoreApplication::sendEvent(view, &sent);
    };
    const auto tell = [&](CChildFrame* child) {
        // Frames of other document kinds are left alone, and so is a null child, as when no frame
        // is active.
        constexpr int kProgramKinds[] = {0, 1, 2, 18};
        if (!child || std::find(std::begin(kProgramKinds), std::end(kProgramKinds),
                                child->GetDocumentKind()) == std::end(kProgramKinds))
            return;
        // The edit view is activated first because GetActiveView on the next line decides who
        // receives the message.
        child->ActivateEditView();
        sendTo(child->GetActiveView(), WM_COMPILE_DONE, wParam, lParam);
        // The local variable pane reloads what the compile assigned.
        if (auto* doc = qobject_cast<CMDIDocBase*>(child->GetActiveDocument()))
            sendTo(dynamic_cast<CView*>(doc->FindLVTView()), WM_COMPILE_DONE, wParam, lParam);
    };
    if (wParam != 2) {
        tell(qobject_cast<CChildFrame*>(GetDocManager().GetActiveFrame()));
        return;
    }
    for (CMDIChildFrame* child : GetMDIChildFrames())
        tell(qobject_cast<CChildFrame*>(child));
    // The table views show their sets again with what the compile gave them.
    constexpr int kTableKinds[] = {16, 17};
    // A second pass, so the tables are refreshed after all program views have taken the result.
    for (CMDIChildFrame* child : GetMDIChildFrames()) {
        auto* frame = qobject_cast<CChildFrame*>(child);
        if (frame && std::find(std::begin(kTableKinds), std::end(kTableKinds), frame->GetDocumentKind()) !=
                         std::end(kTableKinds))
            sendTo(frame->GetActiveView(), WM_COMPILE_DONE, wParam, lParam);
    }
    if (auto* active = qobject_cast<CChildFrame*>(GetDocManager().GetActiveFrame());
        active && active->GetDocumentKind() == 1)
        sendTo(active->GetActiveView(), WM_LD_MARGIN, 0, 0);
}

// lParam 0 means success. The order matters: result line, recompile flag, views and hooks, and
// only then the continuation of the operation that asked for the compile.
void CMainFrame::OnCompileDone(quintptr wParam, qintptr lParam) {
    const bool success = lParam == 0;
    AddCompileResultMessage(success);
    // Only a successful compile of the whole project clears the flag; a single unit that compiles
    // well leaves it set.
    if (wParam == 2 && success) {
        m_nNeedsRecompile = 0;
        RunOnlineHook(m_onlineHooks.afterCompile);
    }
    // The program views mark or clear their compile results.
    ForwardCompileDone(wParam, lParam);
    RunOnlineHook(m_onlineHooks.showCompileResult, wParam, lParam);
    // The state is reset before the continuation so that it starts from idle and may set a state
    // of its own. The hooks and views above still see the running operation.
    const int operation = m_nOperation;
    m_nOperation = OPERATION_IDLE;
    switch (operation) {
    // A failed compile after an upload closes the project. The other operations simply stop on
    // failure, with the state already idle.
    case OPERATION_UPLOAD:
        if (!success)
            theApp.CloseProject(false, false);
        else
            RunOnlineHook(m_onlineHooks.buildUploadedProject);
        break;
    case OPERATION_DOWNLOAD:
        if (success) {
            m_nOperation = OPERATION_DOWNLOAD; // the download resets it itself
            DownloadToPLC();
        }
        break;
    case OPERATION_MONITOR_COMPILE:
        if (success)
            RunOnlineHook(m_onlineHooks.startMonitoring);
        break;
    case OPERATION_VERIFY:
        // The program is compared only after a successful compile, and the message appears only
        // when VerifyProgram returns true.
        if (success && VerifyProgram())
            platform::MessageBoxByKey(u"210260"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
        break;
    case OPERATION_EXPORT:
        if (success)
            WriteExportFile();
        break;
    case OPERATION_VAR_ADDRESSES:
        if (success)
            RunOnlineHook(m_onlineHooks.updateAllVarViews);
        break;
    default:
        break;
    }
}

// The type is 0 for IL, 1 for LD and 2 for SFC, and also the document kind of the target. Type 1
// on a document of kind 0 thus sets OPERATION_TO_LD; on a document of kind 1 nothing happens.
void CMainFrame::ConvertProgram(int type) {
    static constexpr int kTargetKind[] = {0, 1, 2};
    static constexpr int kState[] = {OPERATION_TO_IL, OPERATION_TO_LD, OPERATION_TO_SFC};
    // Guards both table lookups and the cast to EnumConvertType below.
    if (type < 0 || type > 2)
        return;
    const int kind = GetActiveDocumentKind();
    if (kind == kTargetKind[type] || kind == 9)
        return;
    CMDIDocBase* document = ActiveDocument();
    if (!document || (document->IsModified() && !document->DoFileSave()))
        return;
    tagFileProp unit;
    if (!theApp.GetFileProp(std::uint32_t(document->GetFileId()), unit))
        return;
    ShowOutputBar(true);
    ClearCompilePage();
    // State and file id are what OnConvertDone works from, so both are set before the converter
    // runs.
    m_nOperation = kState[type];
    m_nConvertedFileId = document->GetFileId();
    QList<tagFileProp> files{unit};
    RunHook(theApp.GetProjectHooks().rebuildVarVerifierData);
    CDataManageCenter* hub = theApp.GetDataCenter();
    // The converter gets the local variable table of this document through the hub, so it is set
    // before the converter is created.
    hub->SetLVTList(document->GetLVTList());
    hub->SetDobrin(theApp.GetHardwareDobrin(), theApp.GetInstructionDobrin(), theApp.GetCommLinkedDobrin());
    ICompileExecuter* converter =
        ICompilerCreater().CreateConverter(&files, this, EnumConvertType(type), hub);
    converter->Run();
    converter->Release();
}

void CMainFrame::OnConvertDone(quintptr wParam) {
    // A nonzero result is a failure: the state is released and a message added, while the unit's
    // record, file and window stay as they were.
    if (wParam != 0) {
        m_nOperation = OPERATION_IDLE;
        auto record = std::make_unique<tagErrorMessage>();
        record->strCode = u"210272"_qs;
        record->nPage = ERROR_PAGE_CONVERT;
        CErrorCenter::AddMessage(std::move(record));
        return;
    }
    // Indexed by the operation state, not by the type of ConvertProgram, whose order is IL, LD,
    // SFC. The empty first entry stands for idle; state 2 gives IL.
    static const struct {
        std::uint32_t type;
        EnumConvertType converter;
    } kResult[] = {{}, {FILE_TYPE_LD, CONVERT_LD}, {FILE_TYPE_IL, CONVERT_IL}, {FILE_TYPE_SFC, CONVERT_SFC}};
    const int operation = m_nOperation;
    m_nOperation = OPERATION_IDLE;
    tagFileProp old;
    // Keeps the index within 1 to 3 and drops a result that arrives when no conversion is under
    // way.
    if (operation < OPERATION_TO_LD || operation > OPERATION_TO_SFC ||
        !theApp.GetFileProp(std::uint32_t(m_nConvertedFileId), old))
        return;
    m_bConverting = 1;
    // The copy keeps the id and the other properties of the unit; only the notes, type and path
    // change.
    tagFileProp converted = old;
    converted.lstSavedNotes.clear();
    converted.lstCurrentNotes.clear();
    converted.dwType = kResult[operation].type;
    // Only the file takes the language's extension, where the converter wrote it; the unit keeps its name.
    converted.strPath = compiler::ConvertedPath(old.strPath, kResult[operation].converter);
    // The window is closed while the record still describes the old file. The changed record is
    // then stored and saved before the unit is opened again under the same id.
    CloseFileWindow(m_nConvertedFileId);
    theApp.GetProjCenter()->SetFileProp(converted.dwFileId, converted, true);
    theApp.SaveProjectFile();
    theApp.OpenProjectFile(converted.dwFileId);
    UpdateInstructionBar(true);
    // The old file goes only after the saved project names the new one. With equal paths it is the
    // converted file itself and must stay.
    if (old.strPath != converted.strPath)
        g_fSafeDelFile(old.strPath);
    m_bConverting = 0;
    // A ladder takes its block comments into the unit's notes; the tree shows the other units anew.
    if (operation == OPERATION_TO_LD) {
        platform::CPostedMessage notes(WM_LD_CONVERTED, 0, 0);
        if (CView* view = GetDocManager().GetActiveView())
            QCoreApplication::sendEvent(view, &notes);
    } else {
        SelectTreeItem(m_nConvertedFileId, true);
    }
}

bool CMainFrame::IsActiveUnitMainProgram() const {
    const CMDIDocBase* document = ActiveDocument();
    tagFileProp record;
    // False without an active document or when the project has no record for it.
    return document && theApp.GetFileProp(std::uint32_t(document->GetFileId()), record) &&
           record.dwCategory == FILE_CATEGORY_MAIN;
}
