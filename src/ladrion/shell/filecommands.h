#pragma once
// The file commands of the main frame: each command id with what it does and when it is enabled. The
// routing of the frame calls the handlers; the update rules decide the enabled state of their actions.

#include <functional>
#include <vector>

class CTamberlinApp;

struct FileCommand {
    int id = 0;
    std::function<void()> run;
    std::function<bool()> enabled;
};

// The table of the file commands of the application (the recent files one entry each).
std::vector<FileCommand> FileCommands(CTamberlinApp& app);

// Registers the table with the application's command routing.
void RegisterFileCommands(CTamberlinApp& app);
