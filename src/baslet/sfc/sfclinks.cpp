// Compile links of SFC elements: head and tail lists, visit queries, the compiled inner ladder trees.
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcelement.h"

#include <algorithm>

namespace {
// Drops every entry for the element, since AddHeads and AddTails can list it more than once.
// Returns 0 if at least one went, -1 if none did or there is no list yet.
long RemoveEntries(CSFCElemList* list, const CSFCElementPtr& elem) {
    if (list == nullptr)
        return -1;
    const auto before = list->size();
    list->remove_if([&elem](const CSFCElemPtr& entry) { return entry == elem; });
    return list->size() != before ? 0 : -1;
}

// A list that is absent or empty counts as confirmed. Lines are tested like other entries, unlike
// in UnConfirmedElemCount.
bool AllConfirmed(const CSFCElemList* list) {
    return list == nullptr || std::all_of(list->begin(), list->end(), [](const CSFCElemPtr& entry) {
               return entry->GetVisitStatus() != CSFCElemBase::VISIT_NONE;
           });
}

CSFCElemPtr FrontOf(CSFCElemList& list) {
    return list.empty() ? CSFCElemPtr() : list.front();
}
CSFCElemPtr BackOf(CSFCElemList& list) {
    return list.empty() ? CSFCElemPtr() : list.back();
}
} // namespace

// Lists are made on demand because ClearCompileConnect takes them away. The getters come through
// here and so never return null, whereas the size queries create nothing and report 0.
void CSFCElement::CreateLinkLists() {
    if (!m_pHeadList)
        m_pHeadList = std::make_unique<CSFCElemList>();
    if (!m_pTailList)
        m_pTailList = std::make_unique<CSFCElemList>();
}

CSFCElemList* CSFCElement::GetHeadList() {
    CreateLinkLists();
    return m_pHeadList.get();
}

CSFCElemList* CSFCElement::GetTailList() {
    CreateLinkLists();
    return m_pTailList.get();
}

int CSFCElement::HeadSize() const {
    return m_pHeadList ? static_cast<int>(m_pHeadList->size()) : 0;
}

int CSFCElement::TailSize() const {
    return m_pTailList ? static_cast<int>(m_pTailList->size()) : 0;
}

long CSFCElement::AddHead(const CSFCElementPtr& elem) {
    CSFCElemList* list = GetHeadList();
    if (list->Lookup(elem))
        return -1;
    list->push_back(elem);
    return 0;
}

long CSFCElement::AddTail(const CSFCElementPtr& elem) {
    CSFCElemList* list = GetTailList();
    if (elem && elem->IsJumpOrReset()) {
        // One jump and one reset per target step among the tails.
        const QString target = elem->GetSoftAddr(true, nullptr);
        for (const CSFCElemPtr& entry : *list) {
            // A second jump to the same step is reported as added although the list stays as it
            // is. A jump and a reset to one step differ in kind and are both kept.
            if (entry->GetType() == elem->GetType() && entry->GetSoftAddr(true, nullptr) == target)
                return 0;
        }
    }
    if (list->Lookup(elem))
        return -1;
    list->push_back(elem);
    return 0;
}

long CSFCElement::RemoveHead(const CSFCElementPtr& elem) {
    return RemoveEntries(m_pHeadList.get(), elem);
}

long CSFCElement::RemoveTail(const CSFCElementPtr& elem) {
    return RemoveEntries(m_pTailList.get(), elem);
}

// Appends in order with no check for duplicates, unlike AddHead. A null list changes nothing, and
// the element's own list is skipped, as appending it would double every entry.
bool CSFCElement::AddHeads(const CSFCElemList* list) {
    CSFCElemList* own = GetHeadList();
    if (list != nullptr && list != own)
        own->insert(own->end(), list->begin(), list->end());
    return true;
}

bool CSFCElement::AddTails(const CSFCElemList* list) {
    CSFCElemList* own = GetTailList();
    if (list != nullptr && list != own)
        own->insert(own->end(), list->begin(), list->end());
    return true;
}

// Replaces the links instead of adding to them; a null list empties them.
bool CSFCElement::CopyHeadList(const CSFCElemList* list) {
    CSFCElemList* own = GetHeadList();
    *own = list != nullptr ? *list : CSFCElemList();
    return true;
}

bool CSFCElement::CopyTailList(const CSFCElemList* list) {
    CSFCElemList* own = GetTailList();
    *own = list != nullptr ? *list : CSFCElemList();
    return true;
}

void CSFCElement::ClearInnerLDCompileStatus() {
    if (!m_pLDData)
        return;
    m_pLDData->ClearAllElemVisitFlag();
    m_pLDData->ClearAllConnVisitFlag();
}

bool CSFCElement::IsAllHeadConfirmed() const {
    return AllConfirmed(m_pHeadList.get());
}

bool CSFCElement::IsAllTailConfirmed() const {
    return AllConfirmed(m_pTailList.get());
}

// Here -1 means that no list exists, while 0 means that no entry other than a line is waiting.
// IsAllHeadConfirmed treats a missing list as confirmed and also looks at lines, so the two
// answers can differ.
long CSFCElement::UnConfirmedHeadCount() const {
    return m_pHeadList ? m_pHeadList->UnConfirmedElemCount() : -1;
}

long CSFCElement::UnConfirmedTailCount() const {
    return m_pTailList ? m_pTailList->UnConfirmedElemCount() : -1;
}

// Resets visit marks but keeps the links, so the linked elements can be walked again.
// ClearCompileConnect does the reverse: it drops links and trees and leaves this element's own
// visit status alone.
void CSFCElement::ClearCompileStatus() {
    SetVisitStatus(VISIT_NONE);
    ClearInnerLDCompileStatus();
}

void CSFCElement::ClearCompileConnect() {
    ClearInnerLDCompileStatus();
    // Moved out first: releasing a handle may delete an element that links back to this one.
    auto heads = std::move(m_pHeadList);
    auto tails = std::move(m_pTailList);
    auto trees = std::move(m_pTreeList);
}

// The ends of the two lists, as the names say: no compiler here relies on another answer, and the lists
// are never stored.
CSFCElemPtr CSFCElement::FirstHead() {
    return FrontOf(*GetHeadList());
}

CSFCElemPtr CSFCElement::LastHead() {
    return BackOf(*GetHeadList());
}

CSFCElemPtr CSFCElement::FirstTail() {
    return FrontOf(*GetTailList());
}

CSFCElemPtr CSFCElement::LastTail() {
    return BackOf(*GetTailList());
}

// Considers only tails marked VISIT_DONE, and the earlier of two in one column wins: for columns
// 3, 1, 1 the leftmost is the second entry. With no such tail the result is empty.
CSFCElementPtr CSFCElement::TailExtreme(bool rightmost) const {
    CSFCElemPtr best;
    if (m_pTailList) {
        for (const CSFCElemPtr& entry : *m_pTailList) {
            if (entry->GetVisitStatus() != VISIT_DONE)
                continue;
            if (!best || (rightmost ? entry->GetCol() > best->GetCol() : entry->GetCol() < best->GetCol()))
                best = entry;
        }
    }
    return CSFCElementPtr::DynamicCast(best);
}

CSFCElementPtr CSFCElement::GetLeftTailElem() const {
    return TailExtreme(false);
}

CSFCElementPtr CSFCElement::GetRightTailElem() const {
    return TailExtreme(true);
}

// Follows finished tails recursively and lets each stand for the farthest element found beyond it,
// or for itself if there is none. A tail in column 8 whose only finished tail is in column 3
// therefore counts as 3. Nothing records the path taken, so the finished links must not form a
// loop.
CSFCElementPtr CSFCElement::GetFarRightElem() const {
    CSFCElemPtr best;
    if (!m_pTailList)
        return {};
    for (const CSFCElemPtr& entry : *m_pTailList) {
        if (entry->GetVisitStatus() != VISIT_DONE)
            continue;
        CSFCElemPtr candidate;
        if (const auto* element = dynamic_cast<const CSFCElement*>(entry.get()))
            candidate = element->GetFarRightElem();
        if (!candidate)
            candidate = entry;
        if (!best || candidate->GetCol() > best->GetCol())
            best = candidate;
    }
    return CSFCElementPtr::DynamicCast(best);
}

// Creates an empty tree list on first use, so callers get a valid pointer that this element still
// owns.
CTreeList* CSFCElement::GetInnerLDTreeList() {
    if (!m_pTreeList)
        m_pTreeList = std::make_unique<CTreeList>();
    return m_pTreeList.get();
}

CTreeList* CSFCElement::SetInnerLDTreeList(CTreeList* list) {
    // The element takes ownership, so the list must come from new and have no other owner. Passing
    // the list already held is skipped because reset would delete it and keep the dead pointer;
    // null discards the current one.
    if (list != m_pTreeList.get())
        m_pTreeList.reset(list);
    return list;
}
