#pragma once
// The variable dialogs other subsystems open: the define-variables service's dialog and the project
// tree's read-only view of a system variable.

void RegisterVariableDialogs();
