#pragma once
// Keeps an open project file from every other of our programs: a lock file beside it ("<file>.lock") and
// an advisory lock on the file itself. Released around a save, which replaces the file, and taken again on
// the new one.

#include <QString>

#include <memory>

class QLockFile;

class CProjectLock {
public:
    CProjectLock();
    ~CProjectLock();
    CProjectLock(const CProjectLock&) = delete;
    CProjectLock& operator=(const CProjectLock&) = delete;

    // Releases a held lock, then locks the existing file; false when it is missing or another holds it.
    bool Lock(const QString& path);
    void Unlock();
    bool IsLocked() const { return m_nFile >= 0; }
    // Whether another process (or another lock of ours) holds the file now.
    static bool IsHeldElsewhere(const QString& path);

private:
    std::unique_ptr<QLockFile> m_pLockFile;
    int m_nFile = -1;
};
