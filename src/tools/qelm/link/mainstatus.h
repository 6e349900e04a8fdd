#pragma once
// The first pane of the main window's status bar, written by the dialogs and views of the module tool.

#include <QString>

namespace qelm {

// Shows text there; nothing without a main window that has a status bar.
void ShowMainStatus(const QString& text);

} // namespace qelm
