#pragma once
// What the IDE's subsystems contribute to the shell (the shell knows none of them): their panes, document
// templates, tree dialogs and the dialogs its commands open by class name. Once per process, before the
// application runs.

void RegisterIdeSubsystems();
