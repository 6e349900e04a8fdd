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
    if (!lockFile->tryLock(0))
        return false;
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        ::close(file);
        return false;
    }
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
    if (!lockFile->tryLock(0))
        return true;
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool held = ::flock(file, LOCK_SH | LOCK_NB) != 0;
    ::close(file);
    return held;
}
