/*
 * Keeps an ordered list of distinct paths in memory; the settings are touched only by Load and
 * Save, so a change lasts only once Save has run.
 */
#include "ladrion/shell/recentfilelist.h"

#include "ladrion/shell/shellconstants.h"

#include "platform/settings.h"

namespace {
QString EntryName(int index) {
    return QStringLiteral("File%1").arg(index + 1);
}
} // namespace

CRecentFileList::CRecentFileList(int size) : m_nSize(size) {}

// Empty entries are skipped, not taken as the end, so gaps close up; of duplicates the first,
// newest one stays.
void CRecentFileList::Load() {
    m_files.clear();
    const platform::Settings settings;
    for (int i = 0; i < m_nSize; ++i) {
        const QString path = settings.ReadString(shell::kRecentFilesSubKey.toString(), EntryName(i));
        if (!path.isEmpty() && !m_files.contains(path))
            m_files.append(path);
    }
}

void CRecentFileList::Save() const {
    platform::Settings settings;
    // Without this, a list that shrank from five to three would leave File4 and File5 behind.
    settings.RemoveKey(shell::kRecentFilesSubKey.toString());
    for (int i = 0; i < m_files.size(); ++i)
        settings.WriteString(shell::kRecentFilesSubKey.toString(), EntryName(i), m_files[i]);
}

void CRecentFileList::Add(const QString& path) {
    if (path.isEmpty())
        return;
    m_files.removeAll(path);
    m_files.prepend(path);
    while (m_files.size() > m_nSize)
        m_files.removeLast();
}

void CRecentFileList::Remove(const QString& path) {
    m_files.removeAll(path);
}
