#include "tools/common/frame/projectlock.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

std::unique_ptr<QLockFile> MakeLockFile(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path + u".lock"_qs);
    // A lock of a living holder never goes stale; a dead holder's lock is taken over.
    lock->setStaleLockTime(0);
    return lock;
}

// The file opened and locked (flock operation); -1 when either fails.
int OpenLocked(const QString& path, int operation) {
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file >= 0 && ::flock(file, operation | LOCK_NB) != 0) {
        ::close(file);
        return -1;
    }
    return file;
}

} // namespace

CProjectLock::CProjectLock() = default;

CProjectLock::~CProjectLock() {
    Unlock();
}

bool CProjectLock::Lock(const QString& path) {
    Unlock();
    if (!QFileInfo(path).isFile())
        return false;
    auto lockFile = MakeLockFile(path);
    if (!lockFile->tryLock(0)) {
        if (lockFile->error() == QLockFile::LockFailedError)
            return false;
        // A folder that takes no lock file (read-only): the lock on the file alone.
        lockFile.reset();
    }
    const int file = OpenLocked(path, LOCK_EX);
    if (file < 0)
        return false;
    m_pLockFile = std::move(lockFile);
    m_nFile = file;
    return true;
}

void CProjectLock::Unlock() {
    if (m_nFile >= 0) {
        ::flock(m_nFile, LOCK_UN);
        ::close(m_nFile);
        m_nFile = -1;
    }
    m_pLockFile.reset();
}

bool CProjectLock::IsHeldElsewhere(const QString& path) {
    auto lockFile = MakeLockFile(path);
    if (!lockFile->tryLock(0) && lockFile->error() == QLockFile::LockFailedError)
        return true;
    if (!QFileInfo(path).isFile())
        return false;
    const int file = OpenLocked(path, LOCK_SH);
    if (file >= 0)
        ::close(file);
    return file < 0;
}
