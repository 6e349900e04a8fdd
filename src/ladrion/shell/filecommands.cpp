#include "ladrion/shell/filecommands.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <map>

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

// The rules of the installed actions, by action.
std::map<QAction*, std::function<bool()>>& Rules() {
    static std::map<QAction*, std::function<bool()>> rules;
    return rules;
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

void InstallFileCommandActions(CMainFrame& frame, CTamberlinApp& app) {
    std::map<int, QAction*> actions;
    for (FileCommand& command : FileCommands(app)) {
        auto* action = new QAction(&frame);
        action->setObjectName(QString::number(command.id));
        Rules()[action] = command.enabled;
        QObject::connect(action, &QObject::destroyed, [action] { Rules().erase(action); });
        QObject::connect(action, &QAction::triggered, &frame, [&frame, run = command.run] {
            run();
            UpdateFileCommandActions(frame);
        });
        frame.addAction(action);
        actions[command.id] = action;
    }
    actions[filecmd::kNewProject]->setShortcut(QKeySequence::New);
    actions[filecmd::kOpenProject]->setShortcut(QKeySequence::Open);
    actions[filecmd::kSaveProject]->setShortcut(QKeySequence::Save);

    QMenu* menu = frame.menuBar()->addMenu(g_language.GetString(u"200000"_qs, 1));
    for (const MenuEntry& entry : kFileMenu) {
        if (entry.id == 0) {
            menu->addSeparator();
        } else if (entry.id < 0) {
            for (int id = filecmd::kFirstRecentFile;
                 id < filecmd::kFirstRecentFile + app.GetRecentFiles().GetSize(); ++id)
                menu->addAction(actions[id]);
        } else {
            actions[entry.id]->setText(g_language.GetString(QString::fromLatin1(entry.key), 1));
            menu->addAction(actions[entry.id]);
        }
    }
    QObject::connect(menu, &QMenu::aboutToShow, &frame, [&frame] { UpdateFileCommandActions(frame); });
    UpdateFileCommandActions(frame);
}

void UpdateFileCommandActions(CMainFrame& frame) {
    const QStringList& recent = theApp.GetRecentFiles().Files();
    for (const auto& [action, rule] : Rules()) {
        if (action->parent() != &frame)
            continue;
        action->setEnabled(rule());
        const int index = action->objectName().toInt() - filecmd::kFirstRecentFile;
        if (index >= 0 && index <= filecmd::kLastRecentFile - filecmd::kFirstRecentFile) {
            action->setText(QStringLiteral("&%1 %2").arg(index + 1).arg(recent.value(index)));
            action->setVisible(index < recent.size());
        }
    }
}
