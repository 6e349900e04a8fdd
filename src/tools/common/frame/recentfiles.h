#pragma once
// The recent project files, newest first, kept in the profile ("Recent File List", "File1" ...).

#include <QStringList>

namespace platform {
class Settings;
}

namespace tools {

class CRecentFileList {
public:
    static constexpr int kSize = 12;
    static constexpr int kFirstCommand = 57616;

    explicit CRecentFileList(platform::Settings& profile);

    const QStringList& Entries() const { return m_entries; }
    // Puts the path first (once), dropping the oldest beyond the size.
    void Add(const QString& path);
    void Remove(int index);
    // The menu text of an entry: "&1 path", "1&0 path" from the tenth on.
    static QString MenuText(int index, const QString& path);

private:
    void Save() const;

    platform::Settings& m_profile;
    QStringList m_entries;
};

} // namespace tools
