/*
 * Writes or reads a record's 16-bit marker in the byte order the caller picks, and raises the
 * invalid-file error under the archive's file name.
 */
#include "baslet/sysblock/sysblockio.h"

namespace sysblockio {

void Identity(CArchive& ar, quint16 id, bool verify, bool bigEndian) {
    if (ar.IsStoring()) {
        if (bigEndian)
            ar.WriteBE(id);
        else
            ar << id;
        return;
    }
    // The word is consumed even with verify off, which keeps the following fields aligned.
    const quint16 read = bigEndian ? ar.ReadBE<quint16>() : ar.Read<quint16>();
    if (verify && read != id)
        ThrowInvalidFile(ar);
}

void ThrowInvalidFile(const CArchive& ar) {
    throw CArchiveException(CArchiveException::invalidFile, ar.m_strFileName);
}

} // namespace sysblockio
