/*
 * Checks, converts and rewrites the texts of controller elements, and reads constant operands.
 * CSymbolNameParser splits a text into its parts, from which ElementsOf works out the elements
 * named. InModelRanges and HasReadOnly then hold these against the hardware model shared through
 * g_SetElemModel. While no model is set, the checks stop at the form of the text. Constants take a
 * path of their own that needs neither parser nor model.
 */
#include "baslet/elements/elemaddress.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/symbolnameparser.h"

#include <atomic>
#include <limits>

namespace {

bool IsOneOf(const QString& reg, std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names)
        if (reg == QStringView(name))
            return true;
    return false;
}

// All types other than 0 and BOOL, masks included, reach the default branch and need a word
// register.
bool RegisterFitsType(const QString& reg, int dataType) {
    switch (dataType) {
    case 0:
        return true;
    case ZQM_DATA_BOOL:
        return IsOneOf(reg, {u"M", u"X", u"Y"});
    default:
        return IsOneOf(reg, {u"D", u"R", u"W"});
    }
}

// Registers that exist in no controller's online address space: local bits and the V registers.
bool IsLocalRegister(const QString& reg) {
    return IsOneOf(reg, {u"LM", u"V"});
}

QString NumberText(qint64 value, int base) {
    return QString::number(value, base).toUpper();
}

// The model of the element helpers; read from any thread.
std::atomic<IHardwareDobrin*> g_elemModel = nullptr;
std::atomic<IInstructionDobrin*> g_elemInstructionModel = nullptr;

// Builds the name in the numbering the register uses: number 8 gives "X10" but "M8".
QString ElemName(const QString& reg, int number) {
    return reg + NumberText(number, CSymbolNameParser::IsXYRegister(reg) ? 8 : 10);
}

// What an element text names: one element or the bits of a group, and the register of its index.
struct NamedElements {
    QString reg;
    int first = 0;
    int count = 1;
    QString indexReg;
    int index = -1; // -1 also for an index number too large to read
};

NamedElements ElementsOf(const CSymbolNameParser& parser) {
    NamedElements named;
    named.reg = parser.GetRegName();
    named.first = parser.GetRegOffset();
    switch (parser.GetSymType()) {
    // An indexed bit group needs both its index register and its bit count, hence the fallthrough.
    case SYM_KN_Z:
        named.indexReg = QStringLiteral("Z");
        [[fallthrough]];
    case SYM_KN:
        // Each K unit stands for four bits, so K2M0 names the eight elements M0 to M7.
        named.count = 4 * parser.GetKnText().toInt();
        break;
    case SYM_ELEM_Z:
        named.indexReg = QStringLiteral("Z");
        break;
    case SYM_ELEM_D:
        named.indexReg = QStringLiteral("D");
        break;
    default:
        break;
    }
    bool ok = false;
    const int index = parser.GetIndexText().toInt(&ok);
    // A failed conversion yields 0, which would pass for a real index register; the ok test keeps
    // -1 instead.
    if (!named.indexReg.isEmpty() && ok)
        named.index = index;
    return named;
}

bool InModelRanges(IHardwareDobrin& model, const NamedElements& named) {
    // Computed in 64 bits, since a number near the int limit plus the group size would overflow.
    // K4M100 ends at 100 + 16 - 1 = 115. Only the two ends are checked, which relies on a
    // register's range having no gaps.
    const qint64 last = qint64(named.first) + named.count - 1;
    if (last > std::numeric_limits<int>::max() || !model.CheckSpecRegister(named.reg, named.first) ||
        !model.CheckSpecRegister(named.reg, int(last)))
        return false;
    return named.indexReg.isEmpty() || model.CheckSpecRegister(named.indexReg, named.index);
}

// Asks for every bit of the group, as a read-only element may lie between writable ones. The index
// register is not asked about, because it is only read to find the target.
bool HasReadOnly(IHardwareDobrin& model, const NamedElements& named) {
    for (int i = 0; i < named.count; ++i)
        if (model.IsReadOnlyElement(ElemName(named.reg, named.first + i)))
            return true;
    return false;
}

} // namespace

int g_RegisterAddrLetterCheck(const QString& letters, const QString& digits) {
    if (digits.isEmpty())
        return -1;
    const int base = CSymbolNameParser::IsXYRegister(letters) ? 8 : 10;
    // Testing each digit also refuses signs and blanks, which toInt would accept. For X, "17"
    // gives 15 and "18" gives -1; a number too large for int also ends as -1.
    for (QChar c : digits)
        if (c.unicode() < u'0' || c.unicode() >= u'0' + base)
            return -1;
    bool ok = false;
    const int value = digits.toInt(&ok, base);
    return ok ? value : -1;
}

// The order of the tests decides which code a text with several faults gets: form first, then
// register kind, then number. X17 as BOOL returns letters "X" and number 15.
int g_GetElemAddress(const QString& text, QString& letters, int& number, int dataType) {
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return ELEM_ADDR_EMPTY;
    const CSymbolNameParser parser(t, 0);
    if (parser.GetSymType() != SYM_ELEM)
        return ELEM_ADDR_NOT_ELEMENT;
    if (!RegisterFitsType(parser.GetRegName(), dataType))
        return ELEM_ADDR_WRONG_KIND;
    const int value = g_RegisterAddrLetterCheck(parser.GetRegName(), parser.GetOffsetText());
    if (value < 0)
        return ELEM_ADDR_BAD_NUMBER;
    letters = parser.GetRegName();
    number = value;
    return ELEM_ADDR_VALID;
}

// Returns true without touching the text when there is nothing to convert, so false means an
// unreadable number only.
bool g_fChangeAddrBase(const CSymbolNameParser& parser, QString& text, int fromBase, int toBase) {
    if (!parser.IsElement() || !CSymbolNameParser::IsXYRegister(parser.GetRegName()) || fromBase == toBase)
        return true;
    bool ok = false;
    const qint64 value = parser.GetOffsetText().toLongLong(&ok, fromBase);
    if (!ok)
        return false;
    // The text is put together anew from the parsed parts, and only the element number changes
    // base. From 8 to 10, "K2X10Z3" becomes "K2X8Z3": the K count and the index stay as they are.
    QString result;
    if (!parser.GetKnText().isEmpty())
        result = u'K' + parser.GetKnText();
    result += parser.GetRegName() + NumberText(value, toBase);
    switch (parser.GetSymType()) {
    case SYM_ELEM_Z:
    case SYM_KN_Z:
        result += u'Z' + parser.GetIndexText();
        break;
    case SYM_ELEM_D:
        result += u'D' + parser.GetIndexText();
        break;
    default:
        break;
    }
    text = result;
    return true;
}

bool g_fChangeAddrBase(QString& text, int fromBase, int toBase) {
    // The flag makes the parser take X and Y numbers as decimal when the text is in base 10, in
    // step with the conversion.
    return g_fChangeAddrBase(CSymbolNameParser(text, fromBase == 10), text, fromBase, toBase);
}

void g_SetElemModel(IHardwareDobrin* hardware) {
    g_elemModel = hardware;
}

IHardwareDobrin* g_GetElemModel() {
    return g_elemModel;
}

void g_SetElemInstructionModel(IInstructionDobrin* instruction) {
    g_elemInstructionModel = instruction;
}

IInstructionDobrin* g_GetElemInstructionModel() {
    return g_elemInstructionModel;
}

int g_IsElemAddressForm(const QString& text, int decimalXY) {
    const CSymbolNameParser parser(text, decimalXY);
    if (!parser.IsElement() || parser.GetRegOffset() < 0)
        return 0;
    switch (parser.GetSymType()) {
    case SYM_KN:
    case SYM_KN_Z: {
        // At most K8, which is 8 * 4 = 32 bits, a double word.
        const int n = parser.GetKnText().toInt();
        if (n < 1 || n > 8)
            return 0;
        break;
    }
    case SYM_WORD_BIT:
        // Bits of a 16-bit word, so 0 to 15.
        if (parser.GetDDotValue() < 0 || parser.GetDDotValue() > 15)
            return 0;
        break;
    default:
        break;
    }
    return parser.GetSymType();
}

int g_IsElemAddress(const QString& text, int decimalXY) {
    const int symType = g_IsElemAddressForm(text, decimalXY);
    // Loaded once into a local, so that the null test and the use see the same pointer even if
    // another thread sets a new one. The model object itself must outlive the call.
    IHardwareDobrin* model = g_elemModel;
    if (symType == 0 || model == nullptr)
        return symType;
    return InModelRanges(*model, ElementsOf(CSymbolNameParser(text, decimalXY))) ? symType : 0;
}

// Without a model, the form and the register alone decide. With one, the range check has to run
// first: it ensures that the numbers HasReadOnly steps through fit an int.
bool CanForceOrWrite(const CSymbolNameParser& parser, int force) {
    if (!parser.IsElement() || IsLocalRegister(parser.GetRegName()) || parser.GetRegOffset() < 0)
        return false;
    // The controller forces whole elements only; bit groups, indexed forms and word bits are written.
    if (force && parser.GetSymType() != SYM_ELEM)
        return false;
    IHardwareDobrin* model = g_elemModel;
    if (model == nullptr)
        return true;
    const NamedElements named = ElementsOf(parser);
    return InModelRanges(*model, named) && !HasReadOnly(*model, named);
}

bool CanForceOrWrite(const QString& name, int force) {
    // The 1 selects decimal numbering, so "X10" is element ten here, not eight.
    return CanForceOrWrite(CSymbolNameParser(name, 1), force);
}

// Only the output that belongs to the result is written: intValue for 1, realValue for 2, neither
// for 0.
int g_GetElemConstValue(const QString& text, int& intValue, double& realValue) {
    QString t = text;
    // Only leading blanks are dropped. A trailing one fails the digit test below, so "5 " is no
    // constant.
    while (!t.isEmpty() && t.at(0).isSpace())
        t.remove(0, 1);
    if (t.isEmpty())
        return 0;
    const int hash = t.indexOf(u'#');
    // A "#" in first place has no base before it; such a text goes on to the digit test and fails
    // there.
    if (hash > 0) {
        const QString base = t.left(hash);
        const int radix = base == u"2" ? 2 : base == u"8" ? 8 : base == u"16" ? 16 : 0;
        bool ok = false;
        // An unknown base leaves ok false and so returns 0. "8#17" gives 15.
        const quint64 value = radix ? t.mid(hash + 1).trimmed().toULongLong(&ok, radix) : 0;
        if (!ok || value > 0xFFFFFFFFULL)
            return 0;
        intValue = static_cast<int>(static_cast<quint32>(value));
        return 1;
    }
    const QString body = (t.at(0) == u'+' || t.at(0) == u'-') ? t.mid(1) : t;
    if (body.isEmpty())
        return 0;
    int dots = 0;
    for (QChar c : body) {
        if (c == u'.')
            ++dots;
        else if (!c.isDigit() || c.unicode() > 127)
            return 0;
    }
    bool ok = false;
    if (dots == 0) {
        const int value = t.toInt(&ok);
        if (!ok)
            return 0;
        intValue = value;
        return 1;
    }
    // Digits are needed on both sides of the point: "1.5" is a real, ".5" and "1." are not.
    if (dots > 1 || body.startsWith(u'.') || body.endsWith(u'.'))
        return 0;
    const double value = t.toDouble(&ok);
    if (!ok)
        return 0;
    realValue = value;
    return 2;
}
