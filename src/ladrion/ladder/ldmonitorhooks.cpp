// Monitoring: the elements of the visible cells add their operands to the watch list, and take their
// values back after each read.
#include "ladrion/ladder/lddoc.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "compiler/compilerinterfaces.h"

#include <QFileInfo>

#include <algorithm>

namespace {

bool HasGridMetrics() {
    return CLDElement::m_nGridWidth != 0 && CLDElement::m_nGridHeight != 0 && CLDElement::m_nGridComment != 0;
}

} // namespace

bool CLDDoc::GetVisibleCells(tagVisibleCells& cells) {
    const ILDDocView* view = GetLDView();
    if (!view || !HasGridMetrics())
        return false;
    QRect rect = view->GetVisibleDocRect().normalized();
    if (rect.isEmpty())
        return false;
    rect.setLeft(std::max(rect.left(), m_nLeftMargin));
    rect.translate(-m_nLeftMargin, 0);
    if (rect.isEmpty())
        return false;
    const int width = static_cast<int>(CLDElement::m_nGridWidth);
    cells.firstCol = std::clamp(rect.left() / width, 0, static_cast<int>(CLDData::nMaxCol));
    cells.lastCol = std::clamp(rect.right() / width, 0, static_cast<int>(CLDData::nMaxCol));
    int top = 0;
    cells.firstRow = GetRowAtY(rect.top(), &top);
    // Rows past the model are never walked: the walk ends at the end row.
    const int endRow = static_cast<int>(m_pLDData->GetEndRow());
    int row = cells.firstRow;
    for (int y = top; row < endRow; ++row) {
        y += GetRowHeight(row);
        if (y > rect.bottom())
            break;
    }
    cells.lastRow = std::min(row, endRow);
    if (cells.firstRow > cells.lastRow)
        return false;
    // A box that starts above the first visible row still shows its lower rows.
    if (const CLDElementPtr box = FindCoveringElem(cells.firstRow, cells.lastCol, true);
        box && box->m_bHasParam && box->m_nRow < cells.firstRow)
        cells.firstRow = box->m_nRow;
    return true;
}

void CLDDoc::UpdateCallParamKinds(const CLDElementPtr& elem, tagCheckResult& check) {
    ILDDocView* view = GetLDView();
    if (!elem || (elem->m_bHasParam && elem->m_nRowSpan > 1) || !elem->IsCallIns() || !view)
        return;
    const QString unit = elem->GetFbTitle(true);
    if (unit.startsWith(QLatin1String("FB_"), Qt::CaseInsensitive) ||
        unit.startsWith(QLatin1String("FC_"), Qt::CaseInsensitive))
        return;
    QList<uint32_t> kinds;
    if (!view->GetCallParamKinds(unit, kinds))
        return;
    // The first operand is the called name. A parameter of no kind of its own keeps what the check found
    // for its operand: a variable written there is still watched as a variable.
    for (int i = 0; i < kinds.size() && i + 1 < check.lstOperandKinds.size(); ++i) {
        if (kinds[i] != 0)
            check.lstOperandKinds[i + 1] = static_cast<uint16_t>(kinds[i]);
    }
}

namespace {

// Calls visit(elem) for the elements of the visible cells of each shown row, from the element that covers
// the first visible column; a block comment ends its row.
template <class Visit>
void ForVisibleElems(CLDDoc& doc, int firstRow, int lastRow, int firstCol, int lastCol, Visit visit) {
    for (int row = firstRow; row <= lastRow; ++row) {
        if (doc.GetRowHeight(row) == 0)
            continue;
        for (int col = doc.GetFirstCoveredCol(row, firstCol); col <= lastCol; ++col) {
            const CLDElementPtr elem = doc.GetElemByCoor(row, col);
            if (!elem)
                continue;
            if (elem->GetType() == CLDElement::BlockComm)
                break;
            visit(elem);
        }
    }
}

} // namespace

bool CLDDoc::CollectMonitorElems(CMonitElemBuffer* buffer) {
    tagVisibleCells cells;
    if (!buffer || !GetVisibleCells(cells))
        return false;
    CDataManageCenter* hub = theApp.GetDataCenter();
    CGVTList* globals = nullptr;
    CCustomVarData* userVars = nullptr;
    CCustomVarData* unitVars = nullptr;
    if (hub) {
        hub->SetLVTList(&m_pLDData->m_LVTList);
        globals = hub->GetGVTList();
        userVars = hub->GetAllVarData();
    }
    CLVTList& locals = m_pLDData->m_LVTList;
    if (locals.HasVarSet())
        unitVars = locals.GetVarData();
    // A function's variables are those of the user variable that bears its name, bound once.
    if (locals.m_nPOUType == CLVTList::POU_FC && unitVars && unitVars->m_strInstName.isEmpty() && userVars &&
        hub) {
        const QString name = GetUnitName();
        if (const CVarItem* var = userVars->FindVarByName(name);
            var && unitVars->UpdateMemberInitValue(hub->GetStructData()) && unitVars->UpdateLvtAddr(*var))
            unitVars->m_strInstName = name;
    }
    ICompileExecuter* verifier = theApp.GetILVerifier();
    CSoftAddrMap map;
    ForVisibleElems(*this, cells.firstRow, cells.lastRow, cells.firstCol, cells.lastCol,
                    [&](const CLDElementPtr& elem) {
                        if (elem->NeedRecreate()) {
                            const QString line = elem->GetWholeInstruction();
                            if (line.isEmpty()) {
                                elem->SetRecreateFlag(0);
                            } else if (verifier) {
                                tagCheckResult check;
                                if (verifier->Check(line, &check, 0, 0, 0)) {
                                    UpdateCallParamKinds(elem, check);
                                    elem->RecreateAddrList(check, globals, userVars, unitVars);
                                    elem->SetRecreateFlag(0);
                                }
                            }
                        }
                        elem->PutIntoBuffer(&map);
                    });
    map.OctToDec();
    buffer->m_nStatus = 0;
    if (buffer->WriteMonitBuf(map, 0))
        SetWatchListPending(false);
    return true;
}

bool CLDDoc::UpdateMonitorValues(CMonitElemBuffer* buffer) {
    tagVisibleCells cells;
    if (!buffer || !GetVisibleCells(cells))
        return false;
    CSoftAddrMap map;
    buffer->ReadMonitBuf(map);
    CMainFrame* frame = theApp.GetMainFrame();
    const CForceTable* forces = frame ? &frame->GetForceTable() : nullptr;
    ForVisibleElems(*this, cells.firstRow, cells.lastRow, cells.firstCol, cells.lastCol,
                    [&](const CLDElementPtr& elem) { elem->GetFromBuffer(&map, forces); });
    return true;
}

QString CLDDoc::GetUnitName() const {
    return m_strUnitName.isEmpty() ? QFileInfo(GetPathName()).completeBaseName() : m_strUnitName;
}
