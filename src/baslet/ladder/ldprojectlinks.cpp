// What the diagram asks of the project around it: the unit's local table, the global table and the
// message store.
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/ladder/lddata.h"

bool CLDData::CompareLocals(const CLDData& other) const {
    return m_LVTList.CompareData(other.m_LVTList) != 0;
}

// The two lists run in parallel, so that position i holds the address and the symbol of one
// variable. Way 1 turns addresses into symbols, and any other value turns symbols into addresses.
int CLDData::SwitchOperands(const QStringList& addresses, const QStringList& symbols, int way) {
    const QStringList& from = way == 1 ? addresses : symbols;
    const QStringList& to = way == 1 ? symbols : addresses;
    int changed = 0;
    for (const auto& [key, elem] : m_mapElem) {
        // The text of a comment block is free prose and must not be changed where it happens to
        // match a name.
        if (elem->IsLine() || elem->m_eType == CLDElement::Reverse || elem->m_eType == CLDElement::BlockComm)
            continue;
        if (elem->SwitchAddrSymbol(from, to) == 1)
            changed = 1;
    }
    return changed;
}

// Switches the local names first and then, if a global table is given, the global ones. Returns 1
// when either pass changed a text.
int CLDData::SetAddressingWay(int way, CGVTList* globals) {
    // Operands typed in the other form since the last switch follow too, so the texts are switched even
    // when the way stays.
    m_bShowSymbol = way;
    QStringList addresses;
    QStringList symbols;
    m_LVTList.GetAddrAndSymbolList(&addresses, &symbols, nullptr);
    // The local table holds bare names while the diagram writes them with '#', so "Start" has to
    // be matched as "#Start".
    for (QString& symbol : symbols)
        symbol.prepend(QLatin1Char('#'));
    int changed = SwitchOperands(addresses, symbols, way);
    if (globals != nullptr) {
        // Emptied so that no local pair is left over for the global pass.
        addresses.clear();
        symbols.clear();
        globals->GetAddrAndSymbolList(&addresses, &symbols, nullptr);
        // Only ever sets the result, so a change made by the local pass is not lost.
        if (SwitchOperands(addresses, symbols, way))
            changed = 1;
    }
    return changed;
}

// Builds one entry for the find page: a small text picture of the element's kind followed by its
// text. Kinds outside the switch show their text alone.
void CLDData::AddMessageToFindPage(const QString& path, const CLDElement* elem,
                                   const tagSFCFindPlace* sfcPlace) const {
    QString symbol;
    switch (elem->m_eType) {
    case CLDElement::ContactOn:
        symbol = QStringLiteral(" -| |-  ");
        break;
    case CLDElement::ContactOff:
        symbol = QStringLiteral(" -|/|-  ");
        break;
    case CLDElement::Step:
        symbol = QStringLiteral(" -<S>-  ");
        break;
    case CLDElement::Inst:
        symbol = QStringLiteral(" -[  ]  ");
        break;
    case CLDElement::Coil:
        symbol = QStringLiteral(" -( )-  ");
        break;
    case CLDElement::Compare:
        symbol = QStringLiteral(" -[C]-  ");
        break;
    case CLDElement::ContactOnP:
        symbol = QStringLiteral(" -|\u2191|- ");
        break;
    case CLDElement::ContactOnF:
        symbol = QStringLiteral(" -|\u2193|- ");
        break;
    default:
        break;
    }
    auto record = std::make_unique<tagErrorMessage>();
    record->nPage = ERROR_PAGE_FIND;
    record->strFilePath = path;
    record->nLadderRow = elem->m_nRow;
    record->nLadderCol = elem->m_nCol;
    record->strMessage = symbol + elem->m_strText;
    // In an SFC the ladder row and column do not say which ladder is meant, so the chart cell is
    // stored too, and the object is the chart's address instead of the element's text.
    if (sfcPlace != nullptr) {
        record->nPosKind = ERROR_POS_LADDER_IN_SFC;
        record->nChartRow = sfcPlace->nChartRow;
        record->nChartCol = sfcPlace->nChartCol;
        record->strObject = sfcPlace->strSoftAddr;
    } else {
        record->nPosKind = ERROR_POS_LADDER;
        record->strObject = elem->m_strText;
    }
    CErrorCenter::AddMessage(std::move(record));
}

// False both when there is no variable set and when ChangeVarStruct returns 0.
bool CLDData::RenameLocalStruct(const QString& oldName, const QString& newName) {
    CCustomVarData* vars = m_LVTList.GetVarData();
    return vars != nullptr && vars->ChangeVarStruct(oldName, newName) != 0;
}

// An operand with '#' is looked up in the local table only and never falls back to the project.
// For other operands a comment found locally by address wins over the one from the hub.
QString CLDElement::GetComment(const QString& operand, CLVTList* locals, CDataManageCenter* hub) {
    QString comment;
    if (operand.isEmpty())
        return comment;
    if (operand.startsWith(QLatin1Char('#'))) {
        const QString name = operand.mid(1);
        if (locals == nullptr)
            return comment;
        if (locals->HasVarSet()) {
            // A function block's members follow the project's structure definitions.
            CCustomVarData* vars = locals->GetVarData();
            if (vars == nullptr)
                return comment;
            // The members are refreshed before the lookup, so that the comment is read from the
            // updated set.
            if (hub != nullptr)
                vars->UpdateMemberInitValue(hub->GetStructData());
            // Cleared on failure, so that the caller gets an empty text whatever the lookup left
            // in it.
            if (!vars->GetOrSetVarComment(name, comment, nullptr, 0))
                comment.clear();
        } else if (!locals->GetCommFromName(name, comment)) {
            comment.clear();
        }
        return comment;
    }
    if (locals != nullptr && locals->GetCommFromAddr(operand, comment))
        return comment;
    return hub != nullptr ? hub->GetVarOrElemComment(operand) : QString();
}
