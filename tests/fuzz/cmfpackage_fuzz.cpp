// The package file reader on arbitrary bytes: every part it finds lies inside the file, and unpacking
// writes no more than the file holds.
#include "baslet/core/cmfpackage.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    cmf::Layout layout;
    if (cmf::ReadLayout(in, layout) == cmf::ReadResult::Done) {
        for (const auto& [offset, length] : layout.parts)
            if (length < 0 || (length > 0 && offset + length > qint64(size)))
                __builtin_trap();
    }
    cmf::Header header;
    QString failed;
    if (cmf::Unpack(in, layout.header.model, folder.path(), header, failed) == cmf::ReadResult::Done) {
        qint64 written = 0;
        for (QDirIterator files(folder.path(), QDir::Files); files.hasNext();)
            written += QFileInfo(files.next()).size();
        if (written > qint64(size))
            __builtin_trap();
    }
    return 0;
}
