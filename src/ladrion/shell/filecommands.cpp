#include "ladrion/shell/filecommands.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/widgets/commandmanager.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Nothing that changes the project while an operation, online editing or monitoring runs.
bool IsFrameFree(const CTamberlinApp& app) {
    const CMainFrame* frame = app.GetMainFrame();
    return !frame || !frame->IsOnline(true);
}

// The File menu: menu text keys of the commands, in order; 0 a separator, -1 the recent files.
struct MenuEntry {
    int id;
    const char* key;
};
constexpr MenuEntry kFileMenu[] = {{filecmd::kNewProject, "200011"},
                                   {filecmd::kOpenProject, "200012"},
                                   {filecmd::kCloseProject, "200015"},
                                   {0, nullptr},
                                   {filecmd::kSaveProject, "200013"},
                                   {filecmd::kSaveProjectAs, "200014"},
                                   {0, nullptr},
                                   {filecmd::kCompareProject, "200267"},
                                   {0, nullptr},
                                   {-1, nullptr}};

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

void RegisterFileCommands(CTamberlinApp& app) {
    CCommandManager& manager = GetCommandManager();
    for (FileCommand& command : FileCommands(app)) {
        const int index = command.id - filecmd::kFirstRecentFile;
        const bool recent = index >= 0 && command.id <= filecmd::kLastRecentFile;
        manager.OnCommand(
            command.id, [run = command.run](int) { run(); },
            [&app, enabled = command.enabled, recent, index](CCmdUI& ui) {
                ui.Enable(enabled());
                if (recent)
                    ui.SetText(QStringLiteral("&%1 %2").arg(index + 1).arg(
                        app.GetRecentFiles().Files().value(index)));
            });
    }
    manager.GetAction(filecmd::kNewProject)->setShortcut(QKeySequence::New);
    manager.GetAction(filecmd::kOpenProject)->setShortcut(QKeySequence::Open);
    manager.GetAction(filecmd::kSaveProject)->setShortcut(QKeySequence::Save);
}

void AddFileMenu(CMainFrame& frame, CTamberlinApp& app) {
    if (!frame.menuBar()->actions().isEmpty())
        return;
    CCommandManager& manager = GetCommandManager();
    QMenu* menu = frame.menuBar()->addMenu(g_language.GetString(u"200000"_qs, 1));
    for (const MenuEntry& entry : kFileMenu) {
        if (entry.id == 0) {
            menu->addSeparator();
        } else if (entry.id < 0) {
            for (int n = 0; n < app.GetRecentFiles().GetSize(); ++n)
                menu->addAction(manager.GetAction(filecmd::kFirstRecentFile + n));
        } else {
            QAction* action = manager.GetAction(entry.id);
            action->setText(g_language.GetString(QString::fromLatin1(entry.key), 1));
            menu->addAction(action);
        }
    }
    QObject::connect(menu, &QMenu::aboutToShow, &manager, &CCommandManager::UpdateActions);
    manager.UpdateActions();
}
