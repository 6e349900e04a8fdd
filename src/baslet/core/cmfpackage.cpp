/*
 * Writes and unpacks a package as a little-endian stream. A writer calls WriteHeader first and
 * then WritePart once per part in package order, since parts carry no name and are known by
 * position alone. Unpack has ReadLayout turn the length fields into offsets, compares the model,
 * and only then creates files.
 */
#include "baslet/core/cmfpackage.h"

#include <QDataStream>
#include <QFile>

#include <algorithm>

namespace cmf {

namespace {

constexpr qint64 kChunk = 64 * 1024;
constexpr qint64 kHeaderSize = 13;

// Copies count bytes from in to out in bounded chunks.
bool CopyBytes(QIODevice& in, QIODevice& out, qint64 count) {
    QByteArray chunk;
    while (count > 0) {
        chunk = in.read(std::min(count, kChunk));
        // A short read just goes round again; an empty one with bytes still due means the source
        // ended or failed.
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
        count -= chunk.size();
    }
    return true;
}

QByteArray LittleEndian64(quint64 value) {
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

} // namespace

bool WriteHeader(QIODevice& out, const Header& header) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    // The field widths 2 + 2 + 4 + 4 + 1 give the 13 bytes of kHeaderSize, where ReadLayout
    // expects the first part.
    stream << kMagic << kVersion << header.flags << (header.model & kModelMask) << header.needsSolidify;
    return out.write(bytes) == bytes.size();
}

WriteResult WritePart(const QString& source, QIODevice& out, bool optional) {
    QFile file(source);
    if (!file.exists()) {
        if (!optional)
            return WriteResult::SourceMissing;
        // The zero length still takes its eight bytes, so the parts behind it keep their
        // positions.
        return out.write(LittleEndian64(0)) == 8 ? WriteResult::Written : WriteResult::WriteFailed;
    }
    if (!file.open(QIODevice::ReadOnly))
        return WriteResult::SourceUnreadable;
    // The length goes out before the data, so a file that shrinks during the copy ends as
    // SourceUnreadable.
    const qint64 size = file.size();
    if (out.write(LittleEndian64(quint64(size))) != 8)
        return WriteResult::WriteFailed;
    QByteArray chunk;
    for (qint64 left = size; left > 0; left -= chunk.size()) {
        chunk = file.read(std::min(left, kChunk));
        if (chunk.isEmpty())
            return WriteResult::SourceUnreadable;
        if (out.write(chunk) != chunk.size())
            return WriteResult::WriteFailed;
    }
    return WriteResult::Written;
}

ReadResult ReadLayout(QIODevice& in, Layout& layout) {
    const qint64 size = in.size();
    if (size < kMinimumSize || !in.seek(0))
        return ReadResult::Damaged;
    QDataStream stream(&in);
    stream.setByteOrder(QDataStream::LittleEndian);
    quint16 magic = 0;
    quint16 version = 0;
    stream >> magic >> version >> layout.header.flags >> layout.header.model >> layout.header.needsSolidify;
    if (stream.status() != QDataStream::Ok || magic != kMagic || version > kVersion)
        return ReadResult::Damaged;
    qint64 at = kHeaderSize;
    for (auto& [offset, length] : layout.parts) {
        // The first length field lies at 13, so its data starts at 21; with 10 bytes of data the
        // next field is at 31.
        offset = at + 8;
        length = 0;
        if (size - at < 8) { // the file ends before this part: absent, and so are those behind it
            at = size;
            continue;
        }
        quint64 declared = 0;
        stream >> declared;
        // Compared unsigned and before the cast, so a huge length cannot turn negative.
        if (stream.status() != QDataStream::Ok || declared > quint64(size - offset))
            return ReadResult::Damaged;
        length = qint64(declared);
        at = offset + length;
        if (!in.seek(at))
            return ReadResult::Damaged;
    }
    return ReadResult::Done;
}

ReadResult Unpack(QIODevice& in, std::uint32_t controllerModel, const QString& folder, Header& header,
                  QString& failedPath) {
    Layout layout;
    if (const ReadResult read = ReadLayout(in, layout); read != ReadResult::Done)
        return read;
    // Filled before the model test, so the caller has the package's header on OtherModel too.
    header = layout.header;
    if (layout.header.model != controllerModel)
        return ReadResult::OtherModel;
    for (int part = 0; part < kPartCount; ++part) {
        const auto [offset, length] = layout.parts[size_t(part)];
        const QString path = folder + u'/' + QLatin1String(kPartNames[size_t(part)]);
        QFile out(path);
        // Opened even for an absent part: this empties a file left from an earlier unpacking,
        // which is then removed below.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            failedPath = path;
            return ReadResult::DestinationFailed;
        }
        if (length == 0) {
            out.remove();
            continue;
        }
        if (!in.seek(offset) || !CopyBytes(in, out, length)) {
            // Only the part cut short is deleted; those unpacked before it stay in the folder.
            out.remove();
            return ReadResult::Damaged;
        }
    }
    return ReadResult::Done;
}

} // namespace cmf
