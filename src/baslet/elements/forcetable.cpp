/*
 * Keeps the table of forced elements and answers whether another element may be forced or overlaps
 * one that is. Two containers work together: m_forced holds an own copy of each entry under a key
 * made from type and name, and m_words maps the 16-bit words of word-type entries to that key.
 * Exact matches are looked up in the first, overlaps in the second, so adding, removing and
 * clearing have to keep both in step.
 */
#include "baslet/elements/forcetable.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// A plain element name with decimal numbers: letters, number and, for a bit of a word, the bit.
struct ElemName {
    QString letters;
    int number = -1;
    bool wordBit = false;

    bool Valid() const { return number >= 0; }
};

ElemName Split(const QString& name) {
    // "d100.5" gives D, 100 and the bit flag. A text of another form, such as "K4M0", keeps number
    // at -1 and is not Valid, as does a number too large for int.
    static const QRegularExpression form(QStringLiteral("^([A-Z]+)(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch m = form.match(name.trimmed().toUpper());
    ElemName result;
    if (m.hasMatch()) {
        result.letters = m.captured(1);
        bool ok = false;
        result.number = m.captured(2).toInt(&ok);
        if (!ok) {
            result.number = -1;
        }
        result.wordBit = m.hasCaptured(3);
    }
    return result;
}

bool NeverForced(int dataType) {
    return dataType == ZQM_DATA_POINTER || dataType == ZQM_DATA_ANY || dataType == ZQM_DATA_STRING ||
           dataType == ZQM_DATA_ARRAY || dataType == ZQM_DATA_STRUCT || dataType <= 0;
}

bool IsDoubleType(int dataType) {
    return dataType == ZQM_DATA_DWORD || dataType == ZQM_DATA_DINT || dataType == ZQM_DATA_REAL;
}

// The 16-bit words an element of that type occupies; none for bits. A 32-bit counter is one word.
QStringList WordsOf(const ElemName& elem, int dataType) {
    if (!elem.Valid()) {
        return {};
    }
    // Has to come before the BOOL test: a bit such as D100.5 occupies the word D100, a plain bit
    // such as M5 no word.
    if (elem.wordBit) {
        return {elem.letters + QString::number(elem.number)};
    }
    if (dataType == ZQM_DATA_BOOL) {
        return {};
    }
    QStringList words{elem.letters + QString::number(elem.number)};
    // A DINT at D100 takes D100 and D101; at C200 it takes C200 alone.
    if (IsDoubleType(dataType) && elem.letters != QLatin1String("C")) {
        words << elem.letters + QString::number(elem.number + 1);
    }
    return words;
}

QString KeyOf(const QString& name, int dataType) {
    return MakeSoftAddrKey(dataType, name.trimmed().toUpper());
}

} // namespace

void CForceTable::ClearAll() {
    m_forced.FreeAllElements();
    m_words.clear();
}

void CForceTable::InitForceTable(const CSoftAddrMap& map) {
    ClearAll();
    for (auto pos = map.GetStartPosition(); pos;) {
        QString key;
        tagSoftAddr* entry = nullptr;
        map.GetNextAssoc(pos, key, entry);
        if (entry != nullptr) {
            AddForceAddr(*entry);
        }
    }
}

void CForceTable::AddForceAddr(const tagSoftAddr& entry) {
    const QString key = KeyOf(entry.m_strName, entry.m_nDataType);
    auto* copy = new tagSoftAddr(entry);
    copy->m_strName = entry.m_strName.trimmed().toUpper();
    copy->m_nForceState = FORCE_FORCED;
    m_forced.SetAt(key, copy);
    const ElemName elem = Split(copy->m_strName);
    if (!elem.wordBit) {
        for (const QString& word : WordsOf(elem, entry.m_nDataType)) {
            m_words.insert(word, key);
        }
    }
}

void CForceTable::RemoveForceAddr(const tagSoftAddr& entry) {
    const QString key = KeyOf(entry.m_strName, entry.m_nDataType);
    if (!m_forced.RemoveKey(key)) {
        return;
    }
    // A double-word entry has two words under its key, so the whole map is searched by value.
    // erase gives the next position.
    for (auto it = m_words.begin(); it != m_words.end();) {
        it = it.value() == key ? m_words.erase(it) : std::next(it);
    }
}

int CForceTable::GetForcedBitCount() const {
    int bits = 0;
    for (auto pos = m_forced.GetStartPosition(); pos;) {
        QString key;
        tagSoftAddr* entry = nullptr;
        m_forced.GetNextAssoc(pos, key, entry);
        bits += entry != nullptr && entry->m_nDataType == ZQM_DATA_BOOL ? 1 : 0;
    }
    return bits;
}

int CForceTable::GetIncreaseCount(const QString& name, int dataType) const {
    // An element already forced takes no further place, so it adds nothing to the count.
    if (m_forced.Find(KeyOf(name, dataType)) != nullptr) {
        return 0;
    }
    const ElemName elem = Split(name);
    return IsDoubleType(dataType) && elem.letters != QLatin1String("C") ? 2 : 1;
}

bool CForceTable::CanForce(const QString& name, int dataType) const {
    // Comes first so that a forced element can get a new value although its own words are taken.
    if (m_forced.Find(KeyOf(name, dataType)) != nullptr) {
        return true;
    }
    const ElemName elem = Split(name);
    if (NeverForced(dataType) || !elem.Valid() || elem.wordBit) {
        return false;
    }
    for (const QString& word : WordsOf(elem, dataType)) {
        // With a DINT forced at D100, an INT at D101 and a DINT at D99 are both refused.
        if (m_words.contains(word)) {
            return false;
        }
    }
    return true;
}

bool CForceTable::CanUnforce(const QString& name, int dataType) const {
    return m_forced.Find(KeyOf(name, dataType)) != nullptr;
}

EnumForceQueryResult CForceTable::GetForcedResult(const QString& name, int dataType, QString& value) const {
    value.clear();
    if (const tagSoftAddr* forced = m_forced.Find(KeyOf(name, dataType))) {
        value = forced->m_strValue;
        return FORCE_FORCED;
    }
    const QStringList words = WordsOf(Split(name), dataType);
    // With just D101 forced as INT, a DINT query at D100 gives FORCE_SECOND_WORD; with both words
    // taken it's FORCE_AS_PART, and the value stays empty.
    if (words.size() == 2) {
        const bool first = m_words.contains(words[0]);
        const bool second = m_words.contains(words[1]);
        if (first != second) {
            return first ? FORCE_FIRST_WORD : FORCE_SECOND_WORD;
        }
        return first ? FORCE_AS_PART : FORCE_NONE;
    }
    // An INT at D101 inside a DINT forced at D100 is FORCE_AS_PART; a plain bit has no words and
    // gives FORCE_NONE.
    return words.size() == 1 && m_words.contains(words[0]) ? FORCE_AS_PART : FORCE_NONE;
}
