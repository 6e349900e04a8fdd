/*
 * Turns a list of chart elements into clipboard bytes and back; reading checks the count first,
 * then the archive, then each element, and one failure drops the whole list.
 */
#include "ladrion/editors/sfcclipboard.h"

#include "baslet/sfc/sfcelemlist.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <QtEndian>

namespace {

// Kind and the smallest record (the cell) of one element.
constexpr qsizetype kMinElementBytes = 3 * 4;
constexpr qsizetype kMaxAddress = 64;
constexpr qsizetype kMaxComment = 1024;

bool IsSound(const CSFCElemBase& elem) {
    const tagCoordinate& at = elem.GetCoordinate();
    return CSFCElemBase::IsChartKind(elem.GetType()) && at.nRow >= 0 && at.nCol >= 0 &&
           at.nRow < CSFCElemBase::GetMaxRows() && at.nCol < CSFCElemBase::GetMaxCols() &&
           elem.GetComment().size() <= kMaxComment && elem.GetSoftAddr(false, nullptr).size() <= kMaxAddress;
}

} // namespace

QByteArray WriteSFCClipBlock(const CSFCElemList& elems) {
    CMemFile memory;
    CArchive ar(&memory, CArchive::store);
    const_cast<CSFCElemList&>(elems).Serialize(ar);
    // Closed before the bytes are taken, so that nothing the archive may still buffer is missing.
    ar.Close();
    return memory.Data();
}

std::optional<CSFCElemList> ReadSFCClipBlock(const QByteArray& data) {
    if (data.size() < 4)
        return std::nullopt;
    const qint32 count = qFromLittleEndian<qint32>(data.constData());
    // Dividing avoids an overflowing product: 28 bytes leave 24 after the count, room for 2
    // elements of 12, so a count of 3 is refused before anything is loaded.
    if (count < 0 || count > (data.size() - 4) / kMinElementBytes)
        return std::nullopt;
    CSFCElemList elems;
    const int read = platform::CatchArchiveErrors([&] {
        CMemFile memory(data);
        CArchive ar(&memory, CArchive::load);
        elems.Serialize(ar);
    });
    if (!read || static_cast<qint32>(elems.size()) != count)
        return std::nullopt;
    for (const CSFCElemPtr& elem : elems) {
        if (!elem || !IsSound(*elem))
            return std::nullopt;
    }
    return elems;
}
