/*
 * Builds MIME names by lowercasing a format and turning spaces into hyphens, and tells whether the
 * calling thread is the one that may use the clipboard.
 */
#include "baslet/core/clipboardhelper.h"

#include <QGuiApplication>
#include <QThread>

QString g_ClipboardMimeType(const QString& format) {
    return QStringLiteral("application/x-ladrion-") + format.toLower().replace(u' ', u'-');
}

int g_WaitClipboardOpen(QObject*) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app != nullptr && QThread::currentThread() == app->thread() &&
                   QGuiApplication::clipboard() != nullptr
               ? 1
               : 0;
}
