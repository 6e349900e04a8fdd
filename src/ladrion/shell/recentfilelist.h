#pragma once
// The most recently used project files, newest first, kept under the settings' "Recent File List" as
// "File1" to "File8".

#include <QStringList>

class CRecentFileList {
public:
    explicit CRecentFileList(int size);

    void Load();
    void Save() const;
    // Puts the path first (an entry of the same path moves up), dropping the oldest beyond the size.
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& Files() const { return m_files; }
    int GetSize() const { return m_nSize; }

private:
    int m_nSize;
    QStringList m_files;
};
