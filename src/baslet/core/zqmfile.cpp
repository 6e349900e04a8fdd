/*
 * Writes and checks the controller container through an open CFile and computes its CRC. A file is
 * built in a fixed order: head, then the caller's body, then the tail, which also goes back to
 * fill in the length. Exceptions of the file calls caught here become the result 0.
 */
#include "baslet/core/zqmfile.h"

#include "baslet/core/crc16.h"
#include "platform/file.h"

#include <algorithm>
#include <array>

namespace {

// CRC of the first `length` bytes of the file.
bool CrcOfPrefix(CFile& file, qint64 length, std::uint16_t& crc) {
    file.SeekToBegin();
    crc = 0;
    std::array<char, 64 * 1024> buffer;
    qint64 left = length;
    while (left > 0) {
        const qint64 got = file.Read(buffer.data(), std::min<qint64>(left, qint64(buffer.size())));
        // A file that ends early is a failure, not a CRC over fewer bytes.
        if (got <= 0)
            return false;
        // The CRC so far goes into the next call, so the blocks give the same value as one pass
        // over the whole.
        crc = g_XModemCRC16(reinterpret_cast<const std::uint8_t*>(buffer.data()), std::size_t(got), crc);
        left -= got;
    }
    return true;
}

} // namespace

int CZQMFile::WriteZQMFileHead(CFile& file, EnumZQMFileType kind) const {
    // the total length is written with the tail
    const auto head = zqm::Head(std::uint16_t(kind), m_wVersion);
    try {
        file.Write(head.data(), kHeadLength);
    } catch (const CException&) {
        return 0;
    }
    return 1;
}

int CZQMFile::WriteZQMFileTail(CFile& file) const {
    try {
        // Everything in the file now counts as head and body, so a second call would take the
        // first tail for part of the body.
        const qint64 bodyEnd = file.GetLength();
        if (bodyEnd < kHeadLength)
            return 0;
        std::array<std::uint8_t, 4> length;
        // A body of 100 bytes ends at 124, and the length stored is 128.
        zqm::PutU32(length.data(), std::uint32_t(bodyEnd + kTailLength));
        file.Seek(zqm::kLengthAt, CFile::begin);
        file.Write(length.data(), 4);
        // Taken after the length is in place, because the CRC covers the head too.
        std::uint16_t crc = 0;
        if (!CrcOfPrefix(file, bodyEnd, crc))
            return 0;
        file.Seek(bodyEnd, CFile::begin);
        const auto tail = zqm::Tail(crc);
        file.Write(tail.data(), kTailLength);
    } catch (const CException&) {
        return 0;
    }
    return 1;
}

int CZQMFile::ReadZQMFileHead(CFile& file, EnumZQMFileType expected) {
    std::array<std::uint8_t, kHeadLength> head;
    try {
        if (file.Read(head.data(), kHeadLength) != kHeadLength)
            return 0;
    } catch (const CException&) {
        return 0;
    }
    if (head[0] != zqm::kMagic0 || head[1] != zqm::kMagic1)
        return 0;
    if (zqm::GetU16(head.data() + zqm::kKindAt) != std::uint16_t(expected))
        return 0;
    // Reached only when magic and kind match, so a refused file leaves the version unchanged.
    m_wVersion = zqm::GetU16(head.data() + zqm::kVersionAt);
    return 1;
}

std::uint16_t CZQMFile::GetCRCValue(const std::uint8_t* data, std::size_t length) {
    return g_XModemCRC16(data, length);
}

int CZQMFile::GetFileCRCValue(const QString& path, std::uint16_t& crc) {
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return 0;
    try {
        const qint64 length = file.GetLength();
        std::uint16_t value = 0;
        if (length < kTailLength || !CrcOfPrefix(file, length - kTailLength, value))
            return 0;
        // The caller's value is set only on success.
        crc = value;
    } catch (const CException&) {
        return 0;
    }
    return 1;
}
