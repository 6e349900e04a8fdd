/*
 * Builds the table of file commands and connects it to the command routing. Each entry pairs an
 * action with a test, and the routing asks the test whenever it updates the command's state. The
 * tests read the live application, so the table itself never needs rebuilding when a project opens
 * or the recent list changes.
 */
#include "ladrion/shell/filecommands.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "ladrion/shell/shellglobals.h"

#include "platform/widgets/commandmanager.h"

namespace {

// Nothing that changes the project while an operation, online editing or monitoring runs.
bool IsFrameFree(const CTamberlinApp& app) {
    // Without a main frame nothing can be running, so the commands count as free.
    const CMainFrame* frame = app.GetMainFrame();
    return !frame || !frame->IsOnline(true);
}

void CommitActiveEdit(const CTamberlinApp& app) {
    if (CMainFrame* frame = app.GetMainFrame())
        frame->CommitActiveEdit();
}

} // namespace

std::vector<FileCommand> FileCommands(CTamberlinApp& app) {
    const auto free = [&app] { return IsFrameFree(app); };
    const auto withProject = [&app] { return IsFrameFree(app) && app.IsProjectOpen(); };
    std::vector<FileCommand> commands = {
        {frameid::kNewProject, [&app] { app.NewProject(CTamberlinApp::NEW_PROJECT, {}, 0, false); }, free},
        {frameid::kOpenProject, [&app] { app.OnFileOpenProject(); }, free},
        {frameid::kCloseProject,
         [&app] {
             // If this returns false, the project stays open.
             if (app.SaveModifiedProject())
                 app.CloseProject(false, true);
         },
         withProject},
        {frameid::kSaveProject,
         [&app] {
             // Comes first so that an edit still open in a view is saved too.
             CommitActiveEdit(app);
             app.SaveAll();
         },
         withProject},
        {frameid::kSaveProjectAs, [&app] { app.SaveProject(true); }, withProject},
        {frameid::kCompareProject,
         [&app] {
             CommitActiveEdit(app);
             app.CompareWithProject();
         },
         [&app] {
             return IsFrameFree(app) && app.IsProjectOpen() && !app.IsCompareProjectOpen() &&
                    !g_bTraceRunning;
         }},
        {frameid::kConvertProject, [&app] { app.ConvertOldProject(); }, free},
    };
    for (int id = frameid::kRecentFileFirst; id <= frameid::kRecentFileLast; ++id) {
        const int index = id - frameid::kRecentFileFirst;
        commands.push_back({id, [&app, id] { app.OnRecentProject(id); },
                            [&app, index] {
                                // With three recent files the indexes 0 to 2 can be enabled; the
                                // remaining ids stay disabled.
                                return IsRecentFileCommandEnabled(&app.GetRecentFiles(),
                                                                  app.GetMainFrame()) &&
                                       index < app.GetRecentFiles().Files().size();
                            }});
    }
    return commands;
}

void RegisterFileCommands(CTamberlinApp& app) {
    CCommandManager& manager = GetCommandManager();
    for (FileCommand& command : FileCommands(app)) {
        // Negative for ids below the recent range, hence the test of both ends.
        const int index = command.id - frameid::kRecentFileFirst;
        const bool recent = index >= 0 && command.id <= frameid::kRecentFileLast;
        // The handlers take copies of run and enabled because the table is a temporary that ends
        // with the loop. The application is held by reference and must outlive the registration.
        manager.OnCommand(
            command.id, [run = command.run](int) { run(); },
            [&app, enabled = command.enabled, recent, index](CCmdUI& ui) {
                ui.Enable(enabled());
                if (recent) {
                    ui.Show(index < app.GetRecentFiles().Files().size());
                    // The first entry reads "&1 " and the file name, the digit being its access
                    // key. The name is inserted last, so a percent sign in it is not taken for a
                    // placeholder. value() gives an empty text past the end of the list.
                    ui.SetText(QStringLiteral("&%1 %2").arg(index + 1).arg(
                        app.GetRecentFiles().Files().value(index)));
                }
            });
    }
}
