// The ladder clipboard block reader on arbitrary bytes, in both of its formats: a block is taken whole
// or not at all.
#include "baslet/ladder/ldclipblock.h"
#include "baslet/ladder/lddata.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool withMarkers : {true, false}) {
        if (const auto block = ReadLDClipBlock(bytes, withMarkers)) {
            for (const CLDElementPtr& elem : block->elems) {
                if (elem->m_nCol < 0 || elem->m_nCol > CLDData::nMaxCol)
                    __builtin_trap();
            }
        }
    }
    return 0;
}
