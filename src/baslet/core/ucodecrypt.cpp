#include "baslet/core/ucodecrypt.h"

#include "baslet/core/crc16.h"
#include "baslet/core/zqmfile.h"
#include "platform/fileutil.h"

#include <QFile>

#include <cstdint>

namespace {

constexpr qsizetype kMarkAt = zqm::kScrambleMarkAt;
constexpr char kScrambledMark = char(zqm::kScrambled);

// Key stream of a body: a 32-bit linear congruential generator seeded with the body length, so that the
// same image always scrambles the same way and the compiler stand-in can produce it.
void Mask(QByteArray& image) {
    const qsizetype bodyEnd = image.size() - CZQMFile::kTailLength;
    std::uint32_t state = 0x4C44524Eu ^ std::uint32_t(bodyEnd - CZQMFile::kHeadLength);
    for (qsizetype i = CZQMFile::kHeadLength; i < bodyEnd; ++i) {
        state = state * 1664525u + 1013904223u;
        image[i] = char(image[i] ^ char(state >> 24));
    }
}

void Reseal(QByteArray& image) {
    const qsizetype bodyEnd = image.size() - CZQMFile::kTailLength;
    const std::uint16_t crc =
        g_XModemCRC16(reinterpret_cast<const std::uint8_t*>(image.constData()), std::size_t(bodyEnd));
    image[bodyEnd] = char(crc >> 8);
    image[bodyEnd + 1] = char(crc & 0xFF);
}

bool ReadImage(const QString& path, QByteArray& image) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    image = file.readAll();
    return file.error() == QFileDevice::NoError &&
           image.size() >= CZQMFile::kHeadLength + CZQMFile::kTailLength && image.startsWith("\xCD\xAB");
}

} // namespace

int CUCodeCrypt::UCodeDecrypt(const QString& source, const QString& destination) {
    QByteArray image;
    if (!ReadImage(source, image))
        return 0;
    if (image[kMarkAt] == kScrambledMark) {
        Mask(image);
        image[kMarkAt] = 0;
        Reseal(image);
    }
    return platform::SaveFileAtomic(destination, image) ? 1 : 0;
}

int CUCodeCrypt::UCodeFileEncrypt(const QString& path) {
    QByteArray image;
    if (!ReadImage(path, image))
        return 0;
    if (image[kMarkAt] == kScrambledMark)
        return 1;
    image[kMarkAt] = kScrambledMark;
    Mask(image);
    Reseal(image);
    return platform::SaveFileAtomic(path, image) ? 1 : 0;
}
