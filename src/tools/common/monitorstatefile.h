#pragma once
// What both monitors' state files do alike: one field stored or loaded by the archive's direction, the
// link record's first nine words, and the file written through a temporary one or read whole.

#include "trellink/commtypes.h"

#include "platform/archive.h"

#include <functional>

struct tagSerialInfo;

template <typename T> void SerializeField(CArchive& ar, T& value) {
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// Port, baud rate, data bits, stop bits, parity, controller address, TCP port, USB device and extra
// reply seconds; the local adapter and the link kind are not among them.
void SerializeMonitorLink(CArchive& ar, tagSerialInfo& link);

// The fields both state files begin with: a reserved word (written 0, skipped on reading), the link
// kind, the link's nine words and the sampling period in ms.
void SerializeMonitorHeader(CArchive& ar, EnumInterfaceType& kind, tagSerialInfo& link, qint32& period);

// Stores through store into memory, creates the missing folders and replaces the file through a
// temporary one, so that a failed write leaves the previous file. 1 on success.
int SaveMonitorStateFile(const QString& path, const std::function<void(CArchive&)>& store);
// Loads the whole file through load. 0 without a readable file (load not called) or when load raised an
// archive error (what it read before stays); 1 on success.
int LoadMonitorStateFile(const QString& path, const std::function<void(CArchive&)>& load);
