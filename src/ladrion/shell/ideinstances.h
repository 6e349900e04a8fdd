#pragma once
// Which IDE processes of this user run: each holds a lock file "<pid>.lock" in the user's runtime folder
// under ladrion/instances for as long as its main window exists.

#include <QLockFile>
#include <QString>

#include <memory>

class CIdeInstances {
public:
    // Takes this process's lock; false when the folder or the lock cannot be made.
    bool Register();
    // Whether another live IDE process holds its lock; locks of ended processes are removed.
    bool OthersRunning() const;
    void Unregister();

    static QString Folder();

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_strOwnPath;
};
