/*
 * Keeps an SFC chart as a map from grid position to element and answers the editor's questions by
 * walking that map or looking up one cell. Operations that concern operands or text go on from the
 * chart's elements into the ladders some of them contain, and combine both results. The display
 * flag, the texts the elements hold and the map's address index belong together: switching the
 * display updates them in that order.
 */
#include "baslet/sfc/sfcdata.h"

#include "baslet/core/errorcenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcelement.h"
#include "platform/archive.h"

IMPLEMENT_RUNTIME_CLASS(CSFCData, CBaseData, 1)

namespace {
// Every element's inner ladder, in map order.
template <class Visit> void ForEachLadder(const CSFCElemMap& map, Visit visit) {
    for (const auto& entry : map) {
        if (entry.value->HasInnerLAD()) {
            if (CLDData* ladder = entry.value->GetLDData())
                visit(entry.value, *ladder);
        }
    }
}
} // namespace

// The display flag starts from the application setting and stays 0 when there is none; loading a
// document replaces it with the stored value.
CSFCData::CSFCData() : m_pMap(std::make_unique<CSFCElemMap>()) {
    m_pMap->InitHashTable(kHashTableSize);
    int showSymbol = 0;
    if (CResourceCenter::GetData(QStringLiteral("bShowSymbol"), showSymbol))
        m_bShowSymbol = showSymbol;
}

CSFCData::~CSFCData() {
    ClearData(true);
}

void CSFCData::ClearData(bool clear) {
    // Compile links hold elements of the chart alive; they go first.
    if (clear && !m_pMap->IsEmpty()) {
        // The links are reached through the elements in the map, so once the map is emptied they
        // could no longer be cut.
        m_pMap->ClearCompileConnects();
        m_pMap->RemoveAll();
    }
}

void CSFCData::DeleteContents() {
    ClearData(true);
    CBaseData::DeleteContents();
}

// Base data, map, reserved value and display flag follow one another without tags, so both
// branches must keep the same order.
void CSFCData::Serialize(CArchive& ar) {
    CBaseData::Serialize(ar);
    m_pMap->Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nReserved << m_bShowSymbol;
    } else {
        ar >> m_nReserved >> m_bShowSymbol;
    }
}

void CSFCData::SetShowSymbol(int show) {
    m_bShowSymbol = show;
    ForEachLadder(*m_pMap, [show](const CSFCElemPtr&, CLDData& ladder) { ladder.SetShowSymbol(show); });
}

bool CSFCData::SetAddressingWay(int way, CGVTList* list) {
    if (list == nullptr)
        return false;
    m_bShowSymbol = way;
    // The shared table must be in place before the index is rebuilt below, since the index
    // translates its texts through it.
    CSFCElemBase::SetGVTList(list);
    bool changed = false;
    for (const auto& entry : *m_pMap) {
        // The |= evaluates its right side even when changed is already true; a short-circuit ||
        // would leave the remaining elements in the old display.
        changed |= entry.value->SetShowSymbol(way == 1, nullptr);
        if (entry.value->HasInnerLAD())
            changed |= entry.value->GetLDData()->SetAddressingWay(way, list) != 0;
    }
    // The address index files the elements under the texts they hold, which may have changed.
    m_pMap->BuildAddrRelation();
    return changed;
}

void CSFCData::ClearElemModify() {
    ForEachLadder(*m_pMap, [](const CSFCElemPtr&, CLDData& ladder) { ladder.ClearElemModify(); });
}

int CSFCData::UpdateCallName(const QString& oldName, const QString& newName) {
    int changed = 0;
    ForEachLadder(*m_pMap, [&](const CSFCElemPtr&, CLDData& ladder) {
        if (ladder.UpdateCallName(oldName, newName) != 0)
            changed = 1;
    });
    return changed;
}

// Returns the number alone, without prefix. With S20 and S21 taken, a normal step gets 22; the
// upper limits are included, and -1 stands both for a full range and for a kind that has no
// numbers.
long CSFCData::GetFirstUnuseID(int kind, CGVTList* list) const {
    QString prefix = QStringLiteral("S");
    long first = 0;
    long last = 0;
    switch (kind) {
    case CSFCElemBase::SFC_INIT_STEP:
        last = 19;
        break;
    case CSFCElemBase::SFC_STEP:
        first = 20;
        last = SFC_VAR::lMaxNormalStep;
        break;
    case CSFCElemBase::SFC_LAD:
        prefix = QStringLiteral("LAD");
        last = SFC_VAR::lMaxLADBlock;
        break;
    default:
        return -1;
    }
    for (long n = first; n <= last; ++n) {
        QString candidate = prefix + QString::number(n);
        // In symbol display the elements hold symbols, so the candidate is looked up under its
        // symbol when the table has one.
        if (m_bShowSymbol != 0 && list != nullptr) {
            QString symbol;
            if (list->FindNameByAddress(candidate, symbol))
                candidate = symbol;
        }
        if (!m_pMap->IsExist(candidate))
            return n;
    }
    return -1;
}

// An empty cell gives an empty handle. The key depends on the column count, so the map's keys must
// have been made with the same count.
CSFCElemPtr CSFCData::GetElemByCoor(const tagCoordinate& at) const {
    CSFCElemPtr elem;
    m_pMap->Lookup(CSFCElemBase::GetItemKeyByCoordinate(at, CSFCElemBase::m_lMaxCols), elem);
    return elem;
}

long CSFCData::GetElemInArea(const QRect& rect, CSFCElemMap& out) const {
    // An empty rectangle returns before out is touched, so its former contents stay. Otherwise out
    // is cleared first and must not be this chart's own map.
    if (rect.width() <= 0 || rect.height() <= 0)
        return 0;
    out.RemoveAll();
    return m_pMap->GetElemInArea(rect, &out);
}

CSFCElemPtr CSFCData::Neighbour(const CSFCElemPtr& elem, int rowStep, int colStep) const {
    if (!elem)
        return {};
    const long row = elem->GetRow() + rowStep;
    const long col = elem->GetCol() + colStep;
    // Without this check a step off the edge could wrap into another row: with 100 columns, row 1
    // column -1 gives key 99, which is row 0 column 99.
    if (row < 0 || col < 0 || row >= CSFCElemBase::GetMaxRows() || col >= CSFCElemBase::GetMaxCols())
        return {};
    return GetElemByCoor(tagCoordinate(static_cast<int32_t>(row), static_cast<int32_t>(col)));
}

int CSFCData::FindInProg(const QString& path, const QString& text, int matchCase, int wholeWord,
                         int report) const {
    int count = 0;
    for (const auto& entry : *m_pMap) {
        const CSFCElemPtr& elem = entry.value;
        if (elem->GetType() == CSFCElemBase::SFC_LINE)
            continue;
        // An element counts as one hit however often the text occurs in it; its ladder adds its
        // own hits below.
        if (elem->DoFind(text, matchCase != 0, wholeWord != 0)) {
            if (report != 0)
                AddMessageToFindPage(path, nullptr, dynamic_cast<const CSFCElement*>(elem.get()));
            ++count;
        }
        if (elem->HasInnerLAD()) {
            // The ladder does not know where it sits, so the chart position and address of its
            // block go along with the search.
            const tagSFCFindPlace place{elem->GetRow(), elem->GetCol(), elem->GetSoftAddr(true, nullptr)};
            count += elem->GetLDData()->FindInProg(path, text, matchCase, wholeWord, &place, report);
        }
    }
    return count;
}

void CSFCData::AddMessageToFindPage(const QString& path, const CLDElement*,
                                    const CSFCElement* sfcElem) const {
    if (sfcElem == nullptr)
        return;
    auto record = std::make_unique<tagErrorMessage>();
    record->nPage = ERROR_PAGE_FIND;
    record->strFilePath = path;
    record->strObject = sfcElem->GetSoftAddr(true, nullptr);
    record->strMessage = record->strObject;
    record->nPosKind = ERROR_POS_SFC;
    record->nChartRow = sfcElem->GetRow();
    record->nChartCol = sfcElem->GetCol();
    // -1 marks a hit on the chart element itself rather than on a cell of its ladder.
    record->nLadderRow = -1;
    record->nLadderCol = -1;
    CErrorCenter::AddMessage(std::move(record));
}

int CSFCData::CompareData(CSFCData& other) const {
    if (!m_LVTList.CompareData(other.m_LVTList))
        return 0;
    CSFCElemMap& otherMap = *other.m_pMap;
    // Marks left by an earlier comparison would hide extra elements from the last loop.
    otherMap.ClearCompileStatuses();
    for (const auto& entry : *m_pMap) {
        CSFCElemPtr match;
        if (!otherMap.Lookup(entry.key, match) || match->GetType() != entry.value->GetType() ||
            match->GetSoftAddr(true, nullptr) != entry.value->GetSoftAddr(true, nullptr))
            return 0;
        if (entry.value->HasInnerLAD() && !entry.value->GetLDData()->CompareData(*match->GetLDData(), 0))
            return 0;
        match->SetVisitStatus(CSFCElemBase::VISIT_DONE);
    }
    // The first loop only proves that this chart is contained in other. If other has four elements
    // and three matched, the fourth is still unvisited here and makes the charts differ.
    for (const auto& entry : otherMap) {
        if (entry.value->GetVisitStatus() == CSFCElemBase::VISIT_NONE)
            return 0;
    }
    return 1;
}
