#include "ladrion/editors/illine.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "compiler/compilerinterfaces.h"
#include "platform/formatter.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace {

// The forms are matched by hand: the editor styles every word of a unit when it opens, and a pattern
// match per word cost more than the text component's own work on the text.

bool IsAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Index of the first character at or after i that is not an ASCII digit (or a point where allowed).
qsizetype DigitsEnd(QStringView word, qsizetype i, bool points = false) {
    while (i < word.size() && (IsAsciiDigit(word[i]) || (points && word[i] == u'.')))
        ++i;
    return i;
}

// An address letter as a case-blind match sees it: an ASCII letter in upper case, also for the two
// characters that Unicode folds onto K and S (Kelvin sign, long s); 0 for any other character.
char AddressLetter(QStringView word, qsizetype i) {
    if (i >= word.size())
        return 0;
    const char16_t c = word[i].unicode();
    if (c == 0x212A)
        return 'K';
    if (c == 0x017F)
        return 'S';
    if (c >= u'a' && c <= u'z')
        return char(c - 32);
    return c >= u'A' && c <= u'Z' ? char(c) : 0;
}

// A set of capital letters as bits, A the lowest.
constexpr std::uint32_t Letters(std::string_view letters) {
    std::uint32_t set = 0;
    for (char c : letters)
        set |= 1u << (c - 'A');
    return set;
}

// End of an area name at i (one of the two-letter pairs, else one of the single letters) and the run of
// digits after it; -1 when there is none. A pair and a single letter never both lead to digits.
qsizetype AreaEnd(QStringView word, qsizetype i, std::initializer_list<const char*> pairs,
                  std::uint32_t singles, bool points = false) {
    const char first = AddressLetter(word, i);
    if (first == 0)
        return -1;
    qsizetype body = -1;
    for (const char* pair : pairs) {
        if (first == pair[0] && AddressLetter(word, i + 1) == pair[1])
            body = i + 2;
    }
    if (body < 0 && (singles >> (first - 'A') & 1))
        body = i + 1;
    if (body < 0)
        return -1;
    const qsizetype end = DigitsEnd(word, body, points);
    return end > body ? end : -1;
}

// End of a composite address at i (K, digits, an area and its digits), -1 when there is none.
qsizetype CompositeEnd(QStringView word, qsizetype i, std::initializer_list<const char*> pairs,
                       std::uint32_t singles) {
    if (AddressLetter(word, i) != 'K')
        return -1;
    const qsizetype digits = DigitsEnd(word, i + 1);
    return digits > i + 1 ? AreaEnd(word, digits, pairs, singles) : -1;
}

// True when an index register letter and its digits run from base to the end of the word.
bool IndexedBy(QStringView word, qsizetype base, char index) {
    return base >= 0 && AddressLetter(word, base) == index && word.size() > base + 1 &&
           DigitsEnd(word, base + 1) == word.size();
}

// True when the whole text after from is digits of the given kind, at least one.
bool RadixDigits(QStringView word, qsizetype from, int radix) {
    if (word.size() <= from)
        return false;
    for (qsizetype i = from; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        const bool digit = c >= u'0' && c < u'0' + std::min(radix, 10);
        const bool letter = radix == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
        if (!digit && !letter)
            return false;
    }
    return true;
}

// [+-]?[0-9]*\.?[0-9]* (a lone sign or point included), or a real with a point, digits and an exponent:
// ([+-][0-9]*|[0-9]+)\.[0-9]+[Ee][+0-9-][0-9]*.
bool IsDecimalOrReal(QStringView word) {
    const qsizetype n = word.size();
    const qsizetype signEnd = n > 0 && (word[0] == u'+' || word[0] == u'-') ? 1 : 0;
    const qsizetype intEnd = DigitsEnd(word, signEnd);
    if (intEnd == n)
        return true;
    if (word[intEnd] != u'.')
        return false;
    const qsizetype fracEnd = DigitsEnd(word, intEnd + 1);
    if (fracEnd == n)
        return true;
    const bool mantissa = (signEnd == 1 || intEnd > 0) && fracEnd > intEnd + 1;
    if (!mantissa || (word[fracEnd] != u'E' && word[fracEnd] != u'e') || fracEnd + 1 >= n)
        return false;
    const QChar sign = word[fracEnd + 1];
    return (IsAsciiDigit(sign) || sign == u'+' || sign == u'-') && DigitsEnd(word, fracEnd + 2) == n;
}

} // namespace

bool IsILSeparator(QChar c) {
    return c == u'\t' || c == u'\n' || c == u' ' || c == u',';
}

int ILWordKindAt(const QString& firstWord, int index) {
    if (index != 1 || (firstWord.size() != 4 && firstWord.size() != 3))
        return IL_WORD_PLAIN;
    if (firstWord.compare(u"CALL", Qt::CaseInsensitive) == 0)
        return IL_WORD_CALL_TARGET;
    if (firstWord.compare(u"ASC", Qt::CaseInsensitive) == 0)
        return IL_WORD_ASC_TEXT;
    return IL_WORD_PLAIN;
}

int ILConstantStyle(const QString& word) {
    // Every constant starts with a digit, a sign or a point: other words are told apart at once.
    if (word.isEmpty() || !(word[0].isDigit() || word[0] == u'+' || word[0] == u'-' || word[0] == u'.'))
        return -1;
    if (word.startsWith(u"16#") && RadixDigits(word, 3, 16))
        return IL_STYLE_HEX;
    if (word.startsWith(u"8#") && RadixDigits(word, 2, 8))
        return IL_STYLE_OCTAL;
    if (word.startsWith(u"2#") && RadixDigits(word, 2, 2))
        return IL_STYLE_BINARY;
    // A lone sign or a lone point counts, as the editor always coloured them.
    return IsDecimalOrReal(word) ? IL_STYLE_DECIMAL : -1;
}

bool IsILElementAddress(const QString& text) {
    // Plain (D100, D100.5), composite (K4M0), indexed by Z (D100Z2, K4M0Z1) and by D (D100D2, K4M0D1).
    static constexpr std::uint32_t kPlain = Letters("CDFHMRSTVWXYZ");
    static constexpr std::uint32_t kZBase = Letters("CDFHMRSTVWXY");
    static constexpr std::uint32_t kDBase = Letters("DMRWXY");
    static constexpr std::uint32_t kComposite = Letters("MSXY");
    static constexpr std::uint32_t kDComposite = Letters("MXY");
    const QStringView word(text);
    const qsizetype n = word.size();
    if (AreaEnd(word, 0, {"LM", "SM", "SD"}, kPlain, true) == n ||
        CompositeEnd(word, 0, {"LM", "SM"}, kComposite) == n)
        return true;
    qsizetype base = AreaEnd(word, 0, {"LM", "SM"}, kZBase);
    if (base < 0)
        base = CompositeEnd(word, 0, {"LM", "SM"}, kComposite);
    if (IndexedBy(word, base, 'Z'))
        return true;
    base = AreaEnd(word, 0, {}, kDBase);
    if (base < 0)
        base = CompositeEnd(word, 0, {}, kDComposite);
    return IndexedBy(word, base, 'D');
}

int ILWordStyle(const QString& word, int kind, const ILWordContext& context) {
    if (kind == IL_WORD_CALL_TARGET) {
        const QString unit = word.section(u':', 0, 0);
        return context.isUnit && context.isUnit(unit) ? IL_STYLE_UNIT : IL_STYLE_ERROR;
    }
    if (kind == IL_WORD_ASC_TEXT)
        return word.size() <= 8 ? IL_STYLE_DECIMAL : IL_STYLE_ERROR;
    if (const int constant = ILConstantStyle(word); constant >= 0)
        return constant;
    if (context.isInstruction && context.isInstruction(word))
        return IL_STYLE_INSTRUCTION;
    if (IsILElementAddress(word))
        return IL_STYLE_ADDRESS;
    if (word.startsWith(u'#'))
        return context.isLocal && context.isLocal(word.mid(1)) ? IL_STYLE_LOCAL : IL_STYLE_ERROR;
    return context.isGlobal && context.isGlobal(word) ? IL_STYLE_GLOBAL : IL_STYLE_ERROR;
}

QList<int> StyleTextLine(const QString& text, int state, bool quotes, const WordStyler& wordStyle) {
    QList<int> styles(text.size(), IL_STYLE_DEFAULT);
    int* out = styles.data();
    const QChar* chars = text.constData();
    const qsizetype size = text.size();
    if (state == LINE_STATE_INVALID) {
        const qsizetype comment = text.indexOf(u"//");
        for (qsizetype i = 0; i < size; ++i)
            out[i] = comment >= 0 && i >= comment ? IL_STYLE_COMMENT : IL_STYLE_ERROR;
        return styles;
    }
    int index = 0;
    qsizetype start = -1; // of the word being read
    auto finish = [&](qsizetype end) {
        if (start < 0)
            return;
        // The word is lent without a copy: it lives no longer than the text.
        std::fill(out + start, out + end,
                  wordStyle(QString::fromRawData(chars + start, end - start), index++));
        start = -1;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = chars[i];
        if (quotes && c == u'"') {
            finish(i);
            const qsizetype close = text.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? size : close + 1;
            std::fill(out + i, out + end, IL_STYLE_DECIMAL);
            ++index;
            i = end - 1;
            continue;
        }
        if (c == u'/' && i + 1 < size && chars[i + 1] == u'/') {
            finish(i);
            std::fill(out + i, out + size, IL_STYLE_COMMENT);
            return styles;
        }
        if (IsILSeparator(c)) {
            finish(i);
            continue;
        }
        if (start < 0)
            start = i;
    }
    finish(size);
    return styles;
}

QList<int> StyleILLine(const QString& text, int state, const ILWordContext& context) {
    QString first;
    return StyleTextLine(text, state, true, [&](const QString& word, int index) {
        if (index == 0)
            first = word;
        return ILWordStyle(word, ILWordKindAt(first, index), context);
    });
}

bool ValidateILLine(const QString& text, ICompileExecuter* verifier, QString& message,
                    tagCheckResult& result) {
    message.clear();
    result = tagCheckResult();
    if (text.isEmpty() || !verifier)
        return true;
    if (verifier->Check(text, &result, 0, 0, 0))
        return true;
    for (qsizetype i = 0; i < result.lstMsgCodes.size(); ++i) {
        tagErrorMessage record;
        record.strCode = result.lstMsgCodes[i];
        const int arg = result.lstMsgArgs.value(i, 0);
        const int arg2 = result.lstMsgArgs2.value(i, -1);
        QString line = record.strCode;
        if (CErrorCenter::GetMessageText(&record))
            line = arg2 == -1 ? platform::FormatText(record.strMessage, arg)
                              : platform::FormatText(record.strMessage, arg, arg2);
        message += line + u'\n';
    }
    return false;
}

QString FormatILLine(const QString& text, const tagCheckResult& result) {
    if (result.strInstruction.isEmpty()) {
        qsizetype i = 0;
        while (i < text.size() && CILData::IsWhitespaceChar(text[i], 0))
            ++i;
        return text.mid(i);
    }
    return CILData::FormatILLine(text);
}

int CollectILElements(const tagCheckResult& result, QMap<QString, int>* elements) {
    const bool call = result.strInstruction.compare(u"CALL", Qt::CaseInsensitive) == 0;
    int count = 0;
    for (qsizetype i = 0; i < result.lstOperands.size(); ++i) {
        if (result.lstSkipFlags.value(i, 0) == 1 || (call && i == 0))
            continue;
        const QString& operand = result.lstOperands[i];
        if (operand.startsWith(u'#'))
            continue;
        ++count;
        if (elements)
            elements->insert(operand, result.lstDataTypes.value(i, 0));
    }
    return count;
}

QString FirstILWord(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    while (i < text.size() && !IsILSeparator(text[i]) && !text.mid(i).startsWith(u"//"))
        ++i;
    return text.mid(start, i - start);
}
