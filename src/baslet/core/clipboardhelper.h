#pragma once

class QObject;

// Whether the clipboard can be used now: 1 on the thread of a GUI application, else 0. The system's
// clipboard is not a locked resource here, so there is nothing to wait for (the original retried its
// opening 500 times, 1 ms apart); callers use QGuiApplication::clipboard() and close nothing.
int g_WaitClipboardOpen(QObject* window);
