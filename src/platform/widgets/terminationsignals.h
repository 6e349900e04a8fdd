#pragma once
// SIGTERM, SIGINT and SIGHUP close a program's windows through their normal close path, so that a session
// logout, a closed terminal or a test ends the program with its settings written (and a start-up message box
// is answered as closed); changes not yet saved are asked for there, as on any other close.

// Installs the handlers once; each signal then closes every top-level window on the UI thread.
void CloseWindowsOnTerminationSignals();
