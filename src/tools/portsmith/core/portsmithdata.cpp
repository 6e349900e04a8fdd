/*
 * Holds the rules for the byte lengths and buffer offsets of table entries, and reads and writes
 * the project file. A file is a 24-byte head, a body with a module count and fixed-size module
 * blocks, and four closing bytes with checksum and end mark. Storing builds this in memory with
 * Image and writes it in one piece; loading checks the magic, version and count and then reads
 * module by module. Length, checksum and end mark are compared in ImageIntact, which Serialize
 * does not call.
 */
#include "tools/portsmith/core/portsmithdata.h"

#include "baslet/core/archivefile.h"
#include "baslet/core/crc16.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

#include <algorithm>

namespace portsmith {

namespace {

constexpr int kLoadBuffer = 4096;
constexpr int kStoreBuffer = 16384;
constexpr std::uint16_t kMagic = 0xABCD;
constexpr std::uint16_t kVersion = 0x0100;
constexpr std::uint16_t kClosing = 0x1234;
// Two bytes of magic, two of version, 16 zeros and the four-byte length, which therefore starts at
// offset 20.
constexpr int kHeadSize = 24;
constexpr int kLengthOffset = 20;
constexpr int kBodyHeadSize = 8;

void Skip(CArchive& ar, int count) {
    ar.ReadBytes(count);
}

void Zeros(CArchive& ar, int count) {
    ar.Write(QByteArray(count, '\0'));
}

quint32 BigEndian32(const QByteArray& bytes, int at) {
    // The casts to quint8 keep a byte above 127 from being sign-extended into the higher bits.
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 |
           quint32(quint8(bytes[at + 2])) << 8 | quint32(quint8(bytes[at + 3]));
}

std::uint16_t Crc(const QByteArray& bytes, qsizetype length) {
    return g_XModemCRC16(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(length));
}

} // namespace

BufferSide FunctionSide(std::uint8_t function) {
    switch (function) {
    case 1:
    case 2:
    case 37:
    case 3:
    case 4:
    case 38:
    case 49:
        return BufferSide::Receive;
    case 5:
    case 15:
    case 33:
    case 34:
    case 6:
    case 16:
    case 35:
    case 36:
    case 20:
    case 50:
        return BufferSide::Transmit;
    // Both sides advance by fixed amounts in ComputeOffsets, so UpdateByteLength gives this
    // function length 0.
    case 48:
        return BufferSide::Both;
    default:
        return BufferSide::None;
    }
}

void CComTable::UpdateByteLength() {
    const int count = m_wCount;
    switch (m_byFunction) {
    case 1:
    case 2:
    case 37:
    case 5:
    case 15:
    case 33:
    case 34:
        // One bit per item, rounded up to whole bytes: 8 items take 1 byte, 9 take 2.
        m_wByteLength = std::uint16_t((count + 7) / 8);
        break;
    case 3:
    case 4:
    case 38:
    case 6:
    case 16:
    case 35:
    case 36:
        m_wByteLength = std::uint16_t(count * 2);
        break;
    case 49:
    case 20:
    case 50:
        m_wByteLength = std::uint16_t(count);
        break;
    default:
        m_wByteLength = 0;
    }
}

void CComTable::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Storing recomputes the length so the record matches its function and count; loading
        // takes the stored length as it is.
        UpdateByteLength();
        ar << m_bySwitch << m_byStation << m_byOption << m_byValueA << m_byFunction << m_byValueB << m_wValueC
           << m_wValueD << m_wCount << m_wByteLength << m_byReserved1 << m_byReserved2;
    } else {
        ar >> m_bySwitch >> m_byStation >> m_byOption >> m_byValueA >> m_byFunction >> m_byValueB >>
            m_wValueC >> m_wValueD >> m_wCount >> m_wByteLength >> m_byReserved1 >> m_byReserved2;
    }
}

// Lists where the data of each entry starts, using the lengths as they stand, so UpdateByteLength
// must have run before. Function 3 with 10 items, then function 1 with 9, gives "R=0" and "R=20"
// and a receive total of 22.
tagOffsets ComputeOffsets(const QList<CComTable>& table) {
    tagOffsets out;
    for (const CComTable& entry : table) {
        switch (FunctionSide(entry.m_byFunction)) {
        case BufferSide::Receive:
            out.texts.append(QStringLiteral("R=%1").arg(out.nReceive));
            out.nReceive += entry.m_wByteLength;
            break;
        case BufferSide::Transmit:
            out.texts.append(QStringLiteral("T=%1").arg(out.nTransmit));
            out.nTransmit += entry.m_wByteLength;
            break;
        case BufferSide::Both:
            out.texts.append(QStringLiteral("R=%1,T=%2").arg(out.nReceive).arg(out.nTransmit));
            out.nReceive += 8;
            out.nTransmit += 4;
            break;
        // An empty text keeps the list in step with the table's rows.
        case BufferSide::None:
            out.texts.append(QString());
        }
    }
    out.bFits = out.nReceive <= kBufferLimit && out.nTransmit <= kBufferLimit;
    return out;
}

int CPortsmithBase::OpenFile(const QString& path) {
    return g_LoadArchiveFile(path, kLoadBuffer, [this](CArchive& ar) { return Serialize(ar); });
}

int CPortsmithBase::SaveFile(const QString& path) {
    return g_SaveArchiveFile(path, kStoreBuffer, [this](CArchive& ar) { return Serialize(ar); });
}

int CPortsmithBase::Serialize(CArchive&) {
    return 1;
}

int CPortsmithModuleData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        const int count = std::min<int>(int(m_arrTable.size()), kRecordsPerModule);
        ar << std::uint8_t(m_nSlot) << std::uint8_t(count);
        Zeros(ar, 14);
        for (int j = 0; j < kRecordsPerModule; ++j) {
            // Unused places are filled with default records, so a block has the same size whatever
            // the count; loading relies on this.
            CComTable record = j < count ? m_arrTable[j] : CComTable{};
            record.Serialize(ar);
            // Serialize ran on a copy, so the recomputed length is carried back to the table.
            if (j < count)
                m_arrTable[j].m_wByteLength = record.m_wByteLength;
        }
        return 1;
    }
    m_arrTable.clear();
    std::uint8_t slot = 0;
    std::uint8_t count = 0;
    ar >> slot >> count;
    Skip(ar, 14);
    m_nSlot = slot;
    // Reads the unused records too, which leaves the stream at the next module.
    for (int j = 0; j < kRecordsPerModule; ++j) {
        CComTable record;
        record.Serialize(ar);
        if (j < count)
            m_arrTable.append(record);
    }
    return 1;
}

CPortsmithModuleData* CPortsmithProjectData::FindModule(int slot) {
    // The result points into m_arrModules, so it must not be used after modules are added or
    // removed.
    for (CPortsmithModuleData& module : m_arrModules)
        if (module.m_nSlot == slot)
            return &module;
    return nullptr;
}

bool CPortsmithProjectData::RemoveModule(int slot) {
    for (qsizetype i = 0; i < m_arrModules.size(); ++i)
        if (m_arrModules[i].m_nSlot == slot) {
            m_arrModules.removeAt(i);
            return true;
        }
    return false;
}

QByteArray CPortsmithProjectData::Image() {
    CMemFile body;
    {
        CArchive ar(&body, CArchive::store, kStoreBuffer);
        ar << std::uint8_t(m_arrModules.size());
        Zeros(ar, 7);
        for (CPortsmithModuleData& module : m_arrModules)
            module.Serialize(ar);
        // Closing flushes the archive's buffer into body, which has to happen before its size is
        // taken below.
        ar.Close();
    }
    const quint32 total = quint32(body.Data().size() + kHeadSize + 4);
    QByteArray image;
    image.reserve(qsizetype(total));
    image.append(char(kMagic & 0xFF)).append(char(kMagic >> 8));
    image.append(char(kVersion & 0xFF)).append(char(kVersion >> 8));
    image.append(QByteArray(16, '\0'));
    // The length is stored high byte first, unlike the words around it, and BigEndian32 reads it
    // back that way.
    image.append(char(total >> 24)).append(char(total >> 16)).append(char(total >> 8)).append(char(total));
    image.append(body.Data());
    // Covers head and body including the length, but not the four bytes that follow.
    const std::uint16_t crc = Crc(image, image.size());
    image.append(char(crc & 0xFF)).append(char(crc >> 8));
    image.append(char(kClosing & 0xFF)).append(char(kClosing >> 8));
    return image;
}

bool CPortsmithProjectData::ImageIntact(const QByteArray& image) {
    const qsizetype size = image.size();
    // The size test comes first, because the reads below index from both ends.
    if (size < kEmptyFileSize || BigEndian32(image, kLengthOffset) != quint32(size))
        return false;
    const std::uint16_t stored = std::uint16_t(quint8(image[size - 4]) | quint8(image[size - 3]) << 8);
    return stored == Crc(image, size - 4) && quint8(image[size - 2]) == (kClosing & 0xFF) &&
           quint8(image[size - 1]) == (kClosing >> 8);
}

int CPortsmithProjectData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.Write(Image());
        return 1;
    }
    // Emptied before the checks, so a refused file leaves no modules.
    m_arrModules.clear();
    std::uint16_t magic = 0;
    std::uint16_t version = 0;
    ar >> magic >> version;
    if (magic != kMagic || version != kVersion)
        return 0;
    Skip(ar, kHeadSize - 4);
    std::uint8_t count = 0;
    ar >> count;
    Skip(ar, kBodyHeadSize - 1);
    // A count the remaining bytes cannot hold is damage: nothing is made room for.
    if (qint64(count) * kModuleBlockSize > ar.GetRemainingBytes())
        throw CArchiveException(CArchiveException::endOfFile);
    for (int i = 0; i < count; ++i) {
        CPortsmithModuleData module;
        module.Serialize(ar);
        m_arrModules.append(module);
    }
    return 1;
}

} // namespace portsmith
