/*
 * Keeps the elements that meet at a connector in two lists, those leaving it and those arriving,
 * and edits both through one shared routine. CLDData wires an element by inserting it here, and a
 * connector that loses its last element asks its owner to drop it. The id arrays are copies of the
 * lists' keys and must be rebuilt after the lists change.
 */
#include "baslet/ladder/ldconnector.h"

#include "baslet/ladder/lddata.h"

#include <algorithm>

CLDConnector::CLDConnector() {
    m_nRow = 0;
    m_nCol = 0;
}

CLDConnector::CLDConnector(int32_t id, CLDData* owner) : CLDConnector() {
    m_nID = id;
    m_pOwner = owner;
}

int CLDConnector::GetNVstNumOfHeadList() const {
    return static_cast<int>(std::count_if(m_lstHead.begin(), m_lstHead.end(),
                                          [](const CLDElementPtr& e) { return !e->m_bVisited; }));
}

int CLDConnector::GetNVstNumOfTailList() const {
    return static_cast<int>(std::count_if(m_lstTail.begin(), m_lstTail.end(),
                                          [](const CLDElementPtr& e) { return !e->m_bVisited; }));
}

void CLDConnector::UpdateHead(const CLDElementPtr& elem, CLDElement::EnumUpdateAction action,
                              const CLDElementPtr& other) {
    Update(m_lstHead, elem, action, other);
}

void CLDConnector::UpdateTail(const CLDElementPtr& elem, CLDElement::EnumUpdateAction action,
                              const CLDElementPtr& other) {
    Update(m_lstTail, elem, action, other);
}

// Elements are matched by m_nKey, and an element that is not in the list leaves it unchanged.
void CLDConnector::Update(CLDElemList& list, const CLDElementPtr& elem, CLDElement::EnumUpdateAction action,
                          const CLDElementPtr& other) {
    const auto sameKey = [&elem](const CLDElementPtr& e) { return e->m_nKey == elem->m_nKey; };
    switch (action) {
    case CLDElement::Insert: {
        const tagCoordinate at = elem->GetCoordinate();
        // Inserting before the first element not less than the new one keeps the list sorted by
        // row, then column. CLDData::BranchConns relies on this when it splits a list from its
        // back.
        const auto pos = std::find_if(list.begin(), list.end(),
                                      [&at](const CLDElementPtr& e) { return e->GetCoordinate() >= at; });
        list.insert(pos, elem);
        break;
    }
    case CLDElement::Remove: {
        // Removing the last element can drop the diagram's reference to this connector, so nothing
        // after that call touches a member.
        const auto pos = std::find_if(list.begin(), list.end(), sameKey);
        if (pos != list.end())
            list.erase(pos);
        // The last element gone: the connector leaves its diagram (the left power rail stays).
        if (m_lstHead.empty() && m_lstTail.empty() && m_nID != 0 && m_pOwner != nullptr)
            m_pOwner->RemoveConn(static_cast<uint32_t>(m_nID));
        break;
    }
    case CLDElement::Replace: {
        const auto pos = std::find_if(list.begin(), list.end(), sameKey);
        // The new element takes the old one's place without sorting again.
        if (pos != list.end())
            *pos = other;
        break;
    }
    }
}

void CLDConnector::UpdateHeadIDFromPoint() {
    m_arrHeadID.clear();
    for (const CLDElementPtr& e : m_lstHead)
        m_arrHeadID.append(e->GetKey());
}

void CLDConnector::UpdateTailIDFromPoint() {
    m_arrTailID.clear();
    for (const CLDElementPtr& e : m_lstTail)
        m_arrTailID.append(e->GetKey());
}
