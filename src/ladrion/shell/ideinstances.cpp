/*
 * Detects other running IDE processes through one lock file per process in a shared folder.
 * Register takes this process's lock, OthersRunning tries the remaining ones, and Unregister gives
 * the own lock back.
 */
#include "ladrion/shell/ideinstances.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString CIdeInstances::Folder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("ladrion/instances"));
}

bool CIdeInstances::Register() {
    // A repeated call keeps the lock already held.
    if (m_lock)
        return true;
    const QString folder = Folder();
    if (!QDir().mkpath(folder))
        return false;
    m_strOwnPath = QDir(folder).filePath(QStringLiteral("%1.lock").arg(QCoreApplication::applicationPid()));
    auto lock = std::make_unique<QLockFile>(m_strOwnPath);
    // Zero switches off expiry by age; otherwise a long-running process could lose its lock to
    // another.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

bool CIdeInstances::OthersRunning() const {
    const QDir folder(Folder());
    for (const QString& name : folder.entryList({QStringLiteral("*.lock")}, QDir::Files)) {
        const QString path = folder.filePath(name);
        // The own lock is held and would be counted as another process.
        if (path == m_strOwnPath)
            continue;
        // Only a lock whose process has ended counts as stale, however old it is.
        QLockFile other(path);
        other.setStaleLockTime(0);
        if (!other.tryLock(0))
            return true;
        // Getting the lock means its owner has ended; unlocking also deletes the file.
        other.unlock();
    }
    return false;
}

void CIdeInstances::Unregister() {
    // Destroying the QLockFile releases the lock and removes its file.
    m_lock.reset();
    m_strOwnPath.clear();
}
