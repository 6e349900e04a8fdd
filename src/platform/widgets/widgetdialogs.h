#pragma once
// The real dialogs behind the message box and prompt handlers: QMessageBox, QInputDialog, QFileDialog
// and QColorDialog, parented to the active window. A program with windows installs them at start-up.

namespace platform {

void InstallWidgetDialogs();

} // namespace platform
