// Keeping CALL boxes in step with the parameter list of the unit they call.
#include "ladrion/ladder/lddoc.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/sharedtypes.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "compiler/compilerinterfaces.h"

#include <algorithm>

namespace {

// The structure of a unit: an FB's in the structure table, a subroutine's in the subroutine table.
const CVarItem* FindUnitStructure(CDataManageCenter& hub, const QString& unit) {
    for (const CVarStructData* table : {hub.GetStructData(), hub.GetSbrStruct()}) {
        if (const CVarItem* found = table ? table->FindStructByName(unit) : nullptr)
            return found;
    }
    return nullptr;
}

// Matches on the part of the title before the colon, ignoring case: a box titled "Mixer:M1" calls
// the unit "MIXER".
bool CallsUnit(const CLDElement& elem, const QString& unit) {
    return elem.IsCallIns() && elem.m_bHasParam && elem.m_nRowSpan > 1 &&
           elem.GetFbTitle(true).section(u':', 0, 0).compare(unit, Qt::CaseInsensitive) == 0;
}

} // namespace

// Rebuilds the matching CALL boxes from the unit's current parameters: old operands are matched by
// name, the resulting line is checked, and the box is inserted again over itself. Nothing happens
// if the unit or the verifier is not found.
void CLDDoc::UpdateCallInstructions(const QString& programName) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    ICompileExecuter* verifier = theApp.GetILVerifier();
    const CVarItem* unit = hub ? FindUnitStructure(*hub, programName) : nullptr;
    if (!unit || !verifier)
        return;
    // The two lists run in parallel, one entry for each parameter; temporaries are no parameters
    // of the call and are left out.
    QStringList names;
    QList<uint32_t> kinds;
    for (int i = 0; i < unit->GetMemberCount(); ++i) {
        const CVarItem* member = unit->GetMember(i);
        if (member->m_nIoType == PARAM_IO_TEMP)
            continue;
        names << member->m_strName;
        kinds << uint32_t(member->m_nIoType);
    }
    // InsertElement works at m_cursor, so the loop moves it from box to box and the user's
    // position is restored at the end.
    const tagCoordinate cursor = m_cursor;
    bool changed = false;
    for (const CLDElementPtr& box : m_pLDData->GetElems()) {
        if (!CallsUnit(*box, programName))
            continue;
        const QString title = box->GetFbTitle(true);
        QStringList operands;
        box->GetParamList(operands);
        // Without the unit, operand i belongs to m_arrParamName[i], which the lookup by index
        // below relies on.
        operands.removeFirst(); // the called unit
        // Each parameter keeps the operand it had; a new one waits for its operand ("??").
        QStringList given;
        QStringList placed{title};
        for (const QString& name : names) {
            const auto old =
                std::find_if(box->m_arrParamName.cbegin(), box->m_arrParamName.cend(),
                             [&](const QString& was) { return was.compare(name, Qt::CaseInsensitive) == 0; });
            const QString operand = old != box->m_arrParamName.cend()
                                        ? operands.value(old - box->m_arrParamName.cbegin())
                                        : QString();
            if (!operand.isEmpty() && operand != u"??")
                given << operand;
            placed << (operand.isEmpty() ? QStringLiteral("??") : operand);
        }
        // The verifier reads the callee without its instance name; the box keeps it.
        const QString line = QStringList{QStringLiteral("CALL"), title.section(u':', 0, 0), given.join(u' ')}
                                 .join(u' ')
                                 .trimmed();
        tagCheckResult result;
        // A box whose new line is rejected stays as it was.
        if (!verifier->Check(line, &result, 0, 0, 0))
            continue;
        // The checked line lacked the open parameters and the instance name, so the full lists
        // replace the verifier's operands before the box is built.
        result.lstOperands = placed;
        result.bMultiRow = 1;
        result.nParamColumns = 1;
        result.lstParamNames = names;
        result.lstParamKinds = kinds;
        result.bKeep = 1;
        m_cursor = tagCoordinate(box->m_nRow, box->m_nCol);
        // The insertion stands before the "or" so that it still runs once changed is true.
        changed = InsertElement(result, true, nullptr, 0, true, true) || changed;
    }
    m_cursor = cursor;
    if (changed)
        RefreshView(true);
}
