/*
 * Turns the entries of a link table into grid texts and turns edited texts back into entries.
 * TextsOf produces a row's texts. ApplyCell is the way back for one cell, handing numbers and
 * elements to the Check functions, which either deliver a value or return a CellError with a
 * formatted message. Rebuild runs ApplyCell over whole rows to refill a table. The radix flag must
 * match the texts being read, because remote addresses are written and parsed by it.
 * ReadModelLimits supplies the ranges that the element checks compare against.
 */
#include "ladrion/ports/modlinktable.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/modelrecords.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/elements/symbolnameparser.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <algorithm>
#include <cmath>

namespace modlink {

namespace {

// Bit 15 of wLocalElem tells R from D, so both kinds share one 16-bit word and the number has the
// lower 15 bits: R5 is stored as 0x8005, D5 as 0x0005.
constexpr quint16 kRBit = 0x8000;
constexpr int kLastAddress = 65535;
constexpr int kLastStation = 255;

struct FunctionKey {
    int code;
    const char* key;
};
// Each code in kFunctions needs a row here; without one FunctionText returns an empty string for
// it.
constexpr FunctionKey kFunctionKeys[] = {{1, "210886"},  {2, "210887"}, {3, "210888"}, {4, "210895"},
                                         {5, "210889"},  {6, "210890"}, {8, "210891"}, {15, "210892"},
                                         {16, "210893"}, {65, "210894"}};

QString Text(const char* key) {
    return platform::LookupText(QString::fromLatin1(key));
}

template <typename... Args> CellError Refusal(const char* key, const Args&... args) {
    return CellError{QString::fromLatin1(key), platform::FormatText(Text(key), args...)};
}

// A plain element address: its letters and number; false for any other text.
bool ParseElement(const QString& text, QString& letters, int& number) {
    // On false the outputs keep what the caller put in them, so they may be read only after a true
    // result.
    const CSymbolNameParser parser(text);
    if (parser.GetSymType() != SYM_ELEM)
        return false;
    letters = parser.GetRegName();
    number = parser.GetRegOffset();
    return true;
}

// A range left at its defaults, 0 to -1, admits no number.
bool InRange(int number, int first, int last) {
    return number >= 0 && number >= first && number <= last;
}

} // namespace

// Without hardware it returns before touching the outputs. Only the R query's result is kept, as
// hasR, which decides whether CheckLocal accepts R at all; base is an output the call requires and
// nothing here reads.
bool ReadModelLimits(IHardwareDobrin* hardware, ElementRanges& ranges, int& entryLimit) {
    if (!hardware)
        return false;
    int base = 10;
    hardware->GetSoftElementRange(u"D"_qs, 10, ranges.dFirst, ranges.dLast, base);
    hardware->GetSoftElementRange(u"M"_qs, 10, ranges.mFirst, ranges.mLast, base);
    ranges.hasR = hardware->GetSoftElementRange(u"R"_qs, 10, ranges.rFirst, ranges.rLast, base) != 0;
    tagProgLimit limit;
    hardware->GetProgLimit(limit);
    entryLimit = int(limit.MaxPID);
    return true;
}

int CountLimit(int function) {
    switch (function) {
    case 1:
    case 15:
        return 1920;
    // A reply carries at most 125 registers: function 4 keeps the limit of function 3.
    case 3:
    case 4:
    case 16:
        return 120;
    default:
        return 255;
    }
}

QString FunctionText(int function) {
    for (const FunctionKey& entry : kFunctionKeys)
        if (entry.code == function)
            return Text(entry.key);
    return {};
}

QString KindText(bool trigger) {
    return Text(trigger ? "210897" : "210896");
}

QString Titles(bool decimal) {
    return Text(decimal ? "210879" : "210878");
}

QString KindList() {
    return KindText(false) + u'|' + KindText(true);
}

QString FunctionList() {
    QStringList texts;
    for (const int code : kListedFunctions)
        texts << FunctionText(code);
    return texts.join(u'|');
}

// The texts are cached at the same index as their code in kFunctions; FunctionOf and TextsOf both
// rely on that pairing.
CModLinkRules::CModLinkRules(const ElementRanges& ranges, bool decimal)
    : m_ranges(ranges), m_bDecimal(decimal), m_kindNone(KindText(false)), m_kindTrigger(KindText(true)) {
    for (size_t i = 0; i < kFunctions.size(); ++i)
        m_functionTexts[i] = FunctionText(kFunctions[i]);
}

// The match is exact, with no trimming or case folding, and -1 means no function has this text.
int CModLinkRules::FunctionOf(const QString& text) const {
    for (size_t i = 0; i < kFunctions.size(); ++i)
        if (text == m_functionTexts[i])
            return kFunctions[i];
    return -1;
}

RowTexts CModLinkRules::TextsOf(const CMODLINKItem& entry, int row) const {
    RowTexts texts;
    // Grid row 1 shows 0, the same count from zero that Rebuild puts into wReserved.
    texts[ColRow] = QString::number(row - 1);
    texts[ColStation] = QString::number(entry.byStation);
    texts[ColKind] = entry.byTrigger ? m_kindTrigger : m_kindNone;
    const auto function = std::find(kFunctions.begin(), kFunctions.end(), entry.byFunction);
    // A stored code outside kFunctions leaves the function cell empty instead of failing.
    if (function != kFunctions.end())
        texts[ColFunction] = m_functionTexts[size_t(function - kFunctions.begin())];
    texts[ColTrigger] = entry.byTrigger ? u"M%1"_qs.arg(entry.wTriggerM) : QString();
    // Address 255 shows as 255 in decimal and as 16#00FF in hexadecimal; the three-character
    // prefix is what ApplyCell skips when it reads the cell back.
    texts[ColRemote] = m_bDecimal
                           ? QString::number(entry.wRemoteAddr)
                           : u"16#"_qs + u"%1"_qs.arg(int(entry.wRemoteAddr), 4, 16, QChar(u'0')).toUpper();
    texts[ColCount] = QString::number(entry.wCount);
    texts[ColLocal] =
        entry.wLocalElem & kRBit ? u"R%1"_qs.arg(entry.wLocalElem & ~kRBit) : u"D%1"_qs.arg(entry.wLocalElem);
    texts[ColComment] = entry.strComment;
    return texts;
}

// An unset fix.trigger means the cell stays as it is, while a set but empty one clears it.
// Changing the kind adapts the trigger silently: M0 is filled in when one is needed, and a
// leftover is removed.
TriggerFix CModLinkRules::KeepKindAndTrigger(int editedCol, const QString& kind, const QString& trigger,
                                             const CMODLINKItem& entry) const {
    const bool none = kind == m_kindNone;
    TriggerFix fix;
    if (editedCol == ColKind) {
        if (none && !trigger.isEmpty())
            fix.trigger = QString();
        else if (!none && trigger.isEmpty())
            fix.trigger = u"M0"_qs;
    } else if (editedCol == ColTrigger) {
        // Here the person typed an element that the kind does not use, so the text is dropped with
        // a warning.
        if (none && !trigger.isEmpty()) {
            fix.trigger = QString();
            fix.warn = true;
        } else if (!none && trigger.isEmpty()) {
            // An emptied trigger cell gets back the number still stored in the entry, not M0.
            fix.trigger = u"M%1"_qs.arg(entry.wTriggerM);
        }
    }
    return fix;
}

std::optional<CellError> CModLinkRules::CheckNumber(const QString& text, int first, int last,
                                                    int& value) const {
    double number = 0;
    if (IsNumberString(text, number)) {
        // The fraction is cut before the range test, so a parsed 255.9 counts as 255 and passes a
        // limit of 255. value is written only on success.
        const double whole = std::trunc(number);
        if (whole >= first && whole <= last) {
            value = int(whole);
            return std::nullopt;
        }
    }
    return Refusal("210315", first, last);
}

std::optional<CellError> CModLinkRules::CheckTrigger(const QString& text, int& number) const {
    QString letters;
    if (!ParseElement(text, letters, number) || letters != u"M")
        return Refusal("210880", text, u"M"_qs);
    if (!InRange(number, m_ranges.mFirst, m_ranges.mLast))
        return Refusal("210375", text, u"M"_qs, m_ranges.mFirst, m_ranges.mLast);
    return std::nullopt;
}

// elem is written only when the text passes, so ApplyCell can hand in the entry's own field and a
// refused cell leaves it unchanged.
std::optional<CellError> CModLinkRules::CheckLocal(const QString& text, quint16& elem) const {
    QString letters;
    int number = -1;
    const bool plain = ParseElement(text, letters, number);
    if (plain && letters == u"R") {
        if (!m_ranges.hasR)
            return Refusal("210880", text, u"D"_qs);
        // A number of 32768 or more would run into the R bit, so it is refused even if the model's
        // range reaches that far; the D branch has the same bound.
        if (!InRange(number, m_ranges.rFirst, m_ranges.rLast) || number >= kRBit)
            return Refusal("210375", text, u"R"_qs, m_ranges.rFirst, m_ranges.rLast);
        elem = quint16(number | kRBit);
        return std::nullopt;
    }
    if (plain && letters == u"D") {
        if (!InRange(number, m_ranges.dFirst, m_ranges.dLast) || number >= kRBit)
            return Refusal("210375", text, u"D"_qs, m_ranges.dFirst, m_ranges.dLast);
        elem = quint16(number);
        return std::nullopt;
    }
    // The message offers R as an alternative only on a model that has it.
    if (m_ranges.hasR)
        return Refusal("210881", text, u"D"_qs, u"R"_qs);
    return Refusal("210880", text, u"D"_qs);
}

// A refusal leaves the entry as it was, since each field is assigned after its check.
std::optional<CellError> CModLinkRules::ApplyCell(CMODLINKItem& entry, int col, const QString& text,
                                                  const QString& functionText, QString* shown) const {
    if (shown)
        *shown = text;
    if (col == ColComment) {
        entry.strComment = text;
        return std::nullopt;
    }
    // An empty cell keeps the entry's present value; during Rebuild that is the value a new
    // CMODLINKItem starts with.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Only the number and element columns read the upper-case form; a large import checks every cell.
    const bool numeric = col != ColKind && col != ColFunction;
    const QString upper = numeric ? trimmed.toUpper() : QString();
    int value = 0;
    switch (col) {
    case ColStation:
        if (auto error = CheckNumber(upper, 1, kLastStation, value))
            return error;
        entry.byStation = quint8(value);
        break;
    case ColCount: {
        // The limit follows the function shown in the row, or the stored code when that text
        // matches none. With function 3 a count of 121 is refused, with function 1 it passes.
        const int function = FunctionOf(functionText);
        if (auto error =
                CheckNumber(upper, 1, CountLimit(function >= 0 ? function : entry.byFunction), value))
            return error;
        entry.wCount = quint16(value);
        break;
    }
    case ColKind:
        entry.byTrigger = text == m_kindNone ? 0 : 1;
        break;
    case ColFunction: {
        const int function = FunctionOf(text);
        if (function < 0)
            return CellError{};
        entry.byFunction = quint8(function);
        break;
    }
    case ColTrigger:
        if (auto error = CheckTrigger(upper, value))
            return error;
        entry.wTriggerM = quint16(value);
        if (shown)
            *shown = upper;
        break;
    case ColRemote: {
        double number = -1;
        // The first three characters, normally "16#", are skipped whatever they are.
        const bool read = m_bDecimal ? IsNumberString(upper, number) : IsNumber16String(upper.mid(3), number);
        // The sign is tested before truncation, so -0.5 is refused and not rounded to 0.
        if (!read || number < 0 || std::trunc(number) > kLastAddress)
            return Refusal("210315", 0, kLastAddress);
        entry.wRemoteAddr = quint16(std::trunc(number));
        break;
    }
    case ColLocal:
        if (auto error = CheckLocal(upper, entry.wLocalElem))
            return error;
        if (shown)
            *shown = upper;
        break;
    default:
        break;
    }
    return std::nullopt;
}

// The row number, trigger and comment do not count: a row holding only those is empty, and Rebuild
// drops it.
bool CModLinkRules::IsEmptyRow(const RowTexts& row) {
    for (const int col : {ColStation, ColKind, ColFunction, ColRemote, ColCount, ColLocal})
        if (!row[size_t(col)].trimmed().isEmpty())
            return false;
    return true;
}

std::optional<CModLinkRules::RebuildError> CModLinkRules::Rebuild(const std::vector<RowTexts>& rows,
                                                                  CModLinkArray& table) const {
    // The function comes before the count, so an unknown function text is refused before a count
    // is measured against it. The order also decides which of several bad cells in a row is
    // reported.
    static constexpr int kOrder[] = {ColKind,   ColTrigger, ColStation, ColFunction,
                                     ColRemote, ColCount,   ColLocal,   ColComment};
    // The old entries go first, so after a refusal the table holds only the rows before the
    // refused one.
    table.DeleteAll();
    for (size_t i = 0; i < rows.size(); ++i) {
        const RowTexts& row = rows[i];
        if (IsEmptyRow(row))
            continue;
        auto entry = std::make_unique<CMODLINKItem>();
        // Skipped empty rows still advance i, so the numbers can have gaps; they wrap after 255,
        // and grid row 257 gets 0 again.
        entry->wReserved = quint16(i % 256); // the grid row minus one
        for (const int col : kOrder) {
            if (auto error = ApplyCell(*entry, col, row[size_t(col)], row[ColFunction]))
                return RebuildError{int(i) + 1, col, *error};
        }
        table.Add(std::move(entry));
    }
    table.byDecimal = m_bDecimal ? 1 : 0;
    return std::nullopt;
}

} // namespace modlink
