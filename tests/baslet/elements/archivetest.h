#pragma once
// Stores an object into memory and reads it back, for byte-exact checks of document bodies.

#include "baslet/core/basedata.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <QByteArray>

namespace archivetest {

template <typename T> QByteArray Store(T& object) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    return file.Data();
}

template <typename T> void Load(T& object, const QByteArray& bytes) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
    ar.Close();
}

// What an empty document writes before its body: the header and the empty local variable table.
inline QByteArray DocumentPrefix() {
    CBaseData empty;
    return Store(empty);
}

// Little-endian helpers for writing expected bytes by hand.
inline QByteArray U16(quint16 v) {
    return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8));
}
inline QByteArray U32(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) {
        b[i] = char(v >> (8 * i));
    }
    return b;
}

} // namespace archivetest
