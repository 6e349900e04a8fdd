/*
 * Checks and rewrites the texts of SFC elements. CheckSFCString chooses by kind: LAD names go to
 * IsLADString, other texts must resolve to a step through Get_S_String, and steps and initial
 * steps must also lie in the range the hardware reports. GetReplaceString stands apart and does
 * find and replace.
 */
#include "compiler/sfcstring/sfcstringhelper.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/gvtlist.h"
#include "compiler/check/operandparser.h"

#include <algorithm>

namespace {

// Message codes of the SFC text checks (texts in the language tables).
const QString kNotAStep = QStringLiteral("E0131");
const QString kStepOutOfRange = QStringLiteral("E0132");
const QString kBadLadName = QStringLiteral("E0133");
const QString kLadNameIsSymbol = QStringLiteral("E0134");

bool IsWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

// Gives -1 for anything but a plain S element without index letters, so callers test for a
// negative number.
int CSFCStringHelper::GetSFCStepNumber(const QString& address) {
    const compiler::ParsedOperand operand = compiler::ParseOperand(address.trimmed());
    if (operand.form != compiler::OperandForm::Element || operand.letters != u"S" ||
        !operand.indexLetters.isEmpty())
        return -1;
    return operand.number;
}

void CSFCStringHelper::GetSFCRange(quint32& lowest, quint32& highest, IHardwareDobrin* hardware) {
    int first = 0, last = 0, base = 10;
    // Without hardware or a reported range both ends are 0. Negative limits are raised to 0 below,
    // since -1 would turn into 4294967295 as quint32.
    if (!hardware || !hardware->GetSoftElementRange(QStringLiteral("S"), 10, first, last, base))
        first = last = 0;
    lowest = quint32(std::max(first, 0));
    highest = quint32(std::max(last, 0));
}

bool CSFCStringHelper::CheckIDInRange(int number, int kind, IHardwareDobrin* hardware) {
    int first = 0, last = 0, base = 10;
    if (number < 0 || !hardware || !hardware->GetSoftElementRange(QStringLiteral("S"), 10, first, last, base))
        return false;
    // The two kinds split the hardware range at kLastInitialStep and never overlap; another kind
    // gets the whole range. If the split leaves first above last, every number is refused.
    if (kind == KIND_INITIAL_STEP)
        last = std::min(last, kLastInitialStep);
    else if (kind == KIND_STEP)
        first = std::max(first, kLastInitialStep + 1);
    return number >= first && number <= last;
}

bool CSFCStringHelper::Get_S_String(QString& address, const QString& text, const CGVTList* symbols) {
    const QString written = text.trimmed();
    int number = GetSFCStepNumber(written);
    QString symbolAddress;
    // Symbols are looked up only when the text is no step itself, so a symbol named like a step
    // cannot hide the element. On failure address keeps its old value.
    if (number < 0 && symbols && symbols->FindAddressByName(written, symbolAddress))
        number = GetSFCStepNumber(symbolAddress);
    if (number < 0)
        return false;
    address = QStringLiteral("S%1").arg(number);
    return true;
}

// An empty result means the name is accepted; otherwise it is a message code.
QString CSFCStringHelper::IsLADString(const QString& name, const CGVTList* symbols) {
    const QString written = name.trimmed();
    if (!g_fIsValidSBRName(written))
        return kBadLadName;
    QString address;
    if (symbols && symbols->FindAddressByName(written, address))
        return kLadNameIsSymbol;
    return {};
}

QString CSFCStringHelper::GetReplaceString(const QString& text, const QString& find, const QString& replace,
                                           int matchCase, int wholeWord) {
    // An empty find text would match without moving forward, and the loop below would not end.
    if (find.isEmpty())
        return text;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QString out;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(find, 0, cs); at >= 0; at = text.indexOf(find, at, cs)) {
        const qsizetype end = at + find.size();
        // The ends of the text count as word limits. Looking for the whole word S2 in "S20 S2",
        // the match at 0 is refused because of the following 0, the search goes on from 1, and the
        // match at 4 is taken.
        const bool bounded = !wholeWord || ((at == 0 || !IsWordCharacter(text[at - 1])) &&
                                            (end >= text.size() || !IsWordCharacter(text[end])));
        if (!bounded) {
            ++at;
            continue;
        }
        out += QStringView(text).mid(from, at - from);
        out += replace;
        // The search goes on behind the match in the source text, so a replacement that contains
        // the find text is not replaced again.
        from = at = end;
    }
    out += QStringView(text).mid(from);
    return out;
}

QString CSFCStringHelper::CheckSFCString(const QString& text, int kind, IHardwareDobrin* hardware,
                                         const CGVTList* symbols) {
    // The answer is the string "true" for an accepted text and a message code otherwise, so the
    // empty result of IsLADString is translated here.
    if (kind == KIND_LAD) {
        const QString refusal = IsLADString(text, symbols);
        return refusal.isEmpty() ? QStringLiteral("true") : refusal;
    }
    QString address;
    if (!Get_S_String(address, text, symbols))
        return kNotAStep;
    // Other kinds only need a step address; their number is not checked against the range.
    if ((kind == KIND_INITIAL_STEP || kind == KIND_STEP) &&
        !CheckIDInRange(GetSFCStepNumber(address), kind, hardware))
        return kStepOutOfRange;
    return QStringLiteral("true");
}
