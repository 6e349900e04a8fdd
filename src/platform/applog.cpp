/*
 * Appends time-stamped lines to one log file and keeps its size in check. AppLogOut formats the
 * line, then under g_logLock finds the folder, moves an oversized log to the backup and writes the
 * UTF-16LE bytes. The file is opened anew for each line, so a changed folder takes effect with the
 * next one.
 */
#include "platform/applog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr qint64 kMaxLogSize = 3000000;

QMutex g_logLock;
QString g_logFolder;

// The user's state folder (XDG): an installed program's own folder is not the user's to write.
QString LogFolder() {
    // The caller holds g_logLock, which also guards g_logFolder.
    if (!g_logFolder.isEmpty())
        return g_logFolder;
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    return (state.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/state") : state) +
           QStringLiteral("/Ladrion");
}

} // namespace

void AppLogOut(const QString& text) {
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy:MM:dd-hh:mm:ss ")) +
                         QStringLiteral("(%1): ").arg(quint64(syscall(SYS_gettid))) + text +
                         QStringLiteral("\r\n");
    QMutexLocker lock(&g_logLock);
    const QDir folder(LogFolder());
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(QStringLiteral("Ladrion.log"));
    QFile file(path);
    // Checked before the append, so the last line may carry the file past the limit.
    if (file.size() > kMaxLogSize) {
        const QString backup = folder.filePath(QStringLiteral("Ladrion Bak.log"));
        // QFile::copy does not overwrite, so the old backup has to go first.
        QFile::remove(backup);
        QFile::copy(path, backup);
        file.resize(0);
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QByteArray bytes;
    if (file.size() == 0)
        bytes.append("\xFF\xFE", 2); // byte-order mark of a new UTF-16LE file
    // Low byte first, whatever the byte order of the machine.
    for (QChar unit : line) {
        bytes.append(char(unit.unicode() & 0xFF));
        bytes.append(char(unit.unicode() >> 8));
    }
    file.write(bytes);
}

namespace platform {

void SetAppLogFolder(const QString& folder) {
    QMutexLocker lock(&g_logLock);
    g_logFolder = folder;
}

QString AppLogPath() {
    QMutexLocker lock(&g_logLock);
    return QDir(LogFolder()).filePath(QStringLiteral("Ladrion.log"));
}

} // namespace platform
