/*
 * Ties the monitor rows to the document base class, which handles the header, while emptying,
 * address form and storage are passed on to the row array.
 */
#include "baslet/elements/elemmondata.h"

IMPLEMENT_RUNTIME_CLASS(CElemMonData, CBaseData, 1)

CElemMonData::CElemMonData() = default;
CElemMonData::~CElemMonData() = default;

void CElemMonData::DeleteContents() {
    m_array.ReleaseAll();
    CBaseData::DeleteContents();
}

void CElemMonData::SetAddressingWay(const CGVTList* list, int flag) {
    for (int i = 0; i < m_array.GetSize(); ++i) {
        m_array.GetAt(i)->SetAddressingWay(list, flag);
    }
}

void CElemMonData::Serialize(CArchive& ar) {
    // The header precedes the rows both ways, so this call stays first.
    CBaseData::Serialize(ar);
    m_array.Serialize(ar);
}
