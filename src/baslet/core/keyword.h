#pragma once
// Keyword store: the instruction keywords of the program's XML settings.

#include <QSet>
#include <QString>

class CKeyWord {
public:
    CKeyWord() = default;

    // Adds the keywords of an XML settings text: the text of every <Keyword> element, and the words
    // of every <Keywords> element's own text (separated by blanks, line breaks, "," or ";").
    // Returns false, keeping what was loaded before, when the XML is not well formed.
    bool LoadXMLSettingsFromBuffer(const QString& xml);
    // True when the upper-cased word is one of the loaded keywords.
    bool VeryfyKeyword(const QString& word) const;
    int GetCount() const { return int(m_words.size()); }

private:
    QSet<QString> m_words; // upper case
};
