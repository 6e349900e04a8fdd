#pragma once
// The variable dialogs other subsystems open: the define-variables service's dialog, the project tree's
// read-only view of a system variable and its structure editor.

void RegisterVariableDialogs();
