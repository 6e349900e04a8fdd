#include "ladrion/shell/languagemanager.h"

#include "ladrion/shell/shellconstants.h"

#include "baslet/core/filehelpers.h"
#include "platform/codepage.h"
#include "platform/fileutil.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QResource>

#include <algorithm>
#include <stdexcept>

namespace {

// The bundle of the non-Chinese languages' pictures beside the program, and where its pictures appear.
constexpr QStringView kBundleName = u"languages.rcc";
constexpr QStringView kBundleRoot = u"/languages";
// The program's own pictures (the Chinese languages').
constexpr QStringView kOwnRoot = u":/shell/pictures";

constexpr quint16 kEnglishId = 1033;

// The language part of a language id, without its country (1033 and 2057 are both English).
constexpr quint16 PrimaryLanguage(quint16 languageId) {
    return languageId & 0x3FF;
}

CLanguageManager* g_manager = nullptr;

// The number of a language file's title: digits only, within 32 bits; 0 otherwise.
quint32 TitleNumber(const QString& title) {
    if (title.isEmpty() || title.size() > 10)
        return 0;
    for (const QChar c : title) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    bool ok = false;
    const quint32 number = title.toUInt(&ok, 10);
    return ok ? number : 0;
}

} // namespace

CLanguageManager::CLanguageManager() = default;

CLanguageManager::~CLanguageManager() {
    Clear();
}

void CLanguageManager::Clear() {
    m_entries.clear();
    if (!m_strLoadedBundle.isEmpty()) {
        QResource::unregisterResource(m_strLoadedBundle, kBundleRoot.toString());
        m_strLoadedBundle.clear();
    }
}

bool CLanguageManager::Scan() {
    Clear();
    // Only the bundle of the program's data, by its absolute path.
    const QString bundle = platform::BesideProgram(kBundleName.toString());
    if (QFileInfo(bundle).isFile() && QResource::registerResource(bundle, kBundleRoot.toString()))
        m_strLoadedBundle = bundle;

    // By name, so that the list reads the same on every file system.
    const QFileInfoList files = QDir(g_fGetConfigPath() + u"/lang"_qs)
                                    .entryInfoList({u"*.lang"_qs}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        const quint32 number = TitleNumber(file.completeBaseName());
        if (number == 0)
            continue;
        QString root;
        if (IsChineseLanguageId(number))
            root = kOwnRoot.toString();
        else if (!m_strLoadedBundle.isEmpty())
            root = u':' + kBundleRoot.toString() + u"/pictures"_qs;
        else
            continue;
        auto entry = std::make_unique<CLanguageEntry>();
        entry->m_wLangId = quint16(number & 0xFFFF);
        entry->m_wHigh = quint16(number >> 16);
        entry->m_strDisplayName = LanguageDisplayName(entry->m_wLangId);
        entry->m_strFilePath = file.absoluteFilePath();
        entry->m_strResourceRoot = root;
        m_entries.push_back(std::move(entry));
    }
    if (m_entries.empty())
        return false;

    // The stored choice; else the user's own language, in its country or another; else English, which every
    // user of the program can be expected to read rather than whichever language file comes first.
    const quint32 stored = platform::Settings().ReadDword(shell::kSettingsSubKey.toString(),
                                                          shell::kLanguageValue.toString(), 0);
    int index = stored != 0 ? FindEntry(stored, false) : -1;
    if (const quint16 user = UserUiLanguage(); index < 0 && user != 0) {
        index = FindEntry(user, false);
        if (index < 0)
            index = FindEntry(user, true);
    }
    if (index < 0)
        index = FindEntry(kEnglishId, false);
    m_nSelected = std::max(index, 0);
    return true;
}

int CLanguageManager::FindEntry(quint32 languageId, bool anyCountry) const {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const quint16 id = m_entries[i]->m_wLangId;
        if (anyCountry ? PrimaryLanguage(id) == PrimaryLanguage(quint16(languageId)) : id == languageId)
            return int(i);
    }
    return -1;
}

const CLanguageEntry* CLanguageManager::GetEntry(int index) const {
    if (index < 0 || index >= GetCount())
        throw std::invalid_argument("language entry index out of range");
    return m_entries[size_t(index)].get();
}

void CLanguageManager::SaveSelected(int index) {
    const CLanguageEntry* entry = GetEntry(index);
    m_nSelected = index;
    platform::Settings settings;
    settings.WriteDword(shell::kSettingsSubKey.toString(), shell::kLanguageValue.toString(),
                        entry->m_wLangId);
    settings.Sync();
}

QString CLanguageManager::ResourcePath(const QString& name) const {
    return m_strCurrentRoot + u'/' + name;
}

void CLanguageManager::ApplySelected() {
    const CLanguageEntry* entry = GetEntry(m_nSelected);
    m_nCurrentLangId = entry->m_wLangId;
    m_strCurrentFile = entry->m_strFilePath;
    m_strCurrentRoot = entry->m_strResourceRoot;
    QLocale::setDefault(QLocale(LocaleNameOfLanguage(entry->m_wLangId)));
    platform::SetLegacyCodePage(platform::CodePageForLanguage(entry->m_wLangId));
}

bool InitLanguageManager() {
    if (g_manager)
        return true;
    g_manager = new CLanguageManager;
    return g_manager->Scan();
}

CLanguageManager* GetLanguageManager() {
    return g_manager;
}

void DestroyLanguageManager() {
    delete g_manager;
    g_manager = nullptr;
}

bool ApplySelectedLanguage() {
    if (g_manager && g_manager->GetCount() > 0)
        g_manager->ApplySelected();
    return true;
}

void SetLanguageChanged(bool changed) {
    if (g_manager)
        g_manager->SetLanguageChanged(changed);
}

bool IsLanguageChanged() {
    return g_manager && g_manager->IsLanguageChanged();
}

bool IsChineseLanguage() {
    return g_manager && IsChineseLanguageId(quint32(g_manager->GetCurrentLangId()));
}

int GetCurrentLangId() {
    return g_manager ? g_manager->GetCurrentLangId() : 0;
}

QString GetLanguageFilePath() {
    return g_manager ? g_manager->GetLanguageFilePath() : QString();
}
