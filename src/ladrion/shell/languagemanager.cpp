#include "ladrion/shell/languagemanager.h"

#include "ladrion/shell/shellconstants.h"

#include "baslet/core/filehelpers.h"
#include "platform/codepage.h"
#include "platform/formatter.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QResource>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

struct LanguageLocale {
    quint16 id;
    const char* locale;
};

// The languages the IDE can be offered in, by id.
constexpr std::array<LanguageLocale, 21> kLanguages = {{
    {1028, "zh_TW"}, {2052, "zh_CN"}, {3076, "zh_HK"}, {4100, "zh_SG"}, {5124, "zh_MO"}, {1033, "en_US"},
    {2057, "en_GB"}, {1031, "de_DE"}, {1036, "fr_FR"}, {1040, "it_IT"}, {3082, "es_ES"}, {1046, "pt_BR"},
    {2070, "pt_PT"}, {1043, "nl_NL"}, {1045, "pl_PL"}, {1049, "ru_RU"}, {1055, "tr_TR"}, {1041, "ja_JP"},
    {1042, "ko_KR"}, {1054, "th_TH"}, {1066, "vi_VN"},
}};

constexpr std::array<quint32, 5> kChineseIds = {1028, 2052, 3076, 4100, 5124};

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

quint16 SystemUiLanguage() {
    for (const QString& name : QLocale::system().uiLanguages()) {
        if (const quint16 id = LanguageIdOfLocale(name))
            return id;
    }
    return 0;
}

UiLanguageFunction& UiFunction() {
    static UiLanguageFunction function;
    return function;
}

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

bool IsChineseLanguageId(quint32 languageId) {
    return std::find(kChineseIds.begin(), kChineseIds.end(), languageId) != kChineseIds.end();
}

QString LocaleNameOfLanguage(quint16 languageId) {
    for (const LanguageLocale& language : kLanguages) {
        if (language.id == languageId)
            return QString::fromLatin1(language.locale);
    }
    return QStringLiteral("C");
}

QString LanguageDisplayName(quint16 languageId) {
    const QString name = LocaleNameOfLanguage(languageId);
    if (name == u"C")
        return QString::number(languageId);
    const QLocale locale(name);
    return platform::FormatText(QStringLiteral("%s[%s-%s]"), QLocale::languageToString(locale.language()),
                                QLocale::languageToCode(locale.language()),
                                QLocale::territoryToCode(locale.territory()));
}

quint16 LanguageIdOfLocale(const QString& localeName) {
    const QLocale wanted(localeName);
    if (wanted.language() == QLocale::C || wanted.language() == QLocale::AnyLanguage)
        return 0;
    // The exact territory first, then the language's own (a bare "de" is de-DE), then any of the language.
    const QLocale::Territory home = QLocale(wanted.language()).territory();
    for (const QLocale::Territory territory : {wanted.territory(), home}) {
        for (const LanguageLocale& language : kLanguages) {
            const QLocale candidate(QString::fromLatin1(language.locale));
            if (candidate.language() == wanted.language() && candidate.territory() == territory)
                return language.id;
        }
    }
    for (const LanguageLocale& language : kLanguages) {
        if (QLocale(QString::fromLatin1(language.locale)).language() == wanted.language())
            return language.id;
    }
    return 0;
}

UiLanguageFunction SetUiLanguageFunction(UiLanguageFunction function) {
    UiLanguageFunction previous = std::move(UiFunction());
    UiFunction() = std::move(function);
    return previous;
}

quint16 UserUiLanguage() {
    const UiLanguageFunction& function = UiFunction();
    return function ? function() : SystemUiLanguage();
}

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
    // Only the bundle beside the program, by its absolute path.
    const QString bundle = g_fGetAppPath() + kBundleName.toString();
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
