// Feeds arbitrary bytes to the archive reader: texts, counts and a small record in the order the input
// chooses. Every read either succeeds or raises an archive error; a text read back after writing must
// come back the same.

#include "platform/archive.h"

#include <cstddef>
#include <cstdint>

namespace {

void CheckRoundTrip(const QString& text) {
    CMemFile file;
    {
        CArchive out(&file, CArchive::store);
        out << text;
        out.Close();
    }
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    if (in.ReadText() != text)
        __builtin_trap();
}

void ReadRecord(CArchive& ar) {
    // A record in the shape the documents use: id, flag, position, name, a big-endian word, a block.
    ar.Read<qint32>();
    ar.ReadBOOL();
    ar.Read<double>();
    CheckRoundTrip(ar.ReadText());
    ar.ReadBE<quint16>();
    ar.ReadBytes(ar.ReadCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemFile file(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    CArchive ar(&file, CArchive::load, 64);
    try {
        for (;;) {
            switch (ar.Read<quint8>() % 3) {
            case 0:
                CheckRoundTrip(ar.ReadText());
                break;
            case 1:
                ar.ReadCount();
                break;
            default:
                ReadRecord(ar);
                break;
            }
        }
    } catch (const CException&) {
        // The end of the input, or bad input: both end in an archive error.
    }
    return 0;
}
