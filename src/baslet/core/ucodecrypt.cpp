/*
 * Converts controller images between their plain and scrambled forms. Both entry points read the
 * whole file into memory, let zqm::SetScrambled change it there and hand the result to an atomic
 * save.
 */
#include "baslet/core/ucodecrypt.h"

#include "baslet/core/zqmfile.h"
#include "platform/fileutil.h"

#include <QFile>

#include <cstdint>

namespace {

// Asks for at least 28 bytes, 24 of head and 4 of tail, so that the fixed offsets used on the
// image afterwards lie inside it.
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
    zqm::SetScrambled(reinterpret_cast<std::uint8_t*>(image.data()), std::size_t(image.size()), false);
    return platform::SaveFileAtomic(destination, image) ? 1 : 0;
}

int CUCodeCrypt::UCodeFileEncrypt(const QString& path) {
    QByteArray image;
    if (!ReadImage(path, image))
        return 0;
    // Success without writing the file again.
    if (image[zqm::kScrambleMarkAt] == char(zqm::kScrambled))
        return 1;
    zqm::SetScrambled(reinterpret_cast<std::uint8_t*>(image.data()), std::size_t(image.size()), true);
    return platform::SaveFileAtomic(path, image) ? 1 : 0;
}
