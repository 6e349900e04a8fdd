/*
 * Turns the text of one operand into a ParsedOperand by form alone, with no look at model ranges
 * or symbols. ParseOperand picks a branch by the first character and falls from constants through
 * elements to plain names, so the order of its tests decides what an ambiguous text means. Every
 * number goes through ReadDigits, which stops at the first foreign character or reports overflow,
 * and the callers compare its count with the length they expected. ElementForm answers Name when
 * no element letters fit, which tells ParseOperand to go on trying. Nothing is kept between calls.
 */
#include "compiler/check/operandparser.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace compiler {

namespace {

// Longest first, so that "SM" is not read as "S".
constexpr std::array<const char16_t*, 15> kElementLetters = {
    u"SM", u"SD", u"LM", u"X", u"Y", u"M", u"S", u"T", u"C", u"D", u"V", u"Z", u"R", u"W", u"P"};
// Only bit elements can be grouped, so K4D0 finds no letters here and ends as Malformed.
constexpr std::array<const char16_t*, 6> kBitGroupLetters = {u"SM", u"LM", u"X", u"Y", u"M", u"S"};

bool IsIdentifierStart(QChar c) {
    return c.isLetter() || c == u'_';
}

// Digits of a base from the start of text; the count read, 0 when none. Overflow past 32 bits fails.
int ReadDigits(QStringView text, int base, qint64& value) {
    value = 0;
    int count = 0;
    for (QChar c : text) {
        // 99 stands for "not a digit" because it is above every base in use; letters count as 10
        // to 15 in either case, and the base test below turns them away for smaller bases.
        const int digit = c.isDigit()                                    ? c.digitValue()
                          : (c.toUpper() >= u'A' && c.toUpper() <= u'F') ? c.toUpper().unicode() - u'A' + 10
                                                                         : 99;
        if (digit >= base)
            break;
        value = value * base + digit;
        // Tested after each digit, so the 64-bit value itself cannot overflow. 4294967295 still
        // passes, 4294967296 gives -1, which no caller can take for a length.
        if (value > 0xFFFFFFFFLL)
            return -1;
        ++count;
    }
    return count;
}

// The whole text as digits of a base; false when a character is not one.
bool WholeNumber(QStringView text, int base, qint64& value) {
    return !text.isEmpty() && ReadDigits(text, base, value) == text.size();
}

// The remaining fields keep their defaults, so only the form of such a result has meaning.
ParsedOperand Bad(OperandForm form) {
    ParsedOperand out;
    out.form = form;
    return out;
}

// Digits too many for 32 bits: a well-formed integer that no operand can hold.
ParsedOperand Overflowing(bool hexForm) {
    ParsedOperand out;
    out.form = OperandForm::Integer;
    // 2^40 lies above the largest value ReadDigits lets through, so it cannot be confused with a
    // number that was really written.
    out.integer = qint64(1) << 40;
    out.bHexForm = hexForm;
    return out;
}

// Tests each character on its own, so length does not matter. After WholeNumber has failed, true
// here means the digits were fine and the value was too large.
bool AllDigits(QStringView text, int base) {
    qint64 ignored = 0;
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [base, &ignored](QChar c) {
        return ReadDigits(QStringView(&c, 1), base, ignored) == 1;
    });
}

// Decimal integer or real, with an optional sign.
ParsedOperand Decimal(QStringView text) {
    ParsedOperand out;
    QStringView digits = text;
    if (digits.startsWith(u'-') || digits.startsWith(u'+'))
        digits = digits.mid(1);
    qint64 value = 0;
    // The sign is applied after the 32-bit limit, so -4294967295 is still an Integer here;
    // narrower ranges are left to the caller.
    if (WholeNumber(digits, 10, value)) {
        out.form = OperandForm::Integer;
        out.integer = text.startsWith(u'-') ? -value : value;
        return out;
    }
    if (AllDigits(digits, 10))
        return Overflowing(false);
    bool ok = false;
    const double real = text.toDouble(&ok);
    if (!ok || !std::isfinite(real) || digits.isEmpty() || !digits.front().isDigit())
        return Bad(OperandForm::BadConstant);
    out.form = OperandForm::Real;
    out.real = real;
    return out;
}

// base#digits
ParsedOperand Based(QStringView text, qsizetype hash) {
    qint64 base = 0;
    // A sign makes the base unreadable, so -16#1F is a BadConstant. 16#1F gives 31 with bHexForm
    // set, while 10#31 gives 31 as an ordinary decimal.
    if (!WholeNumber(text.left(hash), 10, base) || (base != 2 && base != 8 && base != 10 && base != 16))
        return Bad(OperandForm::BadConstant);
    ParsedOperand out;
    if (!WholeNumber(text.mid(hash + 1), int(base), out.integer))
        return AllDigits(text.mid(hash + 1), int(base)) ? Overflowing(base != 10)
                                                        : Bad(OperandForm::BadConstant);
    out.form = OperandForm::Integer;
    out.bHexForm = base != 10;
    return out;
}

// Letters from the list that the text starts with, longest first; empty when none.
template <std::size_t N>
QString LeadingLetters(QStringView text, const std::array<const char16_t*, N>& list) {
    for (const char16_t* letters : list) {
        const QStringView l(letters);
        // A digit must follow the letters directly. That leaves Motor_On to be read as a name
        // although it starts with M.
        if (text.size() > l.size() && text.startsWith(l, Qt::CaseInsensitive) && text[l.size()].isDigit())
            return l.toString();
    }
    return {};
}

// Number of an element from the text start: octal for X and Y; the count of characters read, 0 on failure.
int ElementNumber(QStringView text, const QString& letters, int& number) {
    qint64 value = 0;
    int count = ReadDigits(text, 10, value);
    if (count <= 0)
        return 0;
    // The decimal pass has already found where the number ends, so X18 fails as a whole instead of
    // being read as X1 with a stray 8. X17 gives 15.
    if (IsOctalElement(letters)) {
        if (ReadDigits(text.left(count), 8, value) != count)
            return 0;
    }
    if (value > 0x7FFFFFFF)
        return 0;
    number = int(value);
    return count;
}

// The part after an element number: nothing, an index (Z n or D n) or a word bit (. bit).
bool Suffix(QStringView rest, ParsedOperand& out) {
    if (rest.isEmpty())
        return true;
    if (rest.front() == u'.') {
        qint64 bit = 0;
        // A single character is a hex digit, so D100.F is bit 15; longer text is decimal, so
        // D100.12 is bit 12 and D100.16 fails.
        if (rest.size() == 2 && ReadDigits(rest.mid(1), 16, bit) == 1)
            out.bit = int(bit);
        else if (WholeNumber(rest.mid(1), 10, bit) && bit < 16)
            out.bit = int(bit);
        else
            return false;
        out.form = OperandForm::WordBit;
        return true;
    }
    const QChar index = rest.front().toUpper();
    qint64 number = 0;
    if ((index != u'Z' && index != u'D') || !WholeNumber(rest.mid(1), 10, number))
        return false;
    out.indexLetters = QString(index);
    out.indexNumber = int(number);
    return true;
}

ParsedOperand ElementForm(QStringView text) {
    ParsedOperand out;
    // Kn bit group: K, digits, bit letters, number.
    if (text.size() > 2 && text.front().toUpper() == u'K' && text[1].isDigit()) {
        qsizetype i = 1;
        while (i < text.size() && text[i].isDigit())
            ++i;
        // Without a letter after the digits, as in K100, this is no bit group; the text drops
        // through and comes back as Name, and ParseOperand then reads it as a decimal.
        if (i < text.size() && text[i].isLetter()) {
            out.letters = LeadingLetters(text.mid(i), kBitGroupLetters);
            qint64 kn = 0;
            if (out.letters.isEmpty() || !WholeNumber(text.mid(1, i - 1), 10, kn))
                return Bad(OperandForm::Malformed);
            out.kn = int(kn);
            const qsizetype at = i + out.letters.size();
            const int count = ElementNumber(text.mid(at), out.letters, out.number);
            // Set before Suffix runs, because Suffix overwrites the form with WordBit when it
            // finds a bit. K4M0Z1 passes, while K4M0.5 and K4M0D10 are refused.
            out.form = OperandForm::BitGroup;
            if (count == 0 || !Suffix(text.mid(at + count), out) || out.bit >= 0 || out.indexLetters == u"D")
                return Bad(OperandForm::Malformed);
            return out;
        }
    }
    out.letters = LeadingLetters(text, kElementLetters);
    if (out.letters.isEmpty())
        return Bad(OperandForm::Name);
    // Once letters and a digit have matched, a failure is Malformed and not Name, so D100abc never
    // becomes a symbol.
    const int count = ElementNumber(text.mid(out.letters.size()), out.letters, out.number);
    if (count == 0)
        return Bad(OperandForm::Malformed);
    out.form = out.letters == u"P" ? OperandForm::Label : OperandForm::Element;
    const QStringView rest = text.mid(out.letters.size() + count);
    if (!Suffix(rest, out) || (out.form == OperandForm::Label && !rest.isEmpty()))
        return Bad(OperandForm::Malformed);
    return out;
}

// Dots and brackets are let through for member and array access; whether they are balanced or well
// placed is not tested.
bool IsIdentifier(QStringView text) {
    if (text.isEmpty() || !IsIdentifierStart(text.front()))
        return false;
    for (QChar c : text)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'.' && c != u'[' && c != u']')
            return false;
    return true;
}

} // namespace

bool IsOctalElement(const QString& letters) {
    return letters == u"X" || letters == u"Y";
}

// The reverse of ElementNumber: X with 15 gives "X17" again, D with 15 gives "D15". Letters are
// expected in upper case, since IsOctalElement compares exactly.
QString ElementAddress(const QString& letters, int number) {
    return letters + QString::number(number, IsOctalElement(letters) ? 8 : 10);
}

ParsedOperand ParseOperand(const QString& written) {
    const QStringView text(written);
    if (text.isEmpty())
        return Bad(OperandForm::Malformed);
    const QChar first = text.front();
    if (first == u'"') {
        // The length test stops a lone quote from serving as its own closing quote; "" gives an
        // empty string.
        if (text.size() < 2 || text.back() != u'"')
            return Bad(OperandForm::Malformed);
        ParsedOperand out;
        out.form = OperandForm::String;
        out.name = text.mid(1, text.size() - 2).toString();
        return out;
    }
    if (first == u'#') {
        if (!IsIdentifier(text.mid(1)))
            return Bad(OperandForm::Malformed);
        ParsedOperand out;
        out.form = OperandForm::Local;
        out.name = text.mid(1).toString();
        return out;
    }
    if (first.isDigit() || first == u'-' || first == u'+' || first == u'.') {
        const qsizetype hash = text.indexOf(u'#');
        return hash > 0 ? Based(text, hash) : Decimal(text);
    }
    const QChar upper = first.toUpper();
    if (upper == u'K' && text.size() > 1 && (text[1].isDigit() || text[1] == u'-' || text[1] == u'+')) {
        const ParsedOperand group = ElementForm(text);
        if (group.form != OperandForm::Name) // a bit group, well formed or not
            return group;
        const ParsedOperand value = Decimal(text.mid(1));
        // K takes whole numbers only, so K1.5, which Decimal reads as a real, becomes a
        // BadConstant.
        return value.form == OperandForm::Integer ? value : Bad(OperandForm::BadConstant);
    }
    if (upper == u'H' && text.size() > 1) {
        ParsedOperand out;
        // Tried before names, so H followed by nothing but hex digits is always a constant: HA is
        // 10.
        if (WholeNumber(text.mid(1), 16, out.integer)) {
            out.form = OperandForm::Integer;
            out.bHexForm = true;
            return out;
        }
        if (AllDigits(text.mid(1), 16))
            return Overflowing(true);
        // H1G is a mistyped constant because a digit follows the H; Home goes on to be read as a
        // name.
        if (text[1].isDigit())
            return Bad(OperandForm::BadConstant);
    }
    const ParsedOperand element = ElementForm(text);
    if (element.form != OperandForm::Name)
        return element;
    // Name from ElementForm only means that no element letters matched, so the characters still
    // have to be checked here.
    if (!IsIdentifier(text))
        return Bad(OperandForm::Malformed);
    ParsedOperand out;
    out.form = OperandForm::Name;
    out.name = written;
    return out;
}

} // namespace compiler
