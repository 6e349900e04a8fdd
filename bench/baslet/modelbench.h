#pragma once
// Helpers of the ladder and SFC model benchmarks: a ladder element placed with its text, and a
// document body saved into memory.

#include "baslet/core/basedata.h"
#include "baslet/ladder/lddata.h"
#include "platform/archive.h"

#include <QByteArray>
#include <QString>

namespace modelbench {

inline CLDElementPtr Put(CLDData& data, CLDElement::EnumElemType kind, int row, int col,
                         const QString& text) {
    CLDElementPtr elem = CLDData::CreateCorrespondElem(kind);
    elem->m_strText = text;
    data.PlaceElem(elem, row, col);
    return elem;
}

inline QByteArray Save(CBaseData& doc) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    doc.Serialize(ar);
    ar.Close();
    return file.Detach();
}

} // namespace modelbench
