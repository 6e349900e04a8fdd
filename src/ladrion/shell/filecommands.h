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

// One action per command on the frame (its id as its name, enabled by its rule), and the frame's File menu
// of them; the enabled states follow whenever the menu opens and after every command.
void InstallFileCommandActions(CMainFrame& frame, CTamberlinApp& app);
// Applies every rule of the frame's file command actions to their enabled state, and the recent files to
// their texts.
void UpdateFileCommandActions(CMainFrame& frame);
