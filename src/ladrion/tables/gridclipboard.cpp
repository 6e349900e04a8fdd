/*
 * Turns cell changes into a byte block and back. Writer and reader must keep the same field order:
 * row, column, old text, text, which is not the order of the struct's members.
 */
#include "ladrion/tables/gridclipboard.h"

#include "platform/archive.h"
#include "platform/file.h"

namespace {
// The smallest record: two 32-bit numbers and two empty wide strings (FF FE FF 00 each).
constexpr qint64 kMinRecordBytes = 4 + 4 + 4 + 4;
} // namespace

QByteArray WriteGridCellBlock(const GridCellEdits& cells) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteCount(quint32(cells.size()));
        for (const tagGridCellEdit& cell : cells) {
            ar << cell.nRow << cell.nCol << cell.strOldText << cell.strText;
        }
        // Closed before Detach, so that everything buffered in the archive has reached the memory
        // file.
        ar.Close();
    }
    return file.Detach();
}

bool ReadGridCellBlock(const QByteArray& block, GridCellEdits& cells) {
    GridCellEdits read;
    const int ok = platform::CatchArchiveErrors(
        [&] {
            CMemFile file(block);
            CArchive ar(&file, CArchive::load);
            const quint32 count = ar.ReadCount();
            // Tested before the reserve: with 160 bytes left at most 10 records fit, so a count of
            // 1000 throws instead of claiming memory.
            if (qint64(count) > ar.GetRemainingBytes() / kMinRecordBytes) {
                throw CArchiveException(CArchiveException::badIndex);
            }
            read.reserve(count);
            for (quint32 i = 0; i < count; ++i) {
                tagGridCellEdit cell;
                ar >> cell.nRow >> cell.nCol >> cell.strOldText >> cell.strText;
                read.push_back(std::move(cell));
            }
        },
        QStringLiteral("Clipboard cell block"));
    if (!ok) {
        return false;
    }
    cells.insert(cells.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}
