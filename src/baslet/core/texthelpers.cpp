/*
 * Trims, splits, searches, compares, escapes, wraps and checks text. The functions keep no state
 * between calls and hand results back by value or through a reference argument, and their
 * positions within a text count UTF-16 code units. The simple case-blind search forwards to the
 * general one, the digit conversion first asks whether the text is a mnemonic that holds digits,
 * and the check of program unit names ends with the element address test.
 */
#include "baslet/core/texthelpers.h"

#include "baslet/core/sharedtypes.h"
#include "baslet/elements/elemaddress.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <utility>

QString g_StrTrimBracket(const QString& text) {
    const qsizetype at = text.indexOf(u'(');
    // Cutting at the bracket comes first, so dots standing before it are then at the end:
    // "Open...(&O)" gives "Open".
    QString label = at < 0 ? text : text.left(at);
    if (label.endsWith(u"..."))
        label.chop(3);
    // "&&" stands for one "&"; a single one marks the mnemonic.
    QString plain;
    for (qsizetype i = 0; i < label.size(); ++i) {
        // Skips the "&" and copies the next character unexamined, so "A&&B" gives "A&B"; an "&" at
        // the very end has nothing to mark and is kept.
        if (label[i] == u'&' && i + 1 < label.size())
            ++i;
        plain += label[i];
    }
    return plain;
}

void g_SpliceText(QStringList& parts, const QString& text, const QString& separator) {
    parts.clear();
    if (text.isEmpty())
        return;
    if (separator.isEmpty()) {
        parts.append(text);
        return;
    }
    parts = text.split(separator, Qt::KeepEmptyParts);
    // Only one empty part is dropped: "a,b,," splits into "a", "b", "", "" and keeps the first
    // three.
    if (parts.last().isEmpty())
        parts.removeLast();
}

QString g_GetStrFromHeadText(const QString& list, int n) {
    const QStringList fields = list.split(u'|');
    return n >= 0 && n < fields.size() ? fields[n] : QString();
}

int g_GetIndexFromHeadText(const QString& list, const QString& name) {
    const QStringList fields = list.split(u'|');
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int g_StrFindNoCase(const QString& text, const QString& part) {
    return int(g_FindCaseBlind(text, part));
}

qsizetype g_FindCaseBlind(QStringView text, QStringView part, qsizetype from) {
    const qsizetype n = part.size();
    const bool ascii = std::all_of(part.begin(), part.end(), [](QChar c) { return c.unicode() < 128; });
    // Qt's own search takes the cases the loop below does not cover: an empty part, a negative
    // start, which counts from the end, and a part with non-ASCII characters.
    if (n == 0 || from < 0 || !ascii)
        return text.indexOf(part, from, Qt::CaseInsensitive);
    // Only ASCII letters and a few other characters (the Kelvin sign, the long s) fold to ASCII; no
    // surrogate does, so the search can compare folded code units one by one.
    auto fold = [](char16_t c) -> char16_t {
        if (c < 128)
            return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        // A character that does not fold to ASCII is returned as it is, which can equal no
        // character of the ASCII part.
        const char32_t folded = QChar::toCaseFolded(char32_t(c));
        return folded < 128 ? char16_t(folded) : c;
    };
    QVarLengthArray<char16_t, 64> folded(n);
    for (qsizetype k = 0; k < n; ++k)
        folded[k] = fold(part[k].unicode());
    // A match starts where the first character stands in one of its forms; each form is looked for with
    // the plain character search, which scans many characters at a time.
    const char16_t first = folded[0];
    QVarLengthArray<char16_t, 3> forms{first};
    if (first >= u'a' && first <= u'z')
        forms.append(char16_t(first - 32));
    if (first == u'k' || first == u's')
        forms.append(first == u'k' ? char16_t(0x212A) : char16_t(0x017F));
    // Holds for each form its nearest position not yet tried, or -1 when it does not occur again.
    QVarLengthArray<qsizetype, 3> next;
    for (char16_t form : forms)
        next.append(text.indexOf(QChar(form), from));
    const char16_t* data = text.utf16();
    // Last start at which the whole part still fits, which keeps data[i + k] inside the text; it
    // is negative when the part is longer than the text.
    const qsizetype last = text.size() - n;
    while (true) {
        qsizetype i = -1;
        for (qsizetype at : next) {
            if (at >= 0 && (i < 0 || at < i))
                i = at;
        }
        if (i < 0 || i > last)
            return -1;
        qsizetype k = 1;
        while (k < n && fold(data[i + k]) == folded[k])
            ++k;
        if (k == n)
            return i;
        // Only the form found at i moves on, since the others still point further ahead. For "kb"
        // in "kaKb", "k" at 0 fails and has no successor, then "K" at 2 matches.
        for (qsizetype f = 0; f < next.size(); ++f) {
            if (next[f] == i)
                next[f] = text.indexOf(QChar(forms[f]), i + 1);
        }
    }
}

int g_CompareString(const QString& text, const QString& pattern, int whole, int matchCase) {
    const QString t = matchCase ? text : text.toUpper();
    const QString p = matchCase ? pattern : pattern.toUpper();
    return (whole ? t == p : t.contains(p)) ? 1 : 0;
}

void g_SortStrArr(QStringList& array) {
    std::sort(array.begin(), array.end());
}

void g_fAddSpaceChar(QString& text, int count) {
    if (count > 0)
        text.append(QString(count, u' '));
}

bool g_fIsBlankString(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

bool IsSingleChar(const QString& text, QChar c) {
    return text.size() == 1 && text[0] == c;
}

bool g_fSafeBreakLine(QString& text, int length) {
    if (length < 0 || text.size() <= length)
        return false;
    // Steps back by one when the cut would split a pair: "ab", CR, LF cut at 3 leaves "ab". With
    // length 1 and a pair at the front the text becomes empty and the result is still true.
    qsizetype cut = length;
    if (cut > 0 && cut < text.size()) {
        const QChar before = text[cut - 1];
        const QChar after = text[cut];
        if ((before.isHighSurrogate() && after.isLowSurrogate()) || (before == u'\r' && after == u'\n'))
            --cut;
    }
    text.truncate(cut);
    return true;
}

int g_fStringList2Map(const QStringList& list, QHash<QString, int>& map) {
    map.clear();
    for (int i = 0; i < list.size(); ++i) {
        // Keeps the first position of a repeated string: "a", "b", "a" gives a = 0, b = 1 and the
        // result 2.
        if (!map.contains(list[i]))
            map.insert(list[i], i);
    }
    return int(map.size());
}

namespace {

// Control characters and their escaped forms, in the order the reverse replacement applies them.
constexpr std::array<std::pair<char16_t, char16_t>, 7> kEscapes = {{{u'\r', u'r'},
                                                                    {u'\n', u'n'},
                                                                    {u'\t', u't'},
                                                                    {u'\a', u'a'},
                                                                    {u'\b', u'b'},
                                                                    {u'\f', u'f'},
                                                                    {u'\v', u'v'}}};

} // namespace

QString g_StrEscapeChar(const QString& text, int direction) {
    QString result = text;
    if (direction == 1) {
        // Backslashes are doubled before the loop adds its own, which would otherwise be doubled
        // as well.
        result.replace(u"\\"_qs, u"\\\\"_qs);
        for (const auto& [control, letter] : kEscapes)
            result.replace(QChar(control), QString(u'\\') + QChar(letter));
    } else {
        result.replace(u"\\\\"_qs, u"\\"_qs);
        for (const auto& [control, letter] : kEscapes)
            result.replace(QString(u'\\') + QChar(letter), QString(QChar(control)));
    }
    return result;
}

namespace {

// Width in thirds of a column.
int CharThirds(char32_t c) {
    if (c == 0x131)
        return 1;
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
    return wide ? 6 : 3;
}

} // namespace

QString g_StrToMultirow(const QString& text, int width) {
    if (width <= 0)
        return text;
    const int budget = width * 3;
    QString result;
    int used = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is measured and copied as one character, so no line feed falls between
        // its halves.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype n = pair ? 2 : 1;
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (c == u'\n') {
            result.append(u'\n');
            used = 0;
            i += n;
            continue;
        }
        const int thirds = CharThirds(c);
        // A character wider than the whole line still goes in when the line is empty, so no blank
        // line is added before it. With width 3, "ab" uses 6 of 9 thirds and a full-width
        // character needing 6 starts a new line.
        if (used > 0 && used + thirds > budget) {
            result.append(u'\n');
            used = 0;
        }
        result.append(text.mid(i, n));
        used += thirds;
        i += n;
    }
    return result;
}

int g_CompareStruct(const QString& path, const QString& part) {
    qsizetype start = 0;
    // Compares the stretch from start up to end; an empty one never matches, as between "]" and a
    // following ".".
    auto check = [&](qsizetype end) {
        return end > start && QStringView(path).mid(start, end - start) == part;
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c == u'.' || c == u'[' || c == u']') {
            if (check(i))
                return int(start);
            // The separator opens the next part: "a.b[3]" is tried as "a", ".b", "[", "3", "]",
            // and looking for "3" returns 4.
            start = i;
            if (c != u'.') {
                // "[" and "]" are parts of their own
                if (check(i + 1))
                    return int(start);
                start = i + 1;
            }
        }
    }
    return check(path.size()) ? int(start) : -1;
}

bool g_IsNumIns(QStringView mnemonic) {
    return std::any_of(ZQM::kNumericMnemonics.begin(), ZQM::kNumericMnemonics.end(),
                       [&](QStringView m) { return m.compare(mnemonic, Qt::CaseInsensitive) == 0; });
}

QString g_fConvertString(const QString& text, int direction) {
    // These names own their digits; without this test "CRC16" would become "CRC<6" in direction 1.
    if (g_IsNumIns(text))
        return text;
    static constexpr std::array<std::pair<char16_t, char16_t>, 3> kPairs = {
        {{u'0', u'='}, {u'1', u'<'}, {u'2', u'>'}}};
    QString result = text;
    for (const auto& [digit, sign] : kPairs) {
        if (direction == 1)
            result.replace(QChar(digit), QChar(sign));
        else
            result.replace(QChar(sign), QChar(digit));
    }
    return result;
}

void g_fFormatRAMDBLine(QString& line) {
    if (line.startsWith(u"//"))
        return;
    qsizetype end = 0;
    while (end < line.size() && !line[end].isSpace())
        ++end;
    qsizetype rest = end;
    while (rest < line.size() && line[rest].isSpace())
        ++rest;
    // A line that starts with white space, or holds just one word, stays as it is.
    if (end == 0 || rest >= line.size())
        return;
    QString word = line.left(end);
    // The rest starts in column 9 for words of up to seven characters; a longer word is followed
    // by one blank.
    word = word.size() < 8 ? word.leftJustified(8, u' ') : word + u' ';
    line = word + line.mid(rest);
}

int g_fIsValidName(const QString& name) {
    static const QString kForbidden = u" \"*,./:<>?\\|"_qs;
    if (name.isEmpty())
        return 0;
    return std::any_of(name.begin(), name.end(), [](QChar c) { return kForbidden.contains(c); }) ? 0 : 1;
}

int g_fIsValidSBRName(const QString& name) {
    if (name.isEmpty() || name[0].isDigit())
        return 0;
    // Letters of any script, digits and "_"; every punctuation character, blank and symbol is refused.
    if (!std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; }))
        return 0;
    if (std::any_of(ZQM::kStReservedWords.begin(), ZQM::kStReservedWords.end(),
                    [&](QStringView word) { return word.compare(name, Qt::CaseInsensitive) == 0; }))
        return 0;
    // Whatever the model: a name that reads as an element in any model would change meaning with it.
    return g_IsElemAddressForm(name, 0) ? 0 : 1;
}

QString g_TimeStampName(const QDateTime& localTime) {
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    // Fixed widths from year down to second make the names sort by time for four-digit years.
    return QString::asprintf("%4d%02d%02d%02d%02d%02d", date.year(), date.month(), date.day(), time.hour(),
                             time.minute(), time.second());
}
