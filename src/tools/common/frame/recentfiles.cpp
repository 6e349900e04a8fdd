/*
 * Keeps a list of recent paths, newest first, and mirrors it in the profile as File1, File2 and so
 * on. The constructor loads it, skipping empty entries; Add and Remove save after each change.
 */
#include "tools/common/frame/recentfiles.h"

#include "platform/settings.h"

namespace tools {

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString EntryName(int index) {
    return u"File"_qs + QString::number(index + 1);
}

} // namespace

CRecentFileList::CRecentFileList(platform::Settings& profile) : m_profile(profile) {
    for (int i = 0; i < kSize; ++i) {
        const QString path = m_profile.ReadString(kSection, EntryName(i));
        if (!path.isEmpty())
            m_entries.append(path);
    }
}

void CRecentFileList::Add(const QString& path) {
    // Removing the path first moves a known file to the front instead of listing it twice.
    m_entries.removeAll(path);
    m_entries.prepend(path);
    while (m_entries.size() > kSize)
        m_entries.removeLast();
    Save();
}

void CRecentFileList::Remove(int index) {
    if (index < 0 || index >= m_entries.size())
        return;
    m_entries.removeAt(index);
    Save();
}

QString CRecentFileList::MenuText(int index, const QString& path) {
    QString number = QString::number(index + 1);
    // The mnemonic is the last digit: index 0 gives "&1", index 9 gives "1&0".
    number.insert(number.size() - 1, u'&');
    return number + u' ' + QString(path).replace(u'&', u"&&"_qs);
}

void CRecentFileList::Save() const {
    for (int i = 0; i < kSize; ++i) {
        if (i < m_entries.size())
            m_profile.WriteString(kSection, EntryName(i), m_entries[i]);
        else
            m_profile.RemoveValue(kSection, EntryName(i));
    }
}

} // namespace tools
