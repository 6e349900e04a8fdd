#include "baslet/core/zqmfile.h"

#include "baslet/core/crc16.h"
#include "platform/file.h"

#include <QtEndian>

#include <algorithm>
#include <array>

namespace {

constexpr std::uint8_t kMagic0 = 0xCD;
constexpr std::uint8_t kMagic1 = 0xAB;
constexpr std::uint8_t kTailMark0 = 0x34;
constexpr std::uint8_t kTailMark1 = 0x12;
constexpr int kLengthOffset = 20;

// CRC of the first `length` bytes of the file.
bool CrcOfPrefix(CFile& file, qint64 length, std::uint16_t& crc) {
    file.SeekToBegin();
    crc = 0;
    std::array<char, 64 * 1024> buffer;
    qint64 left = length;
    while (left > 0) {
        const qint64 got = file.Read(buffer.data(), std::min<qint64>(left, qint64(buffer.size())));
        if (got <= 0)
            return false;
        crc = g_XModemCRC16(reinterpret_cast<const std::uint8_t*>(buffer.data()), std::size_t(got), crc);
        left -= got;
    }
    return true;
}

} // namespace

int CZQMFile::WriteZQMFileHead(CFile& file, EnumZQMFileType kind) const {
    std::array<std::uint8_t, kHeadLength> head{};
    head[0] = kMagic0;
    head[1] = kMagic1;
    qToBigEndian<std::uint16_t>(std::uint16_t(kind), head.data() + 2);
    qToBigEndian<std::uint16_t>(m_wVersion, head.data() + 4);
    // bytes 6..19 reserved (zero); 20..23 the total length, written with the tail
    try {
        file.Write(head.data(), kHeadLength);
    } catch (const CException&) {
        return 0;
    }
    return 1;
}

int CZQMFile::WriteZQMFileTail(CFile& file) const {
    try {
        const qint64 bodyEnd = file.GetLength();
        if (bodyEnd < kHeadLength)
            return 0;
        std::array<std::uint8_t, 4> length;
        qToBigEndian<std::uint32_t>(std::uint32_t(bodyEnd + kTailLength), length.data());
        file.Seek(kLengthOffset, CFile::begin);
        file.Write(length.data(), 4);
        std::uint16_t crc = 0;
        if (!CrcOfPrefix(file, bodyEnd, crc))
            return 0;
        file.Seek(bodyEnd, CFile::begin);
        std::array<std::uint8_t, kTailLength> tail;
        qToBigEndian<std::uint16_t>(crc, tail.data());
        tail[2] = kTailMark0;
        tail[3] = kTailMark1;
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
    if (head[0] != kMagic0 || head[1] != kMagic1)
        return 0;
    if (qFromBigEndian<std::uint16_t>(head.data() + 2) != std::uint16_t(expected))
        return 0;
    m_wVersion = qFromBigEndian<std::uint16_t>(head.data() + 4);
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
        crc = value;
    } catch (const CException&) {
        return 0;
    }
    return 1;
}
