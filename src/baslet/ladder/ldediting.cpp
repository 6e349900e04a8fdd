// Editing operations on the grid: re-filing, removing, rows, new content, questions, search and
// renaming.
#include "baslet/core/projectrecords.h"
#include "baslet/ladder/lddata.h"

#include <algorithm>

void CLDData::ChangeElemPlace(uint32_t oldKey, uint32_t newKey) {
    const CLDElementPtr elem = LookupKey(oldKey);
    if (!elem)
        return;
    RemoveElemKey(oldKey);
    SetElemAt(newKey, elem);
}

void CLDData::Refile(const CLDElementPtr& elem, uint32_t oldKey) {
    ChangeElemPlace(oldKey, elem->GetKey());
}

void CLDData::RefileBoth(const CLDElementPtr& first, uint32_t firstOldKey, const CLDElementPtr& second,
                         uint32_t secondOldKey) {
    // Both leave their cells before either is filed again, so that an exchange of cells loses neither.
    const bool firstFiled = LookupKey(firstOldKey) == first && RemoveElemKey(firstOldKey);
    const bool secondFiled = LookupKey(secondOldKey) == second && RemoveElemKey(secondOldKey);
    if (firstFiled)
        SetElemAt(first->GetKey(), first);
    if (secondFiled)
        SetElemAt(second->GetKey(), second);
}

void CLDData::SwapUpDownElem(const CLDElementPtr& upper, const CLDElementPtr& lower) {
    const uint32_t upperKey = upper->GetKey();
    const uint32_t lowerKey = lower->GetKey();
    upper->MoveDown(1);
    lower->MoveUp(1);
    RefileBoth(upper, upperKey, lower, lowerKey);
}

void CLDData::SwapTwoElems(const CLDElementPtr& left, const CLDElementPtr& right) {
    const uint32_t leftKey = left->GetKey();
    const uint32_t rightKey = right->GetKey();
    const int leftWidth = left->m_nWidth;
    left->MoveRight(right->m_nWidth);
    right->MoveLeft(leftWidth);
    RefileBoth(left, leftKey, right, rightKey);
}

CLDElementPtr CLDData::FileNewElem(CLDElement::EnumElemType kind, int32_t row, int32_t col, uint16_t width) {
    CLDElementPtr elem = CreateCorrespondElem(kind);
    elem->m_nWidth = width;
    PlaceElem(elem, row, col);
    return elem;
}

CLDElementPtr CLDData::AddNewHLine(int32_t row, int32_t col) {
    const bool vlink = HasVLinkAt(row, col);
    CLDElementPtr line = FileNewElem(CLDElement::HLine, row, col, 1);
    if (vlink)
        line->m_bVLine = 1;
    return line;
}

int CLDData::RemoveElem(const tagCoordinate& at) {
    const CLDElementPtr elem = ElemAt(at.nRow, at.nCol);
    if (!elem || elem->m_eType == CLDElement::VLine)
        return 0;
    // Detach from the graph first; a connector that loses its last element leaves the diagram.
    if (elem->m_spStartConn) {
        elem->m_spStartConn->UpdateHead(elem, CLDElement::Remove);
        elem->m_spStartConn = nullptr;
        elem->m_nStartConnID = 0;
    }
    if (elem->m_spEndConn) {
        elem->m_spEndConn->UpdateTail(elem, CLDElement::Remove);
        elem->m_spEndConn = nullptr;
        elem->m_nEndConnID = 0;
    }
    if (elem->m_bVLine)
        FileNewElem(CLDElement::VLine, elem->m_nRow, elem->m_nCol, 1); // the vertical link survives
    else
        RemoveElemKey(elem->GetKey());
    return 1;
}

void CLDData::InsertLine(int row, int count, uint8_t state, int comment) {
    InsertLines({tagRowInsert{row, count, state, comment}});
}

void CLDData::InsertLines(const std::vector<tagRowInsert>& requested) {
    std::vector<tagRowInsert> inserts;
    for (const tagRowInsert& insert : requested) {
        if (insert.nCount > 0 && insert.nRow >= nMinRow)
            inserts.push_back(insert);
    }
    if (inserts.empty())
        return;
    // Each insertion lies below the rows the one before it opened; then the rows it moves are those of
    // the diagram as it stands from its row less the rows opened above it, and each element moves once.
    bool ascending = true;
    std::vector<int64_t> firstMoved;
    int64_t opened = 0;
    for (const tagRowInsert& insert : inserts) {
        if (!firstMoved.empty() && insert.nRow < firstMoved.back() + opened)
            ascending = false;
        firstMoved.push_back(insert.nRow - opened);
        opened += insert.nCount;
    }
    // The map holds the elements throughout: they move by key, as plain pointers, so that no handle
    // count is touched.
    struct tagMove {
        CLDElement* pElem;
        uint32_t nKey;
        CLDElemMap::Ticket ticket = CLDElemMap::kNoTicket;
    };
    std::vector<tagMove> moving;
    moving.reserve(static_cast<size_t>(m_mapElem.GetCount()));
    VisitRowsFrom(inserts.front().nRow, [&moving](uint32_t key, const CLDElementPtr& elem) {
        moving.push_back({elem.get(), key});
    });
    if (!ascending || CountFromRow(inserts.front().nRow) != moving.size()) {
        // Insertions out of order, or cells the row scan passes over (right of an output, beyond the
        // last usable row): one insertion after the other.
        for (const tagRowInsert& insert : inserts) {
            std::vector<CLDElementPtr> rows;
            VisitRowsFrom(insert.nRow,
                          [&rows](uint32_t, const CLDElementPtr& elem) { rows.push_back(elem); });
            for (const CLDElementPtr& elem : rows) {
                const uint32_t oldKey = elem->GetKey();
                elem->MoveDown(insert.nCount);
                Refile(elem, oldKey);
            }
            OpenRows(insert);
        }
        return;
    }
    // Each element is filed once, at its place after the last insertion above it, in the order in which
    // one insertion after the other would have filed it last (the map's order follows the filing).
    std::vector<std::vector<size_t>> byLastInsert(inserts.size());
    for (size_t i = 0; i < moving.size(); ++i) {
        tagMove& move = moving[i];
        move.ticket = m_mapElem.Detach(move.nKey);
        IndexCell(move.nKey, false);
        const auto after =
            std::upper_bound(firstMoved.begin(), firstMoved.end(), int64_t(move.pElem->m_nRow));
        byLastInsert[static_cast<size_t>(after - firstMoved.begin() - 1)].push_back(i);
    }
    int shift = 0;
    for (size_t j = 0; j < inserts.size(); ++j) {
        shift += inserts[j].nCount;
        for (const size_t i : byLastInsert[j]) {
            CLDElement* elem = moving[i].pElem;
            elem->MoveDown(shift);
            m_mapElem.Attach(moving[i].ticket, elem->GetKey());
            IndexCell(elem->GetKey(), true);
        }
        OpenRows(inserts[j]);
    }
}

template <class Visit> void CLDData::VisitRowsFrom(int row, Visit visit) const {
    // Rows from the last usable one upwards, each from the left up to its output or comment.
    for (int r = static_cast<int>(m_nEndRow); r >= row; --r) {
        VisitRow(r, [r, &visit](int col, const CLDElementPtr& elem) {
            visit(KeyOf(r, col), elem);
            return !EndsRow(*elem);
        });
    }
}

size_t CLDData::CountFromRow(int row) const {
    // By the keys, which the map keeps beside its values: reading every element would cost a cache miss
    // each on a large diagram.
    size_t count = 0;
    for (const auto& [key, elem] : m_mapElem)
        count += key / CLDElement::m_nMapFactor >= static_cast<uint32_t>(row) ? 1 : 0;
    return count;
}

void CLDData::OpenRows(const tagRowInsert& insert) {
    const int row = insert.nRow;
    if (row > nMinRow) {
        // Links that cross the opened rows stay unbroken.
        for (int col = nMinCol; col <= nMaxCol; ++col) {
            if (!HasVLinkAt(row - 1, col))
                continue;
            for (int r = row; r < row + insert.nCount; ++r)
                FileNewElem(CLDElement::VLine, r, col, 1)->m_byState = insert.byState;
        }
    }
    if (insert.bComment)
        FileNewElem(CLDElement::BlockComm, row, nMinCol, nMaxCol + 1)->m_byState = insert.byState;
    m_nEndRow += static_cast<uint32_t>(insert.nCount);
}

void CLDData::RemoveEmptyLines() {
    const int maxRow = GetMaxElemRow();
    std::vector<int> emptyRows;
    for (int row = nMinRow; row < maxRow; ++row) {
        bool empty = true;
        int covered = 0;
        VisitRow(row, [&](const CLDElementPtr& elem) {
            empty = false;
            if (elem->m_bHasParam)
                covered = std::max(covered, elem->m_nRowSpan - 1);
            return true;
        });
        if (empty && !HasVLinkInto(row))
            emptyRows.push_back(row);
        row += covered; // rows under a parameter box are not empty
    }
    if (emptyRows.empty())
        return;
    // Every element filed again in the map's order, moved rather than copied. The elements are moved up
    // in a pass of their own before the filing: read between two filings, each one's cache miss on a
    // large diagram waited for the filing before it to finish, where a bare pass overlaps the misses.
    std::vector<CLDElementPtr> elems = m_mapElem.TakeAll();
    std::vector<uint32_t> keys(elems.size());
    for (size_t i = 0; i < elems.size(); ++i) {
        CLDElement& elem = *elems[i];
        const auto above =
            std::lower_bound(emptyRows.begin(), emptyRows.end(), elem.m_nRow) - emptyRows.begin();
        if (above > 0)
            elem.MoveUp(static_cast<int>(above));
        keys[i] = elem.GetKey();
    }
    const qsizetype rows = m_rowCols.size();
    m_rowCols.clear();
    m_rowCols.reserve(rows);
    for (size_t i = 0; i < elems.size(); ++i)
        SetElemAt(keys[i], std::move(elems[i]));
}

void CLDData::InitComments() {
    for (int row : {0, 3, 6, 9, 12})
        FileNewElem(CLDElement::BlockComm, row, nMinCol, nMaxCol + 1);
}

void CLDData::InitAsTrans() {
    FileNewElem(CLDElement::ContactOn, nMinRow, nMinCol, 1)->m_strText = QStringLiteral("SM0");
    FileNewElem(CLDElement::Inst, nMinRow, nMinCol + 1, 1)->m_strText = QStringLiteral("TRANS");
    m_bShowSymbol = 0;
    m_nRowMark = nMinRow + 1;
}

int CLDData::HasValidElem() const {
    for (const auto& [key, elem] : m_mapElem) {
        if (!elem->IsLine() && elem->m_eType != CLDElement::BlockComm && !elem->IsTrans())
            return 1;
    }
    return 0;
}

void CLDData::UpdateNoteList(QList<tagFileNote>& notes) const {
    notes.clear();
    for (const CLDElementPtr& elem : GetElems()) {
        if (elem->m_eType != CLDElement::BlockComm || elem->m_strText.isEmpty())
            continue;
        const auto pos = std::find_if(notes.begin(), notes.end(),
                                      [&elem](const tagFileNote& n) { return n.nRow >= elem->m_nRow; });
        notes.insert(pos, tagFileNote{elem->m_nRow, elem->m_strText.left(128)});
    }
}

int CLDData::FindInProg(const QString& path, const QString& text, int matchCase, int wholeWord,
                        const tagSFCFindPlace* sfcPlace, int report) const {
    int hits = 0;
    for (const CLDElementPtr& elem : GetElems()) {
        if (elem->m_eType == CLDElement::BlockComm || !elem->DoFind(text, matchCase != 0, wholeWord != 0))
            continue;
        ++hits;
        if (report)
            AddMessageToFindPage(path, elem.get(), sfcPlace);
    }
    return hits;
}

int CLDData::UpdateCallName(const QString& oldName, const QString& newName) {
    static const QString kCall = QStringLiteral("CALL ");
    int changed = 0;
    for (const auto& [key, elem] : m_mapElem) {
        if (elem->m_eType != CLDElement::Inst || !elem->m_strText.startsWith(kCall))
            continue;
        // The called name ends at the operands or at an instance qualifier.
        const QString rest = elem->m_strText.mid(kCall.size());
        qsizetype end = rest.indexOf(QLatin1Char(' '));
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        if (colon >= 0 && (end < 0 || colon < end))
            end = colon;
        const QString name = end < 0 ? rest : rest.left(end);
        if (name.compare(oldName, Qt::CaseInsensitive) != 0)
            continue;
        elem->m_strText = kCall + newName + (end < 0 ? QString() : rest.mid(end));
        elem->m_dwMark = 1;
        changed = 1;
    }
    // A function block's own variables may be instances of the renamed unit.
    if (m_LVTList.m_nPOUType == CLVTList::POU_FB && RenameLocalStruct(oldName, newName))
        changed = 1;
    return changed;
}

void CLDData::ClearElemModify() {
    for (const auto& [key, elem] : m_mapElem)
        elem->m_bNewMark = 0;
}
