#pragma once
// SIGTERM and SIGINT close the IDE's windows through their normal close path, so that a session logout or
// a test ends the IDE with its settings written (and a start-up message box is answered as closed).

// Installs the handlers once; each signal then closes every top-level window on the UI thread.
void CloseWindowsOnTerminationSignals();
