/*
 * Makes and reads zip archives with one entry in a byte array, by giving minizip a table of I/O
 * callbacks in place of a disk file. Both public functions keep a MemStream on their stack and put
 * its address into the table as the opaque pointer; OpenStream returns it, and minizip then passes
 * it to the other callbacks as the stream. The MemStream must therefore outlive the zip handle.
 */
#include "baslet/core/memzip.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>

namespace {

// The archive as the zip code sees its file: a byte array that grows on writes, and a position.
struct MemStream {
    QByteArray bytes;
    qint64 position = 0;
    bool failed = false;
};

voidpf ZCALLBACK OpenStream(voidpf opaque, const char*, int) {
    return opaque;
}

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* mem = static_cast<MemStream*>(stream);
    const qint64 left = std::max<qint64>(0, mem->bytes.size() - mem->position);
    const qint64 count = std::min<qint64>(left, qint64(size));
    if (count > 0)
        std::copy_n(mem->bytes.constData() + mem->position, count, static_cast<char*>(buffer));
    mem->position += count;
    return uLong(count);
}

// Overwrites in place and grows the array only past its end, because minizip seeks back to fill in
// an entry's header once its sizes are known. With 100 bytes held, 4 bytes written at position 14
// end at 18 and the size stays 100.
uLong ZCALLBACK WriteStream(voidpf, voidpf stream, const void* buffer, uLong size) {
    auto* mem = static_cast<MemStream*>(stream);
    const qint64 end = mem->position + qint64(size);
    // A refused write leaves bytes and position as they were; the flag reaches minizip through
    // StreamError and is tested again in ZipSingleEntry.
    if (end > qint64(INT32_MAX)) {
        mem->failed = true;
        return 0;
    }
    if (end > mem->bytes.size())
        mem->bytes.resize(end);
    std::copy_n(static_cast<const char*>(buffer), size, mem->bytes.data() + mem->position);
    mem->position = end;
    return size;
}

long ZCALLBACK TellStream(voidpf, voidpf stream) {
    return long(static_cast<MemStream*>(stream)->position);
}

long ZCALLBACK SeekStream(voidpf, voidpf stream, uLong offset, int origin) {
    auto* mem = static_cast<MemStream*>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = mem->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = mem->bytes.size();
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    const qint64 target = base + qint64(offset);
    // Keeps the position within the bytes held, so a later write can't leave a gap.
    if (target < 0 || target > mem->bytes.size())
        return -1;
    mem->position = target;
    return 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK StreamError(voidpf, voidpf stream) {
    return static_cast<MemStream*>(stream)->failed ? 1 : 0;
}

zlib_filefunc_def MemoryFunctions(MemStream& stream) {
    zlib_filefunc_def functions{};
    functions.zopen_file = OpenStream;
    functions.zread_file = ReadStream;
    functions.zwrite_file = WriteStream;
    functions.ztell_file = TellStream;
    functions.zseek_file = SeekStream;
    functions.zclose_file = CloseStream;
    functions.zerror_file = StreamError;
    functions.opaque = &stream;
    return functions;
}

} // namespace

std::optional<QByteArray> ZipSingleEntry(const QByteArray& content) {
    MemStream stream;
    zlib_filefunc_def functions = MemoryFunctions(stream);
    zipFile zip = zipOpen2("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip)
        return std::nullopt;
    zip_fileinfo info{};
    bool ok = zipOpenNewFileInZip(zip, "", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, content.constData(), unsigned(content.size())) == ZIP_OK;
    // The call stands before "&& ok" so that it runs even after a failed step; zipClose below
    // likewise, since it also releases the handle.
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok || stream.failed)
        return std::nullopt;
    return stream.bytes;
}

std::optional<QByteArray> UnzipFirstEntry(const QByteArray& archive, qint64 maxSize) {
    MemStream stream;
    stream.bytes = archive;
    zlib_filefunc_def functions = MemoryFunctions(stream);
    unzFile zip = unzOpen2("", &functions);
    if (!zip)
        return std::nullopt;
    std::optional<QByteArray> result;
    unz_file_info info{};
    if (unzGoToFirstFile(zip) == UNZ_OK &&
        unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
        unzOpenCurrentFile(zip) == UNZ_OK) {
        // The buffer grows with what the entry really yields, so neither a stated size nor maxSize sizes
        // an allocation; one byte past the limit proves the entry too long.
        const qint64 limit = std::min<qint64>(maxSize, qint64(info.uncompressed_size));
        constexpr qint64 kChunk = 65536;
        QByteArray text;
        int read = 0;
        do {
            const qint64 total = text.size();
            // With limit 100 the first round asks for 101 bytes. If it gets 100, the next asks for
            // 1 and a read of 0 ends the loop; a 101st byte ends it too, but the entry is then
            // refused.
            const qint64 want = std::min<qint64>(kChunk, limit + 1 - total);
            text.resize(total + want);
            read = unzReadCurrentFile(zip, text.data() + total, unsigned(want));
            // Cuts off the part the read did not fill; a negative error code counts as no bytes.
            text.resize(total + std::max(read, 0));
        } while (read > 0 && text.size() <= limit);
        // minizip reports a CRC mismatch only when the entry is closed, so the result has to wait
        // for this.
        const bool closed = unzCloseCurrentFile(zip) == UNZ_OK;
        if (read >= 0 && text.size() <= limit && closed)
            result = text;
    }
    unzClose(zip);
    return result;
}
