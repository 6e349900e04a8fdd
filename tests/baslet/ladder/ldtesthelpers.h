#pragma once
// Helpers shared by the ladder tests: archives over memory, hand-written byte vectors, small diagrams.

#include "baslet/ladder/lddata.h"
#include "platform/archive.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace ldtest {

// Bytes from a hex text; blanks are ignored.
inline QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

inline QByteArray Store(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Data();
}

inline void Load(const QByteArray& bytes, const std::function<void(CArchive&)>& read) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// Places a new element of the kind at the cell, with its text.
inline CLDElementPtr Put(CLDData& data, CLDElement::EnumElemType kind, int row, int col,
                         const QString& text = {}, int width = 1) {
    CLDElementPtr elem = CLDData::CreateCorrespondElem(kind);
    elem->m_strText = text;
    elem->m_nWidth = static_cast<uint16_t>(width);
    data.PlaceElem(elem, row, col);
    return elem;
}

inline CLDElementPtr At(const CLDData& data, int row, int col) {
    CLDElementPtr elem;
    data.GetElemByCoor(tagCoordinate(row, col), elem);
    return elem;
}

} // namespace ldtest
