// Editing operations on the grid: re-filing, removing, rows, new content, questions, search and
// renaming.
#include "baslet/core/projectrecords.h"
#include "baslet/ladder/lddata.h"

#include <algorithm>

namespace {

// How many elements ahead a pass over scattered elements asks for: enough fetches in flight to cover a
// memory access, few enough that the early ones are still cached when their turn comes.
constexpr size_t kFetchAhead = 8;

} // namespace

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
    // The cells of the rows first, from the row index alone; then each row's up to its output or
    // comment, the elements asked for ahead: read one after the other behind each lookup, a large
    // diagram's elements would be waited for one at a time.
    std::vector<tagMove> moving;
    moving.reserve(static_cast<size_t>(m_mapElem.GetCount()));
    for (int r = static_cast<int>(m_nEndRow); r >= inserts.front().nRow; --r) {
        VisitRow(r, [r, &moving](int col, const CLDElementPtr& elem) {
            moving.push_back({elem.get(), KeyOf(r, col)});
            return true;
        });
    }
    std::vector<int64_t> shifts; // rows opened above each first moved row, that one's included
    opened = 0;
    for (const tagRowInsert& insert : inserts)
        shifts.push_back(opened += insert.nCount);
    const auto shiftOf = [&firstMoved, &shifts](uint32_t row) {
        const auto after = std::upper_bound(firstMoved.begin(), firstMoved.end(), int64_t(row));
        return static_cast<int>(shifts[static_cast<size_t>(after - firstMoved.begin() - 1)]);
    };
    // Unless the insertions are out of order or some cell is passed over (right of an output, beyond the
    // last usable row), each element moves as it is read, by its key's row; a cell right of an output,
    // met only there, moves those back and the rows go one insertion after the other.
    bool together = ascending && CountFromRow(inserts.front().nRow) == moving.size();
    size_t kept = 0;
    uint32_t endedRow = ~uint32_t(0);
    for (size_t i = 0; i < moving.size(); ++i) {
        if (i + kFetchAhead < moving.size())
            __builtin_prefetch(moving[i + kFetchAhead].pElem, 1);
        const uint32_t row = moving[i].nKey / CLDElement::m_nMapFactor;
        if (row == endedRow) {
            for (size_t k = 0; together && k < kept; ++k)
                moving[k].pElem->MoveUp(shiftOf(moving[k].nKey / CLDElement::m_nMapFactor));
            together = false;
            continue;
        }
        moving[kept++] = moving[i];
        if (EndsRow(*moving[i].pElem))
            endedRow = row;
        if (together)
            moving[i].pElem->MoveDown(shiftOf(row));
    }
    moving.resize(kept);
    if (!together) {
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
    // Every cell from the first moved row on moves: the row index moves by rows, not by cells.
    std::vector<std::pair<int32_t, uint64_t>> movedRows;
    for (int64_t r = firstMoved.front(); r <= int64_t(m_nEndRow); ++r) {
        const auto found = m_rowCols.find(static_cast<int32_t>(r));
        if (found == m_rowCols.end())
            continue;
        movedRows.emplace_back(found.key(), found.value());
        m_rowCols.erase(found);
    }
    for (size_t i = 0; i < moving.size(); ++i) {
        tagMove& move = moving[i];
        move.ticket = m_mapElem.Detach(move.nKey);
        // The row from the key: the element is not read again.
        const auto after = std::upper_bound(firstMoved.begin(), firstMoved.end(),
                                            int64_t(move.nKey / CLDElement::m_nMapFactor));
        byLastInsert[static_cast<size_t>(after - firstMoved.begin() - 1)].push_back(i);
    }
    for (size_t j = 0; j < inserts.size(); ++j) {
        const auto shift = static_cast<uint32_t>(shifts[j]);
        for (const size_t i : byLastInsert[j])
            m_mapElem.Attach(moving[i].ticket, moving[i].nKey + shift * CLDElement::m_nMapFactor);
        OpenRows(inserts[j]);
    }
    for (const auto& [row, cols] : movedRows)
        m_rowCols[row + shiftOf(static_cast<uint32_t>(row))] |= cols;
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
    m_mapElem.ForEachStored([row, &count](const CLDElemMap::Entry& entry) {
        count += entry.key / CLDElement::m_nMapFactor >= static_cast<uint32_t>(row) ? 1 : 0;
    });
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
    // The boxes come from the same pass as the lowest row, so that the row scan reads no element of a
    // row that holds some.
    std::vector<tagRowCover> boxes;
    const int maxRow = ScanReach(&boxes);
    std::sort(boxes.begin(), boxes.end(),
              [](const tagRowCover& a, const tagRowCover& b) { return a.nRow < b.nRow; });
    auto box = boxes.begin();
    std::vector<int> emptyRows;
    for (int row = nMinRow; row < maxRow; ++row) {
        if (!RowHasElems(row)) {
            if (!HasVLinkInto(row))
                emptyRows.push_back(row);
            continue;
        }
        int covered = 0;
        for (; box != boxes.end() && box->nRow <= row; ++box) {
            if (box->nRow == row)
                covered = std::max(covered, box->nCovered);
        }
        row += covered; // rows under a parameter box are not empty
    }
    if (emptyRows.empty())
        return;
    const auto rowsAbove = [&emptyRows](int64_t row) {
        return static_cast<int>(std::lower_bound(emptyRows.begin(), emptyRows.end(), row) -
                                emptyRows.begin());
    };
    // The elements move up in the order they lie in memory, each by its key's row; the map files them
    // again in its own order under keys worked out from the old ones, each entry left where it lies: on a
    // large diagram every element read out of memory order waits for memory.
    m_mapElem.ForEachStored([&rowsAbove](CLDElemMap::Entry& entry) {
        if (const int above = rowsAbove(entry.key / CLDElement::m_nMapFactor))
            entry.value->MoveUp(above);
    });
    m_mapElem.RekeyAll([&rowsAbove](uint32_t key) {
        return key -
               static_cast<uint32_t>(rowsAbove(key / CLDElement::m_nMapFactor)) * CLDElement::m_nMapFactor;
    });
    // The row index moves by rows: each row's cells move up together.
    QHash<int32_t, uint64_t> rowCols;
    rowCols.reserve(m_rowCols.size());
    for (auto row = m_rowCols.cbegin(); row != m_rowCols.cend(); ++row)
        rowCols[row.key() - rowsAbove(row.key())] |= row.value();
    m_rowCols = std::move(rowCols);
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
    m_mapElem.ForEachStored([](CLDElemMap::Entry& entry) { entry.value->m_bNewMark = 0; });
}
