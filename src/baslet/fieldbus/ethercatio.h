#pragma once
// Reading guard of the EtherCAT records: a count read from a file must fit the bytes that are left.

#include "platform/archive.h"

namespace ethercatio {

// Raises the archive's bad-index error when count records of at least minBytes each cannot follow.
inline void CheckCount(const CArchive& ar, quint64 count, quint64 minBytes) {
    if (count * minBytes > quint64(std::max<qint64>(0, ar.GetRemainingBytes())))
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
}

} // namespace ethercatio
