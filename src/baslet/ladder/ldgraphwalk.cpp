// The connector graph as the compiler walks it: building it from the grid, handing out elements in
// walk order, marking networks, loop checks and the compiled step ranges.
#include "baslet/ladder/lddata.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace {

using SeenSet = std::unordered_set<const CLDElement*>;

// Appends x to the queue and to the seen set unless it was seen before.
void Enqueue(CLDElemQueue& queue, SeenSet& seen, const CLDElementPtr& x) {
    if (seen.insert(x.get()).second)
        queue.push_back(x);
}

void SetStart(const CLDElementPtr& elem, const CLDConnectorPtr& conn) {
    elem->m_spStartConn = conn;
    elem->m_nStartConnID = conn ? conn->m_nID : 0;
}

void SetEnd(const CLDElementPtr& elem, const CLDConnectorPtr& conn) {
    elem->m_spEndConn = conn;
    elem->m_nEndConnID = conn ? conn->m_nID : 0;
}

bool Ends(const CLDElementPtr& elem) {
    return elem->IsOutput() || elem->m_eType == CLDElement::BlockComm;
}

} // namespace

CLDConnectorPtr CLDData::GetMotherLine(int* error) const {
    if (m_lstConn.empty()) {
        // Only after BranchElemConn without a new left rail: the walk has nothing to start from.
        if (error != nullptr)
            *error = kErrorNoMotherLine;
        return {};
    }
    return m_lstConn.front();
}

// Which elements each connector list holds, so that "append when not already there" stays cheap on
// connectors that many rows share (the left power rail above all).
class CLDData::ListMembership {
public:
    explicit ListMembership(size_t expected) { m_members.reserve(static_cast<qsizetype>(expected)); }
    explicit ListMembership(const std::list<CLDConnectorPtr>& conns) {
        for (const CLDConnectorPtr& conn : conns) {
            for (const CLDElementPtr& e : conn->m_lstHead)
                m_members.insert(Key(conn->m_lstHead, e));
            for (const CLDElementPtr& e : conn->m_lstTail)
                m_members.insert(Key(conn->m_lstTail, e));
        }
    }
    void Append(CLDElemList& list, const CLDElementPtr& elem) {
        m_members.insert(Key(list, elem));
        list.push_back(elem);
    }
    void AppendOnce(CLDElemList& list, const CLDElementPtr& elem) {
        const qsizetype before = m_members.size();
        m_members.insert(Key(list, elem));
        if (m_members.size() != before)
            list.push_back(elem);
    }
    // A list handed over whole to another one (both keep no stale entries).
    void Forget(CLDElemList& list) {
        for (const CLDElementPtr& e : list)
            m_members.remove(Key(list, e));
    }

private:
    using Entry = std::pair<const CLDElemList*, const CLDElement*>;
    static Entry Key(const CLDElemList& list, const CLDElementPtr& elem) { return {&list, elem.get()}; }

    // Open addressing: a node of its own for each of the diagram's elements would cost an allocation each.
    QSet<Entry> m_members;
};

int CLDData::GenConnList() {
    // Every element sits in at most two lists, a linked one in a third. The room is taken before the
    // old graph is let go: a large request just after many small blocks were freed has the allocator
    // gather all of those first, read all over memory.
    ListMembership members(static_cast<size_t>(m_mapElem.GetCount()) * 3);
    ClearAllConnections();
    const CLDConnectorPtr rail = m_lstConn.front();
    // Only rows that hold elements add to the graph: they come from the row index, where the reach of
    // the elements would cost a pass over all of them.
    int32_t lastRow = nMinRow - 1;
    for (auto row = m_rowCols.cbegin(); row != m_rowCols.cend(); ++row)
        lastRow = std::max(lastRow, row.key());
    for (int32_t row = nMinRow; row <= lastRow; ++row) {
        if (m_rowCols.contains(row))
            AddAovNodeIn(row, nMinCol, rail, members);
    }
    for (const CLDConnectorPtr& conn : m_lstConn) {
        UpdateElementList(conn->m_lstHead);
        UpdateElementList(conn->m_lstTail);
    }
    return 1;
}

void CLDData::AddAovNode(int32_t row, int32_t col, CLDConnectorPtr conn) {
    ListMembership members(m_lstConn);
    AddAovNodeIn(row, col, std::move(conn), members);
}

void CLDData::AddAovNodeIn(int32_t row, int32_t col, CLDConnectorPtr conn, ListMembership& members) {
    while (col <= nMaxCol) {
        // The map is not changed while the element is handled.
        const CLDElementPtr* cell = CellElem(row, col);
        if (cell == nullptr) {
            // A gap breaks the connection.
            ++col;
            conn = nullptr;
            continue;
        }
        const CLDElementPtr& elem = *cell;
        const bool hline = elem->m_eType == CLDElement::HLine;
        if (!elem->m_spStartConn && !conn) {
            if (hline && elem->m_spEndConn)
                SetStart(elem, elem->m_spEndConn);
            else
                conn = CreateNewConn();
        }
        if (conn)
            SetStart(elem, conn);
        if (!elem->m_spEndConn) {
            if (hline)
                SetEnd(elem, elem->m_spStartConn);
            else if (!Ends(elem) && elem->m_eType != CLDElement::VLine)
                SetEnd(elem, CreateNewConn());
        }
        if (elem->IsLine()) {
            elem->m_bVisited = 1;
        } else {
            members.AppendOnce(elem->m_spStartConn->m_lstHead, elem);
            if (elem->m_spEndConn)
                members.AppendOnce(elem->m_spEndConn->m_lstTail, elem);
        }
        if (hline && elem->m_spEndConn != elem->m_spStartConn) {
            // The line joins its two ends into one connector.
            const CLDConnectorPtr left = elem->m_spStartConn;
            const CLDConnectorPtr right = elem->m_spEndConn;
            for (const CLDElementPtr& e : right->m_lstHead) {
                SetStart(e, left);
                members.Append(left->m_lstHead, e);
            }
            for (const CLDElementPtr& e : right->m_lstTail) {
                if (e == elem)
                    continue;
                SetEnd(e, left);
                members.Append(left->m_lstTail, e);
            }
            members.Forget(right->m_lstHead);
            members.Forget(right->m_lstTail);
            right->m_lstHead.clear();
            right->m_lstTail.clear();
            SetEnd(elem, left);
        }
        if (elem->HasVLink()) {
            CLDElementPtr leftBelow;
            GetLeftElem(tagCoordinate(row + 1, col), leftBelow);
            if (leftBelow && leftBelow->m_eType != CLDElement::VLine) {
                SetEnd(leftBelow, elem->m_spStartConn);
                members.Append(elem->m_spStartConn->m_lstTail, leftBelow);
            } else if (const CLDElementPtr below = ElemAt(row + 1, col)) {
                SetStart(below, elem->m_spStartConn);
                members.Append(elem->m_spStartConn->m_lstHead, below);
            }
        }
        if (Ends(elem))
            return;
        col += elem->m_nWidth;
        conn = elem->m_spEndConn;
    }
}

void CLDData::UpdateElementList(CLDElemList& list) {
    if (list.size() < 2)
        return;
    // Lines leave and the order is checked in one pass: a connector that many rows share holds an
    // element of each, and a second pass would read them all again.
    bool sorted = true;
    uint32_t lastKey = 0;
    for (auto it = list.begin(); it != list.end();) {
        const CLDElement& elem = **it;
        if (elem.IsLine()) {
            it = list.erase(it);
            continue;
        }
        sorted = sorted && elem.GetKey() >= lastKey;
        lastKey = elem.GetKey();
        ++it;
    }
    // The walk appends row by row, so most lists are in order already: a list sort would still cost a
    // logarithm per element.
    if (!sorted)
        list.sort([](const CLDElementPtr& a, const CLDElementPtr& b) { return a->GetKey() < b->GetKey(); });
}

void CLDData::SetAllCommsConn() {
    for (const CLDElementPtr& elem : GetElems()) {
        if (elem->m_eType == CLDElement::BlockComm)
            UpdateConns(elem);
    }
}

CLDElementPtr CLDData::FirstUnvisited(const CLDElemList& list) const {
    const auto it =
        std::find_if(list.begin(), list.end(), [](const CLDElementPtr& e) { return !e->m_bVisited; });
    return it == list.end() ? CLDElementPtr() : *it;
}

CLDElementPtr CLDData::GetFirstLDElem(int* error) const {
    const CLDConnectorPtr rail = GetMotherLine(error);
    return rail ? FirstUnvisited(rail->m_lstHead) : CLDElementPtr();
}

CLDElementPtr CLDData::GetNextLDElem(const CLDConnectorPtr& a, const CLDConnectorPtr& b, bool& back) const {
    back = false;
    if (b && FirstUnvisited(b->m_lstTail)) {
        // A parallel branch from the same left connector comes before what arrives at b.
        if (a) {
            if (CLDElementPtr elem = FirstUnvisited(a->m_lstHead))
                return elem;
        }
        back = true;
        return FirstUnvisited(b->m_lstTail);
    }
    if (b && !b->m_lstHead.empty())
        return FirstUnvisited(b->m_lstHead);
    if (!a || a->m_nID == 0)
        return {};
    return FirstUnvisited(a->m_lstHead);
}

CLDElementPtr CLDData::FindNotVisitedFlag() const {
    for (const CLDElementPtr& elem : GetElems()) {
        if (!elem->m_bVisited && !elem->IsLine() && elem->m_eType != CLDElement::BlockComm)
            return elem;
    }
    return {};
}

void CLDData::SetVisitedFlag(const CLDElementPtr& elem) {
    std::list<CLDConnectorPtr> pending;
    std::unordered_set<const CLDConnector*> isPending;
    const auto enqueue = [&](const CLDConnectorPtr& conn, const CLDConnectorPtr& from) {
        if (conn && conn != from && !conn->m_bVisited && conn->m_nID != 0 &&
            isPending.insert(conn.get()).second)
            pending.push_back(conn);
    };
    enqueue(elem->m_spStartConn, {});
    enqueue(elem->m_spEndConn, {});
    while (!pending.empty()) {
        const CLDConnectorPtr conn = pending.front();
        pending.pop_front();
        isPending.erase(conn.get());
        conn->m_bVisited = 1;
        for (const CLDElementPtr& x : conn->m_lstHead) {
            x->m_bVisited = 1;
            enqueue(x->m_spEndConn, conn);
        }
        for (const CLDElementPtr& x : conn->m_lstTail) {
            x->m_bVisited = 1;
            enqueue(x->m_spStartConn, conn);
        }
    }
}

int CLDData::CheckShortCircuit(const CLDElementPtr& elem, uint32_t id, std::list<uint32_t>& visited) const {
    const CLDConnectorPtr right = elem->m_spEndConn;
    if (!right)
        return 0;
    const auto rightId = static_cast<uint32_t>(right->m_nID);
    if (rightId == id || rightId == 0)
        return 1;
    // Each connector is followed once, so loops end.
    if (std::find(visited.begin(), visited.end(), rightId) != visited.end())
        return 0;
    visited.push_back(rightId);
    for (const CLDElementPtr& x : right->m_lstHead) {
        if (CheckShortCircuit(x, id, visited) == 1)
            return 1;
    }
    return 0;
}

int CLDData::FindSelf(const CLDElementPtr& elem) const {
    CLDElemQueue queue;
    SeenSet seen;
    CLDElementPtr current = elem;
    for (;;) {
        if (current->m_spStartConn) {
            for (const CLDElementPtr& x : current->m_spStartConn->m_lstTail)
                Enqueue(queue, seen, x);
        }
        current = queue.GetFromFront();
        if (!current)
            return 0;
        if (current == elem)
            return 1;
    }
}

CLDElementPtr CLDData::FindSelf(const CLDConnectorPtr& conn) const {
    CLDElemQueue queue;
    SeenSet seen;
    for (const CLDElementPtr& x : conn->m_lstTail) {
        if (!x->m_bVisited)
            Enqueue(queue, seen, x);
    }
    for (CLDElementPtr current = queue.GetFromFront(); current; current = queue.GetFromFront()) {
        if (current->m_spStartConn == conn)
            return current;
        if (!current->m_spStartConn)
            continue;
        for (const CLDElementPtr& x : current->m_spStartConn->m_lstTail)
            Enqueue(queue, seen, x);
    }
    return {};
}

int CLDData::ConvergeConnector(const CLDConnectorPtr& connIn) {
    const CLDConnectorPtr conn = connIn; // removals below may drop the caller's handle
    bool anyRemoved = false;
    // Removes the first horizontal line of the list after merging its far connector into conn.
    const auto removeOneLine = [&](bool head) {
        CLDElemList& list = head ? conn->m_lstHead : conn->m_lstTail;
        const auto pos = std::find_if(list.begin(), list.end(),
                                      [](const CLDElementPtr& e) { return e->m_eType == CLDElement::HLine; });
        if (pos == list.end())
            return false;
        const CLDElementPtr line = *pos;
        const CLDConnectorPtr far = head ? line->m_spEndConn : line->m_spStartConn;
        if (far && far != conn) {
            if (head)
                ConvergeTwoConnToRight(pos, conn, far);
            else
                ConvergeTwoConnToLeft(pos, conn, far);
        }
        RemoveElem(line->GetCoordinate());
        if (far && far != conn)
            RemoveConn(static_cast<uint32_t>(far->m_nID));
        // A line whose ends did not name this connector is still listed: drop it so the pass ends.
        CLDElemList& again = head ? conn->m_lstHead : conn->m_lstTail;
        again.remove(line);
        anyRemoved = true;
        return true;
    };
    for (;;) {
        while (removeOneLine(true)) {
        }
        bool removedInTail = false;
        while (removeOneLine(false))
            removedInTail = true;
        if (!removedInTail)
            break;
    }
    return anyRemoved ? 1 : 0;
}

void CLDData::MergeInto(CLDElemList::iterator pos, const CLDConnectorPtr& target,
                        const CLDConnectorPtr& source, bool towardsRight) {
    const CLDConnectorPtr keepTarget = target;
    const CLDConnectorPtr keepSource = source;
    CLDElemList inserted = towardsRight ? std::move(keepSource->m_lstHead) : std::move(keepSource->m_lstTail);
    CLDElemList appended = towardsRight ? std::move(keepSource->m_lstTail) : std::move(keepSource->m_lstHead);
    keepSource->m_lstHead.clear();
    keepSource->m_lstTail.clear();
    // The inserted side: before pos in the target's list of the same side.
    CLDElemList& insertInto = towardsRight ? keepTarget->m_lstHead : keepTarget->m_lstTail;
    CLDElemList& appendTo = towardsRight ? keepTarget->m_lstTail : keepTarget->m_lstHead;
    std::vector<CLDElementPtr> degenerate;
    for (const CLDElementPtr& e : inserted) {
        insertInto.insert(pos, e);
        towardsRight ? SetStart(e, keepTarget) : SetEnd(e, keepTarget);
        if (e->m_eType == CLDElement::HLine && e->m_spStartConn == e->m_spEndConn)
            degenerate.push_back(e);
    }
    for (const CLDElementPtr& e : degenerate)
        RemoveElem(e->GetCoordinate());
    degenerate.clear();
    for (const CLDElementPtr& e : appended) {
        appendTo.push_back(e);
        towardsRight ? SetEnd(e, keepTarget) : SetStart(e, keepTarget);
        if (e->m_eType == CLDElement::HLine && e->m_spStartConn == e->m_spEndConn)
            degenerate.push_back(e);
    }
    for (const CLDElementPtr& e : degenerate)
        RemoveElem(e->GetCoordinate());
}

void CLDData::ConvergeTwoConnToRight(CLDElemList::iterator pos, const CLDConnectorPtr& target,
                                     const CLDConnectorPtr& source) {
    MergeInto(pos, target, source, true);
}

void CLDData::ConvergeTwoConnToLeft(CLDElemList::iterator pos, const CLDConnectorPtr& target,
                                    const CLDConnectorPtr& source) {
    MergeInto(pos, target, source, false);
}

int CLDData::SetElemStepByCoor(long row, long col, int first, int last) {
    CLDElementPtr elem;
    if (row < nMinRow || col < nMinCol ||
        !GetElemByCoor(static_cast<uint32_t>(row), static_cast<uint32_t>(col), elem))
        return 0;
    elem->m_nStepStart = first;
    elem->m_nStepEnd = last;
    return 1;
}

void CLDData::SetElemStepMap(const CLDElemMap* steps) {
    for (const CLDElementPtr& elem : GetElems()) {
        elem->m_bNewMark = 0;
        CLDElementPtr compiled;
        if (steps != nullptr) {
            steps->Lookup(elem->GetKey(), compiled);
        }
        if (compiled) {
            elem->m_nStepStart = compiled->m_nStepStart;
            elem->m_nStepEnd = compiled->m_nStepEnd;
            elem->m_nInsMark = compiled->m_nInsMark;
        } else {
            elem->m_nStepStart = -1;
            elem->m_nStepEnd = -1;
        }
    }
}

int CLDData::GetElemCoorByStep(long& row, long& col, int step) const {
    for (const CLDElementPtr& elem : GetElems()) {
        if (elem->m_eType != CLDElement::BlockComm && elem->m_nStepStart < step && step <= elem->m_nStepEnd) {
            row = elem->m_nRow;
            col = elem->m_nCol;
            return 1;
        }
    }
    return 0;
}
