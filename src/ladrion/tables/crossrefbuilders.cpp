/*
 * Walks ladder, chart, IL and ST units and records each element use it recognises as a
 * cross-reference entry. Ladder boxes and IL lines share one operand parser, a chart hands its
 * inner ladders to the ladder builder with the chart element as owner, and ST goes through the
 * lexer and is expanded into single elements here. Entries hold addresses, so ladder and IL units
 * that show symbols are switched to addresses while they are read and back afterwards.
 * CrossRefBuilders adapts these functions to the application's interface, and
 * RegisterCrossRefBuilders has to be called before a rebuild can use them.
 */
#include "ladrion/tables/crossrefbuilders.h"

#include "ladrion/ladder/ldfind.h"
#include "ladrion/shell/crossrefbuilders.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/castnode.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ildata.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelembase.h"
#include "baslet/sfc/sfcelemmap.h"

namespace {

// A mask over type values: 0x38 covers 8, 16 and 32, so kDint and kReal match and kBool does not.
constexpr quint32 k32BitTypes = 0x38;
constexpr int kBool = 1;
constexpr int kDint = 16;
constexpr int kReal = 32;

// Where a use lies: its cell or line, and the chart element that owns it.
struct tagUsePlace {
    int nRow = -1;
    int nCol = -1;
    const CSFCElemBase* pOwner = nullptr;
};

void AddEntry(CCrossRefData& refs, const QString& element, const QString& fileName, const QString& context,
              const tagUsePlace& place) {
    auto* info = new CCrossRefInfo;
    info->SetElemName(element);
    info->SetFileName(fileName);
    info->SetConText(context);
    info->m_nRow = place.nRow;
    info->m_nCol = place.nCol;
    // Only uses inside a chart's ladder have an owner; for the rest the chart cell and name keep
    // their defaults.
    if (place.pOwner) {
        info->m_nSFCRow = place.pOwner->GetRow();
        info->m_nSFCCol = place.pOwner->GetCol();
        info->SetSFCName(place.pOwner->GetSoftAddr(false, nullptr));
    }
    refs.Add(info);
}

// A chart element's own entry (a step, a jump, a reset): its cell of the chart, no place inside a ladder,
// and so no chart-element name, which only the entries of its ladder carry.
void AddChartElemEntry(CCrossRefData& refs, const CSFCElemBase& elem, const QString& fileName) {
    auto* info = new CCrossRefInfo;
    info->SetElemName(elem.GetSoftAddr(false, nullptr));
    info->SetFileName(fileName);
    info->m_nSFCRow = elem.GetRow();
    info->m_nSFCCol = elem.GetCol();
    refs.Add(info);
}

// An entry only for a text that is an element address.
void AddElemUseIfAddress(CCrossRefData& refs, const QString& element, const QString& fileName,
                         const tagUsePlace& place) {
    // The ST helpers below assemble names by counting upwards, and this check drops those that do
    // not form an address.
    if (g_IsElemAddressForm(element, 0) != 0)
        AddEntry(refs, element, fileName, QString(), place);
}

// Register letters at from: two where the text holds one of the two-letter registers, else one.
QString RegisterAt(const QString& text, qsizetype from, std::initializer_list<const char16_t*> twoLetter) {
    // The search covers the whole text and not just the position from, so callers list only
    // register pairs that can be told apart this way: "SM10" yields "SM" and "M10" yields "M".
    for (const char16_t* reg : twoLetter) {
        if (text.contains(QStringView(reg)))
            return text.mid(from, 2);
    }
    return text.mid(from, 1);
}

// The leading digits of text from position from, read in the base; -1 when there are none.
int NumberAt(const QString& text, qsizetype from, int base) {
    // Decimal digits are collected whatever the base, so "X18" read in octal fails to convert and
    // returns -1 instead of stopping at 1.
    qsizetype end = from;
    while (end < text.size() && text[end].isDigit())
        ++end;
    bool ok = false;
    const int value = text.mid(from, end - from).toInt(&ok, base);
    return ok ? value : -1;
}

void AddRun(CCrossRefData& refs, const QString& reg, int start, int count, const QString& fileName,
            const tagUsePlace& place) {
    // A failed NumberAt arrives here as -1 and adds no entries.
    if (start < 0)
        return;
    const int base = reg == u"X" || reg == u"Y" ? 8 : 10;
    for (int i = 0; i < count; ++i)
        AddElemUseIfAddress(refs, reg + QString::number(start + i, base), fileName, place);
}

// Lists the group itself and then each bit it covers, four per digit: "K2M10" gives K2M10 and the
// 2 * 1 * 4 = 8 bits M10 to M17. The register letters therefore start at position 2, and X and Y
// groups count in octal.
void AddSTBitGroupUses(CCrossRefData& refs, const QString& text, int count, const QString& fileName,
                       const tagUsePlace& place) {
    AddElemUseIfAddress(refs, text, fileName, place);
    const int digits = text.mid(1, 1).toInt();
    const QString reg = RegisterAt(text, 2, {u"SM", u"LM"});
    const bool octal = text.contains(u'X') || text.contains(u'Y');
    AddRun(refs, reg, NumberAt(text, 2 + reg.size(), octal ? 8 : 10), digits * count * 4, fileName, place);
}

// Adds count consecutive words, so D100 with a count of 2 gives D100 and D101.
void AddSTWordUses(CCrossRefData& refs, const QString& text, int count, const QString& fileName,
                   const tagUsePlace& place) {
    const QString reg = RegisterAt(text, 0, {u"SD"});
    const int start = NumberAt(text, reg.size(), 10);
    for (int i = 0; start >= 0 && i < count; ++i)
        AddElemUseIfAddress(refs, reg + QString::number(start + i), fileName, place);
}

void AddSTBitUses(CCrossRefData& refs, const QString& text, int count, const QString& fileName,
                  const tagUsePlace& place) {
    const QString reg = RegisterAt(text, 0, {u"SM", u"LM"});
    const bool octal = text.contains(u'X') || text.contains(u'Y');
    AddRun(refs, reg, NumberAt(text, reg.size(), octal ? 8 : 10), count, fileName, place);
}

// Breaks one ST operand into the elements it touches. The Z index is split off first, then the
// base is expanded according to its form and data type.
void AddSTElemUse(CCrossRefData& refs, const QString& text, int dataType, const QString& fileName,
                  const tagUsePlace& place) {
    const int count = 1;
    QString base = text;
    // "D100Z1" adds the indexed text and Z1, and then goes on with the base D100. A plain "Z1"
    // leaves an empty base, so it is entered once and the function ends below.
    if (const qsizetype z = text.indexOf(u'Z'); z >= 0) {
        base = text.left(z);
        if (!base.isEmpty())
            AddElemUseIfAddress(refs, text, fileName, place);
        AddElemUseIfAddress(refs, text.mid(z), fileName, place);
    }
    if (base.isEmpty() || g_IsElemAddressForm(base, 0) == 0)
        return;
    // The K form is tested first because its digit, not the data type, sets the number of bits. A
    // 32-bit type takes two words, D100 and D101, except for counters from C200 up, which hold 32
    // bits in one element.
    if (base.startsWith(u'K'))
        AddSTBitGroupUses(refs, base, count, fileName, place);
    else if ((quint32(dataType) & k32BitTypes) != 0)
        AddSTWordUses(refs, base, base.startsWith(u'C') && NumberAt(base, 1, 10) > 199 ? count : 2 * count,
                      fileName, place);
    else if (dataType > kBool)
        AddSTWordUses(refs, base, count, fileName, place);
    else
        AddSTBitUses(refs, base, count, fileName, place);
}

// The type an ST element text gives its use; its ":B", ":D" or ":R" suffix overrides it.
int STElemType(const QString& element, const QString& suffix) {
    // The element's own type is checked before the suffix, so a text that is no element stays 0
    // and is skipped even when it carries ":D".
    const int type = GetElemDefaultDataType(element);
    if (type == 0)
        return 0;
    if (suffix == u"B")
        return kBool;
    if (suffix == u"D")
        return kDint;
    if (suffix == u"R")
        return kReal;
    return type;
}

// Entries of one instruction line (a box or an IL line) under its mnemonic.
void AddInstructionUses(CCrossRefData& refs, const QString& line, const QString& fileName,
                        const tagCrossRefEnv& env, const tagUsePlace& place) {
    // A mnemonic with no blank after it has no operands and adds nothing.
    const qsizetype blank = line.indexOf(u' ');
    if (blank <= 0)
        return;
    const QString context = line.left(blank).trimmed();
    QStringList names;
    ParseInstructionOperands(env.operands, line.trimmed(), names);
    for (const QString& name : names)
        AddEntry(refs, name, fileName, context, place);
}

// The rebuild's builders: a unit read once is noted even when it uses no element, so it is not read again
// until its document stores it.
class CrossRefBuilders final : public ICrossRefBuilders {
public:
    void BuildILCrossRef(CCrossRefData& refs, CILData& unit, const QString& fileName) override {
        Unit(refs, fileName,
             [&](const tagCrossRefEnv& env) { ::BuildILCrossRef(unit, fileName, refs, env); });
    }
    void BuildSTCrossRef(CCrossRefData& refs, CILData& unit, const QString& fileName) override {
        Unit(refs, fileName,
             [&](const tagCrossRefEnv& env) { ::BuildSTCrossRef(unit, fileName, refs, env); });
    }
    void BuildLDCrossRef(CCrossRefData& refs, CLDData& unit, const QString& fileName) override {
        Unit(refs, fileName,
             [&](const tagCrossRefEnv& env) { ::BuildLDCrossRef(unit, fileName, refs, env); });
    }
    void BuildSFCCrossRef(CCrossRefData& refs, CSFCData& unit, const QString& fileName) override {
        Unit(refs, fileName,
             [&](const tagCrossRefEnv& env) { ::BuildSFCCrossRef(unit, fileName, refs, env); });
    }
    // The configuration is no program unit: it needs no operand environment and is not noted as a
    // read file.
    void BuildConfigCrossRef(CCrossRefData& refs, CDataManageCenter& hub) override {
        ::BuildConfigCrossRef(hub, refs);
    }

private:
    template <class Build> static void Unit(CCrossRefData& refs, const QString& fileName, Build build) {
        build(Env());
        refs.NoteFile(fileName);
    }
    // Built afresh for each unit, so a changed project or symbol setting takes effect with the
    // next one. Without a data centre pGlobals is null, and ST identifiers are then not resolved.
    static tagCrossRefEnv Env() {
        tagCrossRefEnv env;
        env.operands = ProjectOperandContext();
        env.pGlobals = theApp.GetDataCenter() ? theApp.GetDataCenter()->GetGVTList() : nullptr;
        env.bShowSymbol = g_SettingInt(QStringLiteral("bShowSymbol"), 0) != 0;
        return env;
    }
};

} // namespace

// An empty result tells BuildLDCrossRef that the kind gets no entry, so adding a case here also
// makes that kind appear in the cross reference.
QString LadderElemContext(int kind) {
    switch (kind) {
    case CLDElement::ContactOn:
        return QStringLiteral("-| |-");
    case CLDElement::ContactOff:
        return QStringLiteral("-|/|-");
    case CLDElement::Step:
        return QStringLiteral("<STL>");
    case CLDElement::Coil:
        return QStringLiteral("-( )-");
    case CLDElement::ContactOnP:
        return QStringLiteral("-|\u2191|-");
    case CLDElement::ContactOnF:
        return QStringLiteral("-|\u2193|-");
    default:
        return {};
    }
}

void BuildLDCrossRef(CLDData& ladder, const QString& fileName, CCrossRefData& refs, const tagCrossRefEnv& env,
                     const CSFCElemBase* owner) {
    // The ladder's own display state decides here, not env.bShowSymbol. It is remembered before
    // the switch, since the same flag controls the switch back at the end.
    const bool symbols = ladder.IsShowSymbol() != 0;
    if (symbols)
        ladder.SetAddressingWay(0, env.pGlobals);
    // A step is entered even if its ladder turns out to be empty.
    if (owner && owner->IsStep())
        AddChartElemEntry(refs, *owner, fileName);
    for (const auto& [key, elem] : ladder.GetElemMap()) {
        if (!elem)
            continue;
        const tagUsePlace place{elem->GetRow(), elem->GetCol(), owner};
        const int kind = elem->GetType();
        // Boxes are parsed for operands and listed under their mnemonic; contacts and coils have a
        // single operand, taken straight from their text.
        if (kind == CLDElement::Inst || kind == CLDElement::Compare)
            AddInstructionUses(refs, elem->GetWholeInstruction(), fileName, env, place);
        else if (const QString context = LadderElemContext(kind); !context.isEmpty())
            AddEntry(refs, elem->m_strText, fileName, context, place);
    }
    // Restores the symbols. An early return added above would leave the open ladder showing
    // addresses.
    if (symbols)
        ladder.SetAddressingWay(1, env.pGlobals);
}

void BuildSFCCrossRef(CSFCData& chart, const QString& fileName, CCrossRefData& refs,
                      const tagCrossRefEnv& env) {
    if (env.bShowSymbol)
        chart.SetAddressingWay(0, env.pGlobals);
    const CSFCElemMap* map = chart.GetSFCMap();
    if (!map)
        return;
    for (const auto& entry : *map) {
        CSFCElemBase* elem = entry.value.get();
        if (!elem)
            continue;
        // An element with an inner ladder is listed through that ladder, so a step whose ladder is
        // missing gets no entry either. Jumps and resets have no ladder and are entered by their
        // own address.
        if (elem->HasInnerLAD()) {
            if (CLDData* inner = elem->GetLDData())
                BuildLDCrossRef(*inner, fileName, refs, env, elem);
        } else if (elem->IsJumpOrReset()) {
            AddChartElemEntry(refs, *elem, fileName);
        }
    }
}

void BuildILCrossRef(CILData& unit, const QString& fileName, CCrossRefData& refs, const tagCrossRefEnv& env) {
    if (env.bShowSymbol)
        unit.SetAddressWay(0, env.pGlobals, 0);
    // Empty lines are kept by the split, so the index stays equal to the line in the editor.
    const QStringList lines = unit.GetText().split(u'\n');
    for (qsizetype row = 0; row < lines.size(); ++row) {
        QString line = lines[row];
        // The comment is cut off before parsing so that addresses mentioned in it are not listed,
        // and the carriage return is removed so that it does not stick to the last operand.
        if (const qsizetype comment = line.indexOf(u"//"); comment >= 0)
            line.truncate(comment);
        line.remove(u'\r');
        AddInstructionUses(refs, line, fileName, env, {int(row), -1, nullptr});
    }
    if (env.bShowSymbol)
        unit.SetAddressWay(1, env.pGlobals, 0);
}

void BuildSTCrossRef(const CTextBaseData& unit, const QString& fileName, CCrossRefData& refs,
                     const tagCrossRefEnv& env) {
    QList<tagLexItem> items;
    QList<tagLexItem> trivia;
    CASTNode::ST_LexAnalysis(unit.GetText(), items, trivia, 0);
    for (const tagLexItem& item : items) {
        QString text;
        // Element tokens are taken as written and identifiers are looked up among the global
        // variables. Other tokens, and names without an address, are skipped.
        if (item.nKind == LEX_ELEMENT)
            text = item.strText;
        else if (item.nKind != LEX_IDENTIFIER || !env.pGlobals ||
                 !env.pGlobals->FindAddressByName(item.strText, text))
            continue;
        // Upper case comes first because the suffix is compared with capitals: "d100:d" becomes
        // D100 with suffix D, is typed as kDint and adds D100 and D101.
        text = text.toUpper();
        const QString suffix = text.section(u':', 1);
        text = text.section(u':', 0, 0);
        const int type = STElemType(text, suffix);
        if (type != 0)
            AddSTElemUse(refs, text, type, fileName, {item.nLine, item.nColumn + 1, nullptr});
    }
}

void RegisterCrossRefBuilders() {
    // A static object keeps the registered pointer valid after this function returns, and calling
    // it again registers the same object.
    static CrossRefBuilders builders;
    SetCrossRefBuilders(&builders);
}
