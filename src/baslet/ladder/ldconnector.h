#pragma once

#include "baslet/ladder/ldelement.h"

#include <QList>

class CLDData;

// A node of the connection graph, on the left edge of a column; elements are its edges.
class CLDConnector : public CLDRefObject {
    DECLARE_RUNTIME_CLASS(CLDConnector)

    CLDConnector();
    CLDConnector(int32_t id, CLDData* owner);

    void Serialize(CArchive& ar) override;

    int GetNumOfHeadList() const { return static_cast<int>(m_lstHead.size()); }
    int GetNumOfTailList() const { return static_cast<int>(m_lstTail.size()); }
    int GetNVstNumOfHeadList() const;
    int GetNVstNumOfTailList() const;

    void UpdateHead(const CLDElementPtr& elem, CLDElement::EnumUpdateAction action,
                    const CLDElementPtr& other = {});
    void UpdateTail(const CLDElementPtr& elem, CLDElement::EnumUpdateAction action,
                    const CLDElementPtr& other = {});
    void UpdateHeadIDFromPoint();
    void UpdateTailIDFromPoint();

    int32_t m_nID = 0;
    CLDElemList m_lstHead; // elements that leave this connector to the right
    CLDElemList m_lstTail; // elements that arrive at it from the left
    QList<uint32_t> m_arrHeadID;
    QList<uint32_t> m_arrTailID;
    CLDData* m_pOwner = nullptr;
    int32_t m_bVisited = 0;

private:
    void Update(CLDElemList& list, const CLDElementPtr& elem, CLDElement::EnumUpdateAction action,
                const CLDElementPtr& other);
};
