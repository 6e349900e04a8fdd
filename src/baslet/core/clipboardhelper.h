#pragma once

#include <QString>

class QObject;

// The MIME type that carries a private clipboard or drag format of the system ("LD Clip Format" ->
// "application/x-ladrion-ld-clip-format"). Every program derives it the same way, so rows copied in one
// process paste in another.
QString g_ClipboardMimeType(const QString& format);

// Whether the clipboard can be used now: 1 on the thread of a GUI application, else 0. The system's
// clipboard is not a locked resource here, so there is nothing to wait for (the original retried its
// opening 500 times, 1 ms apart); callers use QGuiApplication::clipboard() and close nothing.
int g_WaitClipboardOpen(QObject* window);
