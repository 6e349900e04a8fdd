#pragma once
// The file commands of the main frame: each command id with what it does and when it is enabled. The
// routing of the frame calls the handlers; the update rules decide the enabled state of their actions.

#include <functional>
#include <vector>

class CMainFrame;
class CTamberlinApp;

namespace filecmd {
inline constexpr int kNewProject = 32858;
inline constexpr int kOpenProject = 32859;
inline constexpr int kCloseProject = 32860;
inline constexpr int kSaveProject = 32861;
inline constexpr int kSaveProjectAs = 32862;
inline constexpr int kCompareProject = 33105;
inline constexpr int kConvertProject = 33127;
inline constexpr int kFirstRecentFile = 57616;
inline constexpr int kLastRecentFile = 57631;
} // namespace filecmd

struct FileCommand {
    int id = 0;
    std::function<void()> run;
    std::function<bool()> enabled;
};

// The table of the file commands of the application (the recent files one entry each).
std::vector<FileCommand> FileCommands(CTamberlinApp& app);

// Registers the table with the application's command routing.
void RegisterFileCommands(CTamberlinApp& app);
// Until the main frame builds its menus from the menu table: a File menu of the file commands' actions on a
// frame that has no menu yet.
void AddFileMenu(CMainFrame& frame, CTamberlinApp& app);
