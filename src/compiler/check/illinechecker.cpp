/*
 * Decides whether an IL line or ST call fits the model and turns a valid one into the check
 * record. Check splits the line, finds the instruction rule and passes each written operand to
 * CheckOperand, which parses it and branches to the constant, element, variable or name check.
 * Symbols lead back to the element check through their address. Each operand's result is gathered
 * in an OperandOutcome, and the record's operand lists are filled only after every operand and the
 * range ends have passed. The symbol tables given to SetSymbols are consulted during these checks,
 * so they must be set beforehand for names to resolve.
 */
#include "compiler/check/illinechecker.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/varitem.h"
#include "compiler/check/illinesplitter.h"
#include "compiler/check/operandparser.h"

#include <algorithm>
#include <limits>

namespace compiler {

namespace {

constexpr quint32 kShortTypes = ZQM_DATA_WORD | ZQM_DATA_INT;
constexpr quint32 kLongTypes = ZQM_DATA_DWORD | ZQM_DATA_DINT;
constexpr quint32 kStringKind = 8388608; // STR
// Kinds and flags that name no place to store a value; an operand that accepts nothing else cannot
// take a variable.
constexpr quint32 kNotStorage = kKindConstant | kKindSubroutine | kFlagLabel;

// The arguments of a CALL beyond the unit name: anything readable.
const OperandRule kCallArgument{
    0xFFFFFFFFu & ~(kFlagLabel | kKindSubroutine), 0xFFFFFFFFu, 0xFFFFu, 0, false, {}};

// Drawing kinds of the instruction entries as the ladder element kinds the editors read from the record.
// ANB (7) and ORB (8) give the horizontal and vertical line, the kinds the model database answers for them
// when the ladder places them from the palette: a typed ANB draws the line that joins the blocks, a typed ORB
// is refused as a line that cannot be typed. The stack and structure marks (MPS MRD MPP END FEND ..., drawing
// kind 9999) are no ladder element: they keep 0xFFFF, the record's empty kind, which the editors refuse to
// type; END and FEND are refused before that by their scope.
quint16 LadderKind(int elemType) {
    // Kinds 105 and 205 share ladder kind 5; Check tells them apart from a plain 5 by setting
    // bMultiRow.
    switch (elemType) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 13:
        return quint16(elemType);
    case 105:
    case 205:
        return 5;
    default:
        return 0xFFFF;
    }
}

// Registers of which a 32-bit value takes two; CheckElement uses this to find the last number an
// operand covers.
bool IsWordRegister(const QString& letters) {
    return letters == u"D" || letters == u"R" || letters == u"W" || letters == u"V" || letters == u"SD" ||
           letters == u"Z";
}

} // namespace

// Each list gets exactly one entry, so the same index in all six lists describes the same operand.
void CILLineChecker::OperandOutcome::AppendTo(tagCheckResult& result) const {
    result.lstOperands << text;
    result.lstOperandPairs << pair;
    result.lstDataTypes << dataType;
    result.lstSkipFlags << skip;
    result.lstOperandKinds << kind;
    result.lstNotElement << notElement;
}

CILLineChecker::CILLineChecker(IHardwareDobrin* hardware, IInstructionDobrin* instruction)
    : m_model(hardware, instruction) {}

// The pointers are kept and the tables are not copied, so they must stay alive until they are
// replaced or the last check is done.
void CILLineChecker::SetSymbols(const CGVTList* symbols, const CCustomVarData* globals,
                                const CLVTList* locals) {
    m_pSymbols = symbols;
    m_pGlobals = globals;
    m_pLocals = locals;
}

// Errors in the line's form, the mnemonic or the operand count end the check at once, while
// operand errors are collected so that one pass reports them all.
bool CILLineChecker::Check(const QString& text, tagCheckResult& result) {
    ResetCheckedFields(result);
    ILLine line;
    CheckMessage error{};
    int position = -1;
    if (!SplitILLine(text, line, error, position)) {
        AddCheckMessage(result, error, 0, position);
        return false;
    }
    if (line.mnemonic.text.isEmpty()) { // a comment line
        result.strComment = line.comment;
        return true;
    }
    const QString name = line.mnemonic.text.toUpper();
    const InstructionRule* rule = m_model.FindInstruction(name, line.bStCall);
    if (!rule) { // a comparison written with its signs: LD= AND<> ORD>=
        // The second lookup runs only when the conversion changed the name, since the same name
        // has just failed.
        const QString numbered = g_fConvertString(name, 0);
        if (numbered != name)
            rule = m_model.FindInstruction(numbered, line.bStCall);
    }
    if (!rule) {
        AddCheckMessage(result, CheckMessage::UnknownInstruction, 0, line.mnemonic.position);
        return false;
    }

    const qsizetype given = line.operands.size();
    const qsizetype most = rule->operands.size();
    const bool takesArguments = rule->info.nInsType == 3; // CALL, FB, FC: the unit's parameters follow
    // A missing operand has no token to point at, so the message is placed at the end of the line.
    if (given < rule->nMinOperands) {
        AddCheckMessage(result, CheckMessage::TooFewOperands, rule->nMinOperands, int(text.size()));
        return false;
    }
    // The first surplus operand is the one marked: with two operands allowed and three written,
    // index 2 gives its position.
    if (given > most && !takesArguments) {
        AddCheckMessage(result, CheckMessage::TooManyOperands, int(most), line.operands[most].position);
        return false;
    }

    // Outcomes are held back from the record until the whole line has passed, so a refused line
    // leaves no partial operand lists.
    QList<OperandOutcome> outcomes;
    bool valid = true;
    for (qsizetype i = 0; i < given; ++i) {
        const ILToken& token = line.operands[i];
        const OperandRule& opRule = i < most ? rule->operands[i] : kCallArgument;
        OperandOutcome out;
        // The instruction dialogs write "??" for a required operand not yet given, "-" for an omitted one.
        if (token.text == u"??" || (token.text == u"-" && !opRule.bOptional)) {
            AddCheckMessage(result, CheckMessage::TooFewOperands, rule->nMinOperands, token.position);
            valid = false;
            continue;
        }
        // An omitted optional operand still yields an outcome, which keeps the operands after it
        // at their own index.
        if (token.text == u"-") {
            out.text = token.text;
            out.NotAnElement(opRule.dwDataTypes);
        } else if (!CheckOperand(token.text, opRule, out)) {
            AddCheckMessage(result, out.error, int(i) + 1, token.position);
            valid = false;
            continue;
        }
        outcomes << out;
    }
    // The range ends are compared only when each operand is valid by itself, so a bad operand does
    // not draw a second message.
    if (!valid || !CheckRangeEnds(line, *rule, result))
        return false;

    const tagInstructionInfo& info = rule->info;
    result.wCheckKind = LadderKind(info.nElemType);
    result.wInsClass = quint16(info.nInsType);
    result.nCheckCode = info.nScope;
    result.strInstruction = WrittenName(info);
    for (const OperandOutcome& out : outcomes)
        out.AppendTo(result);
    // For the multi-row kinds the parameter lists come from the rule and cover every pin,
    // including optional ones that the line leaves out.
    result.bMultiRow = info.nElemType == 105 || info.nElemType == 205;
    if (result.bMultiRow) {
        result.nParamColumns = 1;
        for (const OperandRule& op : rule->operands) {
            result.lstParamKinds << op.dwDirection;
            result.lstParamNames << op.strName;
        }
    } else if (result.wCheckKind == 5 || result.wCheckKind == 10) {
        // Here the column count follows the operands actually written, "-" included.
        result.nParamColumns = int(given);
    }
    result.strComment = line.comment;
    return true;
}

// The two ends of an element range (ZRST D0 D10) name one kind, the first not after the last.
bool CILLineChecker::CheckRangeEnds(const ILLine& line, const InstructionRule& rule,
                                    tagCheckResult& result) const {
    // Only neighbouring operands that both carry the range flag form a pair; the bounds on both
    // lists leave out operands not written or without a rule.
    for (qsizetype i = 0; i + 1 < line.operands.size() && i + 1 < rule.operands.size(); ++i) {
        if (!(rule.operands[i].dwKinds & kFlagRange) || !(rule.operands[i + 1].dwKinds & kFlagRange))
            continue;
        // The operands are parsed again from their text because the outcomes do not keep the
        // parsed form.
        const ParsedOperand first = ParseOperand(line.operands[i].text);
        const ParsedOperand last = ParseOperand(line.operands[i + 1].text);
        if (first.form != OperandForm::Element || last.form != OperandForm::Element ||
            !first.indexLetters.isEmpty() || !last.indexLetters.isEmpty())
            continue; // symbols, locals and indexed ends are known only when the program runs
        const int position = line.operands[i + 1].position;
        if (first.letters != last.letters) {
            AddCheckMessage(result, CheckMessage::KindRefused, int(i) + 2, position);
            return false;
        }
        // ZRST D10 D0 gives 10 > 0 and is refused at operand 2, the index i = 0 plus 2. Equal ends
        // pass as a range of one element.
        if (first.number > last.number) {
            AddCheckMessage(result, CheckMessage::RangeReversed, int(i) + 2, position);
            return false;
        }
    }
    return true;
}

// Fills out.text with the spelling for the record: elements and numbers in upper case, while
// strings, locals and names stay as typed. On false only out.error counts, as other fields may
// already be set.
bool CILLineChecker::CheckOperand(const QString& text, const OperandRule& rule, OperandOutcome& out) {
    const ParsedOperand operand = ParseOperand(text);
    switch (operand.form) {
    case OperandForm::Malformed:
        return out.Fail(CheckMessage::MalformedOperand);
    case OperandForm::BadConstant:
        return out.Fail(CheckMessage::MalformedConstant);
    case OperandForm::Integer:
    case OperandForm::Real:
    case OperandForm::String:
        out.text = operand.form == OperandForm::String ? text : text.toUpper();
        return CheckConstant(operand, rule, out);
    case OperandForm::Element:
    case OperandForm::BitGroup:
    case OperandForm::WordBit:
    case OperandForm::Label:
        out.text = text.toUpper();
        // The pair of a directly written element is its symbol name. The lookup result is ignored
        // because an element needs no symbol; indexed elements, bit groups and word bits are not
        // looked up.
        if (m_pSymbols && operand.form == OperandForm::Element && operand.indexLetters.isEmpty())
            m_pSymbols->FindNameByAddress(ElementAddress(operand.letters, operand.number), out.pair);
        return CheckElement(operand, rule, out);
    case OperandForm::Local: {
        out.text = text;
        QString address;
        int dataType = 0;
        // Locals with an address are tried first and give that address as the pair; the variable
        // data of the same table comes next and leaves the pair empty.
        if (m_pLocals && m_pLocals->FindAddressByName(operand.name, address, &dataType)) {
            out.pair = address;
            return CheckVariable(dataType, rule, out);
        }
        const CCustomVarData* set = m_pLocals ? m_pLocals->GetVarData() : nullptr;
        if (const CVarItem* item = set ? set->FindVar(operand.name) : nullptr)
            return CheckVariable(item->GetZQMDataType(), rule, out);
        return out.Fail(CheckMessage::UnknownLocal);
    }
    case OperandForm::Name:
        out.text = text;
        return CheckName(operand, rule, out);
    }
    return out.Fail(CheckMessage::MalformedOperand);
}

// The order of tests picks the message: a constant in a written operand is reported as a write to
// something read-only, in a read operand as a refused kind.
bool CILLineChecker::CheckConstant(const ParsedOperand& operand, const OperandRule& rule,
                                   OperandOutcome& out) const {
    const quint32 types = rule.dwDataTypes;
    if (operand.form == OperandForm::String) {
        if (rule.IsWritten())
            return out.Fail(CheckMessage::ReadOnlyDestination);
        if (!(rule.dwKinds & (kStringKind | kFlagString)) && !(types & ZQM_DATA_STRING))
            return out.Fail(CheckMessage::KindRefused);
        return out.NotAnElement(ZQM_DATA_STRING);
    }
    if (!(rule.dwKinds & kKindConstant))
        return out.Fail(rule.IsWritten() ? CheckMessage::ReadOnlyDestination : CheckMessage::KindRefused);
    if (operand.form == OperandForm::Real) {
        if (!(types & ZQM_DATA_REAL))
            return out.Fail(CheckMessage::DataTypeRefused);
        return out.NotAnElement(ZQM_DATA_REAL);
    }
    // Without an integer data type (a real) the constant still has to fit the 32 bits it is stored in.
    qint64 low = std::numeric_limits<qint32>::min(), high = 0xFFFFFFFFLL;
    // Where 32-bit and 16-bit types are both allowed the wider range applies. A hexadecimal
    // constant is taken as a bit pattern, so HFFFFFFFF passes for DINT alone, while a decimal one
    // stops at 2147483647.
    if (types & kLongTypes) {
        low = (types & ZQM_DATA_DINT) ? std::numeric_limits<qint32>::min() : 0;
        high =
            (types & ZQM_DATA_DWORD) || operand.bHexForm ? 0xFFFFFFFFLL : std::numeric_limits<qint32>::max();
    } else if (types & kShortTypes) {
        // INT alone takes -32768 to 32767, WORD alone 0 to 65535, and both together -32768 to
        // 65535. HFFFF passes for INT by its bit pattern.
        low = (types & ZQM_DATA_INT) ? -32768 : 0;
        high = (types & ZQM_DATA_WORD) || operand.bHexForm ? 65535 : 32767;
    } else if (types == ZQM_DATA_BOOL) {
        // Applies only when BOOL is the sole type; BOOL together with WORD is judged by the 16-bit
        // range above.
        low = 0;
        high = 1;
    }
    if (operand.integer < low || operand.integer > high)
        return out.Fail(CheckMessage::ConstantOutOfRange);
    return out.NotAnElement(types);
}

// Serves local and global variables alike. Having no element kind or number, they are judged by
// data type and by whether the operand accepts storage at all.
bool CILLineChecker::CheckVariable(int dataType, const OperandRule& rule, OperandOutcome& out) const {
    if (!(rule.dwKinds & ~kNotStorage) || (rule.dwKinds & kFlagLabel))
        return out.Fail(CheckMessage::KindRefused);
    // A zero on either side means the type is not stated, and the test is passed over.
    if (rule.dwDataTypes && dataType && !(quint32(dataType) & rule.dwDataTypes))
        return out.Fail(CheckMessage::DataTypeRefused);
    out.dataType = quint16(dataType);
    // Marks the operand as a variable; for elements and constants this field stays 0.
    out.kind = 1;
    return true;
}

bool CILLineChecker::CheckName(const ParsedOperand& operand, const OperandRule& rule, OperandOutcome& out) {
    // This comes before the symbol lookup, so a symbol of the same name cannot take the place of a
    // unit name. Only the form of the name is tested, not whether such a unit exists.
    if (rule.dwKinds & kKindSubroutine) { // the name of a program unit
        if (!g_fIsValidSBRName(operand.name))
            return out.Fail(CheckMessage::MalformedOperand);
        return out.NotAnElement(rule.dwDataTypes);
    }
    QString address;
    // Symbols win over global variables of the same name, which are searched only when no symbol
    // matches.
    if (m_pSymbols && m_pSymbols->FindAddressByName(operand.name, address)) {
        const ParsedOperand element = ParseOperand(address);
        // A symbol must stand for a plain element or a word bit; an address of another form is
        // reported as an unknown symbol.
        if (element.form != OperandForm::Element && element.form != OperandForm::WordBit)
            return out.Fail(CheckMessage::UnknownSymbol);
        out.pair = address;
        return CheckElement(element, rule, out);
    }
    if (const CVarItem* item = m_pGlobals ? m_pGlobals->FindVar(operand.name) : nullptr)
        return CheckVariable(item->GetZQMDataType(), rule, out);
    return out.Fail(CheckMessage::UnknownSymbol);
}

// The steps build on each other: the kind name is formed first, then the kind, index, digit count,
// range, write access and data type are tested. The first failure decides the message.
bool CILLineChecker::CheckElement(const ParsedOperand& operand, const OperandRule& rule,
                                  OperandOutcome& out) {
    const quint32 types = rule.dwDataTypes;
    if (operand.form == OperandForm::Label) {
        // The label flag must be the operand's only bit; a rule that accepts other kinds as well
        // refuses the label form.
        if (!(rule.dwKinds & kFlagLabel) || (rule.dwKinds & ~kFlagLabel))
            return out.Fail(CheckMessage::KindRefused);
        // A label kind without a range in the model is accepted here, unlike an element, which
        // needs both a kind and a range.
        const std::optional<ElementRange> range = m_model.Range(operand.letters);
        if (range && (operand.number < range->nFirst || operand.number > range->nLast))
            return out.Fail(CheckMessage::BeyondRange);
        return out.NotAnElement(types);
    }

    // The kind name as the model's kind table spells it.
    QString base = operand.letters;
    // Letters Y in a bit group become "KNY", and T becomes "TV" when the operand has data types
    // without BOOL. With BOOL allowed or no types stated, T and C keep their plain names.
    if (operand.form == OperandForm::BitGroup)
        base = QStringLiteral("KN") + base;
    else if (operand.form == OperandForm::WordBit)
        base = QStringLiteral("DXY");
    else if ((base == u"T" || base == u"C") && types && !(types & ZQM_DATA_BOOL))
        base += u'V'; // the value of a timer or counter
    const tagCastType* baseKind = m_model.FindKind(base);
    const std::optional<ElementRange> range = m_model.Range(operand.letters);
    if (!baseKind || !range)
        return out.Fail(CheckMessage::KindNotInModel);
    // An indexed element is a kind of its own: D indexed by Z is looked up as "DZ". If only the
    // plain kind exists, the index is at fault and not the element.
    const tagCastType* kind =
        operand.indexLetters.isEmpty() ? baseKind : m_model.FindKind(base + operand.indexLetters);
    if (!kind)
        return out.Fail(CheckMessage::IndexRefused);

    // A kind that can never be written gets the clearer read-only message when the operand is a
    // destination.
    if (!(kind->dwType & rule.dwKinds))
        return out.Fail(rule.IsWritten() && kind->nRwAttr == 0 ? CheckMessage::ReadOnlyDestination
                                                               : CheckMessage::KindRefused);
    if (!operand.indexLetters.isEmpty()) {
        // The operand may accept the indexed kind and still refuse the index, because dwIndexKinds
        // is a separate mask.
        if (!(kind->dwType & rule.dwIndexKinds))
            return out.Fail(CheckMessage::IndexRefused);
        const std::optional<ElementRange> indexRange = m_model.Range(operand.indexLetters);
        if (!indexRange || operand.indexNumber < indexRange->nFirst ||
            operand.indexNumber > indexRange->nLast)
            return out.Fail(CheckMessage::BeyondRange);
        // Without extended indexing, D255 may carry a D index and D256 may not.
        if (operand.indexLetters == u"D" && !m_model.ExtendedIndex() && operand.number > 255)
            return out.Fail(CheckMessage::BeyondRange);
    }
    if (operand.form == OperandForm::BitGroup) {
        // Bounds from the instruction entry come first; otherwise 32-bit operands allow 8 digits
        // and the rest 4. A lower bound of 0 is raised to 1, so a group always has a digit.
        const int most = rule.nKnMax > 0 ? rule.nKnMax : (types & kLongTypes) ? 8 : 4;
        if (operand.kn < std::max(1, rule.nKnMin) || operand.kn > most)
            return out.Fail(CheckMessage::KnOutOfRange);
    }

    // The last element the operand covers: bit groups span 4 bits a digit, 32-bit values two registers.
    qint64 last = operand.number;
    // A group of 4 digits from M0 ends at 0 + 16 - 1 = 15. A register counts as a pair only if no
    // 16-bit or BOOL type is allowed: with a range ending at 7999, a purely 32-bit operand on
    // D7999 would reach 8000 and is refused.
    if (operand.form == OperandForm::BitGroup)
        last += 4LL * operand.kn - 1;
    else if (operand.form == OperandForm::Element && IsWordRegister(operand.letters) &&
             (types & (kLongTypes | ZQM_DATA_REAL)) && !(types & (kShortTypes | ZQM_DATA_BOOL)))
        last += 1;
    if (operand.number < range->nFirst || last > range->nLast)
        return out.Fail(CheckMessage::BeyondRange);

    // Write access is refused for a whole kind or for a single element. The element is looked up
    // by its written number, so an index does not affect the result.
    if (rule.IsWritten() &&
        (kind->nRwAttr == 0 || m_model.IsReadOnly(ElementAddress(operand.letters, operand.number))))
        return out.Fail(CheckMessage::ReadOnlyDestination);
    if (types && !(kind->dwDataType & types))
        return out.Fail(CheckMessage::DataTypeRefused);
    // Only the types shared by operand and element are recorded; an operand without stated types
    // records 0.
    out.dataType = quint16(types & kind->dwDataType);
    return true;
}

} // namespace compiler
