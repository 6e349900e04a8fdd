#pragma once
// Container of the compiled controller files written and read through a file; the layout is
// zqmcontainer.h's.

#include "baslet/core/sharedtypes.h"
#include "baslet/core/zqmcontainer.h"

#include <QString>

#include <cstddef>
#include <cstdint>

class CFile;

class CZQMFile {
public:
    static constexpr int kHeadLength = zqm::kHeadLength;
    static constexpr int kTailLength = zqm::kTailLength;

    explicit CZQMFile(std::uint16_t version = 0) : m_wVersion(version) {}

    std::uint16_t GetVersion() const { return m_wVersion; }
    void SetVersion(std::uint16_t version) { m_wVersion = version; }

    // Writes the head at the file's position with the kind and this object's version; the length is filled
    // in by WriteZQMFileTail. 1 when written.
    int WriteZQMFileHead(CFile& file, EnumZQMFileType kind) const;
    // Completes the length field and appends the CRC tail. The file must be open for reading and writing
    // and hold exactly head and body. 1 when written.
    int WriteZQMFileTail(CFile& file) const;
    // Reads the head at the file's position: 1 when the magic and the kind match; the version is then taken.
    int ReadZQMFileHead(CFile& file, EnumZQMFileType expected);

    static std::uint16_t GetCRCValue(const std::uint8_t* data, std::size_t length);
    // CRC of the file without its last four bytes (equal to the stored tail CRC of a sound file).
    static int GetFileCRCValue(const QString& path, std::uint16_t& crc);

private:
    std::uint16_t m_wVersion;
};
