/*
 * Stores and loads an element's grid record; both branches must keep the same order.
 */
#include "baslet/elements/elembase.h"

#include "platform/archive.h"

IMPLEMENT_RUNTIME_CLASS_ABSTRACT(CElemBase, CObject)

void CElemBase::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nThird << m_nCol << m_nRow;
    } else {
        ar >> m_nThird >> m_nCol >> m_nRow;
    }
}
