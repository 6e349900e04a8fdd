/*
 * Finds the installed interface languages, selects one and makes it current for the process, with
 * the free functions all working on the single g_manager. InitLanguageManager creates it and
 * scans; ApplySelectedLanguage then copies the selected entry into the current id, file and
 * picture root. Scanning and saving move only the selection, so the current language stays put
 * until the apply step runs.
 */
#include "ladrion/shell/languagemanager.h"

#include "ladrion/shell/shellconstants.h"

#include "baslet/core/filehelpers.h"
#include "baslet/core/uilanguage.h"
#include "platform/fileutil.h"
#include "platform/settings.h"

#include <QFileInfo>
#include <QResource>

#include <algorithm>
#include <stdexcept>

namespace {

// The bundle of the non-Chinese languages' pictures beside the program, and where its pictures appear.
constexpr QStringView kBundleName = u"languages.rcc";
// Registered without the colon, read with it: pictures appear under ":/languages/pictures".
constexpr QStringView kBundleRoot = u"/languages";
// The program's own pictures (the Chinese languages').
constexpr QStringView kOwnRoot = u":/shell/pictures";

CLanguageManager* g_manager = nullptr;

} // namespace

CLanguageManager::CLanguageManager() = default;

CLanguageManager::~CLanguageManager() {
    Clear();
}

void CLanguageManager::Clear() {
    m_entries.clear();
    if (!m_strLoadedBundle.isEmpty()) {
        // Qt needs the same file and root as at registration, hence the remembered path.
        QResource::unregisterResource(m_strLoadedBundle, kBundleRoot.toString());
        m_strLoadedBundle.clear();
    }
}

bool CLanguageManager::Scan() {
    Clear();
    // Only the bundle of the program's data, by its absolute path.
    const QString bundle = platform::BesideProgram(kBundleName.toString());
    // The path is kept only after a successful registration, so a non-empty m_strLoadedBundle also
    // serves as the flag that the bundle is usable.
    if (QFileInfo(bundle).isFile() && QResource::registerResource(bundle, kBundleRoot.toString()))
        m_strLoadedBundle = bundle;

    QList<quint32> numbers;
    for (const quint32 number : LanguageFileNumbers(g_fGetConfigPath() + u"/lang"_qs)) {
        QString root;
        if (IsChineseLanguageId(number))
            root = kOwnRoot.toString();
        else if (!m_strLoadedBundle.isEmpty())
            root = u':' + kBundleRoot.toString() + u"/pictures"_qs;
        else
            continue;
        auto entry = std::make_unique<CLanguageEntry>();
        // A file number holds two halves: 67588 is 0x10804, giving language id 0x0804 and high
        // part 1. The file path below uses the full number again.
        entry->m_wLangId = quint16(number & 0xFFFF);
        entry->m_wHigh = quint16(number >> 16);
        entry->m_strDisplayName = LanguageDisplayName(entry->m_wLangId);
        entry->m_strFilePath =
            QFileInfo(g_fGetConfigPath() + u"/lang/"_qs + QString::number(number) + u".lang"_qs)
                .absoluteFilePath();
        entry->m_strResourceRoot = root;
        m_entries.push_back(std::move(entry));
        // Kept parallel to m_entries, skipped languages being left out of both, so the index
        // chosen from numbers also fits the entries.
        numbers.append(number);
    }
    if (m_entries.empty())
        return false;

    const quint32 stored = platform::Settings().ReadDword(shell::kSettingsSubKey.toString(),
                                                          shell::kLanguageValue.toString(), 0);
    // A negative result becomes 0, the first entry, which exists because an empty list has
    // returned above.
    m_nSelected = std::max(ChooseUiLanguage(numbers, 0, stored), 0);
    return true;
}

const CLanguageEntry* CLanguageManager::GetEntry(int index) const {
    if (index < 0 || index >= GetCount())
        throw std::invalid_argument("language entry index out of range");
    return m_entries[size_t(index)].get();
}

void CLanguageManager::SaveSelected(int index) {
    // Throws before the selection or the store is touched.
    const CLanguageEntry* entry = GetEntry(index);
    m_nSelected = index;
    platform::Settings settings;
    settings.WriteDword(shell::kSettingsSubKey.toString(), shell::kLanguageValue.toString(),
                        entry->m_wLangId);
    settings.Sync();
}

// Needs ApplySelected to have set the root: ":/shell/pictures" and "3049.png" give
// ":/shell/pictures/3049.png".
QString CLanguageManager::ResourcePath(const QString& name) const {
    return m_strCurrentRoot + u'/' + name;
}

// Copies the strings, so the current language outlives the entries that a new Scan deletes.
void CLanguageManager::ApplySelected() {
    const CLanguageEntry* entry = GetEntry(m_nSelected);
    m_nCurrentLangId = entry->m_wLangId;
    m_strCurrentFile = entry->m_strFilePath;
    m_strCurrentRoot = entry->m_strResourceRoot;
    ApplyUiLanguage(entry->m_wLangId);
}

bool InitLanguageManager() {
    if (g_manager)
        return true;
    g_manager = new CLanguageManager;
    // The manager stays in place even when no language is found; later calls return true without
    // scanning again.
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
    // The count test keeps GetEntry from throwing on an empty list; the result is true either way.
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
