/*
 * Stores and restores a list of chart elements, finds its outermost members and applies bulk
 * changes to them. The kind is written ahead of each record because loading needs it to build the
 * right object before that object can read its own data. The position searches share one scan and
 * differ only in the comparison they pass. They return handles to the listed elements, so a change
 * made through a result also shows in the list.
 */
#include "baslet/sfc/sfcelemlist.h"

#include "baslet/sfc/sfcelement.h"
#include "platform/archive.h"

namespace {
// The first listed element wins unless a later one is strictly better.
template <class Better> CSFCElemPtr Extreme(const CSFCElemList& list, Better better) {
    CSFCElemPtr best;
    for (const CSFCElemPtr& elem : list) {
        if (!best || better(elem, best))
            best = elem;
    }
    return best;
}
} // namespace

void CSFCElemList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(size());
        for (const CSFCElemPtr& elem : *this) {
            ar << static_cast<int32_t>(elem->GetType());
            elem->Serialize(ar);
        }
        return;
    }
    // Elements gather in a separate list and are swapped in only at the end, so an exception from
    // an element's own record also leaves this list empty, not half filled. A count of zero or
    // less reads no elements.
    clear();
    const auto count = ar.Read<int32_t>();
    CSFCElemList read;
    for (int32_t i = 0; i < count; ++i) {
        CSFCElemPtr elem = CSFCElemBase::CreateElem(ar.Read<int32_t>());
        if (!elem)
            throw CArchiveException(CArchiveException::badClass);
        elem->Serialize(ar);
        read.push_back(elem);
    }
    swap(read);
}

bool CSFCElemList::HasSFCElement() const {
    for (const CSFCElemPtr& elem : *this) {
        if (elem->GetType() != CSFCElemBase::SFC_LINE && elem->GetType() != CSFCElemBase::SFC_NONE)
            return true;
    }
    return false;
}

CSFCElemPtr CSFCElemList::Lookup(const CSFCElemPtr& elem) const {
    for (const CSFCElemPtr& entry : *this) {
        if (entry == elem)
            return entry;
    }
    return {};
}

CSFCElemPtr CSFCElemList::GetStartItem() const {
    return Extreme(*this, [](const CSFCElemPtr& a, const CSFCElemPtr& b) {
        return a->GetCoordinate() < b->GetCoordinate();
    });
}

CSFCElemPtr CSFCElemList::GetLowestElem() const {
    return Extreme(*this,
                   [](const CSFCElemPtr& a, const CSFCElemPtr& b) { return a->GetRow() > b->GetRow(); });
}

CSFCElemPtr CSFCElemList::GetLeftElem() const {
    return Extreme(*this,
                   [](const CSFCElemPtr& a, const CSFCElemPtr& b) { return a->GetCol() < b->GetCol(); });
}

CSFCElemPtr CSFCElemList::GetRightElem() const {
    return Extreme(*this,
                   [](const CSFCElemPtr& a, const CSFCElemPtr& b) { return a->GetCol() > b->GetCol(); });
}

// The shared elements themselves move, so a CSFCElemMap holding the same handles keeps its old
// keys until PutRightKey files them again.
bool CSFCElemList::MoveAllElements(long rows, long columns) {
    if (empty())
        return false;
    for (const CSFCElemPtr& elem : *this) {
        elem->MoveLeft(columns);
        elem->MoveUp(rows);
    }
    return true;
}

void CSFCElemList::AddTail(const CSFCElementPtr& elem) {
    for (const CSFCElemPtr& entry : *this)
        entry->AddTail(elem);
}

// Lines are left out even when unvisited, so a list holding nothing but lines counts 0.
long CSFCElemList::UnConfirmedElemCount() const {
    long count = 0;
    for (const CSFCElemPtr& elem : *this) {
        if (elem->GetType() != CSFCElemBase::SFC_LINE && elem->GetVisitStatus() == CSFCElemBase::VISIT_NONE)
            ++count;
    }
    return count;
}
