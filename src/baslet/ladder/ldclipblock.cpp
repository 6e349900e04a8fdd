/*
 * Turns a copied ladder rectangle into bytes and back through an archive in memory. Reader and
 * writer must keep the same field order: four bounds, marker count, element count, then the
 * elements. The reader checks each number before relying on it and gives up the whole block at the
 * first mismatch.
 */
#include "baslet/ladder/ldclipblock.h"

#include "baslet/ladder/lddata.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

// The smallest record of an element: its kind alone.
constexpr qint64 kMinElemBytes = 4;

// The limit itself is a valid last index.
bool InGrid(int32_t first, int32_t last, int32_t limit) {
    return first >= 0 && first <= last && last <= limit;
}

} // namespace

QByteArray WriteLDClipBlock(const tagLDClipBlock& block) {
    CMemFile memory;
    CArchive ar(&memory, CArchive::store);
    ar << block.nFirstRow << block.nLastRow << block.nFirstCol << block.nLastCol;
    // The marker count, written as 0; the reader rejects any other value.
    ar.WriteCount(0);
    ar.WriteCount(static_cast<quint32>(block.elems.size()));
    for (const CLDElementPtr& elem : block.elems) {
        // The kind goes first, since the reader must create the object before it can load the
        // record.
        ar << static_cast<int32_t>(elem->GetType());
        elem->Serialize(ar);
    }
    ar.Close();
    return memory.Data();
}

std::optional<tagLDClipBlock> ReadLDClipBlock(const QByteArray& data, bool withMarkers) {
    CMemFile memory(data);
    CArchive ar(&memory, CArchive::load);
    tagLDClipBlock block;
    try {
        ar >> block.nFirstRow >> block.nLastRow >> block.nFirstCol >> block.nLastCol;
        if (!InGrid(block.nFirstRow, block.nLastRow, INT32_MAX) ||
            !InGrid(block.nFirstCol, block.nLastCol, CLDData::nMaxCol))
            return std::nullopt;
        if (withMarkers && ar.ReadCount() != 0)
            return std::nullopt;
        const quint32 count = ar.ReadCount();
        // Checked before the loop so that a false count fails early: 1000 elements need at least
        // 4000 bytes. The 64-bit product cannot overflow.
        if (static_cast<qint64>(count) * kMinElemBytes > ar.GetRemainingBytes())
            return std::nullopt;
        for (quint32 i = 0; i < count; ++i) {
            const int32_t kind = ar.Read<int32_t>();
            if (kind < 0 || kind >= CLDElement::kKindCount)
                return std::nullopt;
            CLDElementPtr elem = CLDData::CreateCorrespondElem(static_cast<CLDElement::EnumElemType>(kind));
            elem->Serialize(ar);
            // The position comes from the record, so it is checked against the bounds read
            // earlier.
            if (elem->m_nRow < block.nFirstRow || elem->m_nRow > block.nLastRow ||
                elem->m_nCol < block.nFirstCol || elem->m_nCol > block.nLastCol)
                return std::nullopt;
            block.elems.push_back(elem);
        }
    } catch (const CException&) {
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return block;
}
