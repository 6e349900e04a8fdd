#pragma once
// Two-way field transfer for the system block records: one call writes the field when the archive is
// storing and reads it back when loading, so each record layout is written down once.

#include "platform/archive.h"

namespace sysblockio {

// Big-endian scalar (the system block's default byte order).
template <platform::ArchiveScalar T> void BE(CArchive& ar, T& value) {
    if (ar.IsStoring())
        ar.WriteBE(value);
    else
        value = ar.ReadBE<T>();
}

// Little-endian scalar (the stretches the layouts name).
template <platform::ArchiveScalar T> void LE(CArchive& ar, T& value) {
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// A stored value the reader skips.
template <platform::ArchiveScalar T> void PadBE(CArchive& ar, T value = 0) {
    if (ar.IsStoring())
        ar.WriteBE(value);
    else
        ar.ReadBE<T>();
}
template <platform::ArchiveScalar T> void PadLE(CArchive& ar, T value = 0) {
    if (ar.IsStoring())
        ar << value;
    else
        ar.Read<T>();
}

// A 16-bit identity or marker: written as given; on reading, with verify set, anything else raises the
// invalid-file error.
void Identity(CArchive& ar, quint16 id, bool verify = true, bool bigEndian = true);

[[noreturn]] void ThrowInvalidFile(const CArchive& ar);

} // namespace sysblockio
