#include "ladrion/shell/filecommands.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

namespace {

// Nothing that changes the project while an operation, online editing or monitoring runs.
bool IsFrameFree(const CTamberlinApp& app) {
    const CMainFrame* frame = app.GetMainFrame();
    return !frame || !frame->IsOnline(true);
}

} // namespace

std::vector<FileCommand> FileCommands(CTamberlinApp& app) {
    const auto free = [&app] { return IsFrameFree(app); };
    const auto withProject = [&app] { return IsFrameFree(app) && app.IsProjectOpen(); };
    std::vector<FileCommand> commands = {
        {filecmd::kNewProject, [&app] { app.NewProject(CTamberlinApp::NEW_PROJECT, {}, 0, false); }, free},
        {filecmd::kOpenProject, [&app] { app.OnFileOpenProject(); }, free},
        {filecmd::kCloseProject,
         [&app] {
             if (app.SaveModifiedProject())
                 app.CloseProject(false, true);
         },
         withProject},
        {filecmd::kSaveProject, [&app] { app.SaveAll(); }, withProject},
        {filecmd::kSaveProjectAs, [&app] { app.SaveProject(true); }, withProject},
        {filecmd::kCompareProject, [&app] { app.CompareWithProject(); },
         [&app] { return IsFrameFree(app) && app.IsProjectOpen() && !app.IsCompareProjectOpen(); }},
        {filecmd::kConvertProject, [&app] { app.ConvertOldProject(); }, free},
    };
    for (int id = filecmd::kFirstRecentFile; id <= filecmd::kLastRecentFile; ++id) {
        const int index = id - filecmd::kFirstRecentFile;
        commands.push_back({id, [&app, id] { app.OnRecentProject(id); },
                            [&app, index] {
                                return IsRecentFileCommandEnabled(&app.GetRecentFiles(),
                                                                  app.GetMainFrame()) &&
                                       index < app.GetRecentFiles().Files().size();
                            }});
    }
    return commands;
}
