#pragma once
// SIGTERM and SIGINT close the main window through its normal close path, so that a session logout or a
// test ends the IDE with its settings written.

class QWidget;

// Installs the handlers once; each signal then closes window (when it still exists) on the UI thread.
void CloseOnTerminationSignals(QWidget* window);
