// The frame's commands that run dialogs and act on their result: options, the change of controller
// model, and import and export of program units.

#include "ladrion/shell/mainframe.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/projproperty.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/ladder/ldgridmetrics.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QFileInfo>

namespace {

// Read from the stored settings on each call, which lets OnOptions() compare the values before and
// after the dialog.
int LadderWidthSetting() {
    int wide = 0;
    CResourceCenter::GetData(u"AddLdWidth"_qs, wide);
    return wide;
}

} // namespace

void CMainFrame::OnOptions() {
    DialogArgs args{this, 0, {}};
    // Taken before the dialog opens. It serves as the old width when the dialog does not report
    // oldAddLdWidth itself.
    const int oldWidth = LadderWidthSetting();
    if (OpenRegisteredDialog(dialogkey::kOptions, args) != platform::IDOK)
        return;
    if (args.results.value(u"languageChanged"_qs).toBool()) {
        // The choice is stored already; it takes effect at the next start.
        ::SetLanguageChanged(true);
        // The second button is the default, so pressing Enter does not close the program.
        if (platform::MessageBoxByKey(u"210637"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION |
                                                        platform::MB_DEFBUTTON2) == platform::IDYES) {
            // Queued, so the frame closes from the event loop after this command has returned. The
            // ladder refresh below is skipped in that case.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            return;
        }
    }
    // The grid is recalculated just when the width differs, for example 0 before and 1 now. It
    // must precede the rebuild of the ladder documents, which should use the new measures.
    if (LadderWidthSetting() != args.results.value(u"oldAddLdWidth"_qs, oldWidth).toInt())
        CalcLDGridMetrics(this);
    MarkAllChangedInLD(true);
}

// Returns true when the project data was changed, even if the model stayed the same. It returns
// false on cancel, without a project centre or data hub, or when the new model cannot be created.
bool CMainFrame::ChangeHardware() {
    CProjCenter* centre = theApp.GetProjCenter();
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!centre || !hub)
        return false;
    CProjProperty dialog(CProjProperty::MODE_PROPERTIES, centre->GetDefaultEditor(), centre->GetModel(),
                         centre->GetDescription(), centre->GetProjectFilePath(), this);
    dialog.SetProjectChecks(theApp.HasProtectedProgramUnits(), theApp.HasSTPrograms());
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    const QString model = dialog.GetModelName();
    const QString hardwareFile = dialog.GetModelIdentifier();
    // With the same model, nothing but the project's description data is stored, and windows,
    // hardware and compiled files are left alone.
    if (model == centre->GetModel()) {
        centre->SetProjectInfo(model, dialog.GetDescription(), hardwareFile, dialog.GetDefaultEditor());
        return true;
    }

    // The windows go first, while the old model their documents were opened with still exists.
    CloseDocumentWindows(false);
    // Read before the hub gets the new hardware and handed back to SetHardwareFile(), so the mode
    // outlasts the change.
    const int saveAreaMode = hub->GetSaveAreaMode();
    // The model's name is the file name without its last suffix: /hw/M10.a.dat gives M10.a.
    if (!theApp.CreateModelDobrins(QFileInfo(hardwareFile).completeBaseName())) {
        platform::MessageBoxByKey(u"210300"_qs, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    // The old model's interfaces are gone: the hub takes the new ones before anybody asks it, and keeps
    // the system block settings the new model can take.
    hub->SetDobrin(theApp.GetHardwareDobrin(), theApp.GetInstructionDobrin(), theApp.GetCommLinkedDobrin());
    hub->SetHardwareFile(hardwareFile, theApp.GetHardwareDobrin(), saveAreaMode);
    centre->SetProjectInfo(model, dialog.GetDescription(), hardwareFile, dialog.GetDefaultEditor());
    hub->strModelName = model;
    theApp.SetProjectModified();
    hub->RenewSysBlock(theApp.GetFilePathByType(FILE_TYPE_SYSBLOCK));
    theApp.AfterProjectLoad(false, false);
    theApp.SaveAll();
    RunHook(theApp.GetProjectHooks().refreshWorkspace);
    // All windows were asked to close above, so the user gets a program to work on again.
    theApp.OpenFirstProgram();
    // The palette lists the new model's instructions.
    UpdateInstructionBar(true);
    SetNeedsRecompile();

    // What was compiled for the old model must not be downloaded to the new one.
    const QString release = QFileInfo(centre->GetProjectFilePath()).absolutePath() + u"/Release/*"_qs;
    if (!g_fDeleteFiles(release).isEmpty())
        platform::MessageBoxByKey(u"210566"_qs, platform::MB_OK | platform::MB_ICONWARNING);
    return true;
}

// Saves everything first and gives up if that fails, so the dialog does not start on unsaved
// programs. The mode is passed to the dialog through its arguments.
bool CMainFrame::RunProgramsDialog(const QString& key, int mode) {
    if (!theApp.SaveAll())
        return false;
    DialogArgs args{this, mode, {}};
    return OpenRegisteredDialog(key, args) == platform::IDOK;
}

bool CMainFrame::ImportPrograms(int mode) {
    return RunProgramsDialog(dialogkey::kImportPrograms, mode);
}

bool CMainFrame::ExportPrograms(int mode) {
    return RunProgramsDialog(dialogkey::kExportPrograms, mode);
}

void CMainFrame::RegisterDialogCommands() {
    using namespace frameid;
    const auto idle = [this] { return !m_bOnlineEdit && !m_bMonitoring && !IsBusy(); };
    const auto project = [] { return theApp.IsProjectOpen(); };
    // A dialog nobody registered offers no item.
    const auto dialogCommand = [this](int id, const QString& key, std::function<void()> run,
                                      std::function<bool()> rule) {
        // The key is captured by value because the rules outlive this call. Registration is
        // checked at each update, so a dialog registered later makes its item appear.
        AddCommand(
            id, std::move(run), [key, rule = std::move(rule)] { return HasDialog(key) && rule(); }, {},
            [key] { return HasDialog(key); });
    };
    dialogCommand(
        kOptions, dialogkey::kOptions, [this] { OnOptions(); }, [] { return true; });
    dialogCommand(
        kImportPrograms, dialogkey::kImportPrograms, [this] { ImportPrograms(0); },
        [idle, project] { return idle() && project(); });
    // Export asks just for an open project, whereas import also has to wait until the frame is
    // idle.
    dialogCommand(
        kExportPrograms, dialogkey::kExportPrograms, [this] { ExportPrograms(0); }, project);
    dialogCommand(
        kFindInPrograms, dialogkey::kFindInPrograms,
        [this] {
            DialogArgs args{this, 0, {}};
            OpenRegisteredDialog(dialogkey::kFindInPrograms, args);
        },
        project);
    const auto monitoring = [this] { return m_bMonitoring != 0; };
    AddCommand(
        kUnforceAll, [this] { UnforceAll(); }, monitoring);
    dialogCommand(
        kForcedList, dialogkey::kDebug, [this] { ShowSetValueDialog(); }, monitoring);
    // Stricter than the import rule: a running trace or an open compare project also blocks the
    // change of model.
    AddCommand(
        kChangeModel, [this] { ChangeHardware(); },
        [idle, project] {
            return idle() && project() && !g_bTraceRunning && !theApp.IsCompareProjectOpen();
        });
}
