#pragma once
// The user-interface language: which language file the language table is loaded from, and which resource
// root the language's pictures come from. Languages are the files "<id>.lang" of Config/lang; the Chinese
// ones use the program's own pictures, every other one those of the bundle "languages.rcc" beside the
// program, and is not offered without it. The choice is stored as "Language" (the id) under the settings'
// "Settings" and takes effect at the next start.

#include "baslet/core/languageids.h"

#include <QString>

#include <memory>
#include <vector>

// One installed language.
struct CLanguageEntry {
    quint16 m_wLangId = 0; // low 16 bits of the number in the file name
    quint16 m_wHigh = 0;   // its high 16 bits
    QString m_strDisplayName;
    QString m_strFilePath;
    QString m_strResourceRoot; // resource folder of the language's pictures (":/..." form)
};

class CLanguageManager {
public:
    CLanguageManager();
    ~CLanguageManager();
    CLanguageManager(const CLanguageManager&) = delete;
    CLanguageManager& operator=(const CLanguageManager&) = delete;

    // Lists the installed languages by file name and selects the stored choice, else the user's UI language
    // (in another country when that is not installed), else English, else the first; false when none is
    // installed.
    bool Scan();

    int GetSelected() const { return m_nSelected; }
    int GetCount() const { return int(m_entries.size()); }
    // Throws std::invalid_argument for an index out of range.
    const CLanguageEntry* GetEntry(int index) const;
    // Selects the entry and stores its id at once; the running IDE keeps its language until the next start.
    // Throws std::invalid_argument for an index out of range; a store that cannot be written is ignored.
    void SaveSelected(int index);

    int GetCurrentLangId() const { return m_nCurrentLangId; }
    QString GetLanguageFilePath() const { return m_strCurrentFile; }
    // The path of a picture of the current language ("3049.png").
    QString ResourcePath(const QString& name) const;

    bool IsLanguageChanged() const { return m_bLanguageChanged; }
    void SetLanguageChanged(bool changed) { m_bLanguageChanged = changed; }

    // Makes the selected entry the current language; see ApplySelectedLanguage.
    void ApplySelected();

private:
    void Clear();

    int m_nSelected = 0;
    int m_nCurrentLangId = 0;
    QString m_strCurrentFile;
    QString m_strCurrentRoot;
    std::vector<std::unique_ptr<CLanguageEntry>> m_entries;
    bool m_bLanguageChanged = false;
    QString m_strLoadedBundle; // the bundle registered by the last scan, unregistered once
};

// The process-wide manager: created by InitLanguageManager, null before and after DestroyLanguageManager.
bool InitLanguageManager();
CLanguageManager* GetLanguageManager();
void DestroyLanguageManager();
// Sets the current language, the default locale, the legacy code page and Qt's own translations from the
// selected entry.
bool ApplySelectedLanguage();
// Without a manager: nothing, false.
void SetLanguageChanged(bool changed);
bool IsLanguageChanged();
bool IsChineseLanguage();
int GetCurrentLangId();
QString GetLanguageFilePath();
