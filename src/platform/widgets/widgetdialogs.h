#pragma once
// The real dialogs behind the message box and prompt handlers: QMessageBox, QInputDialog, QFileDialog
// and QColorDialog, parented to the active window. A program with windows installs them at start-up.

#include "platform/messagebox.h"

namespace platform {

void InstallWidgetDialogs();
// The dialog behind a query prompt, installed by the editor that asks it; without one a query is a No.
void SetQueryDialog(PromptHandler dialog);

} // namespace platform
