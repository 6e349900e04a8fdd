// The tables' clipboard cell block reader on arbitrary bytes: a block is taken whole or not at all, and
// what it took writes back into a block that reads the same.
#include "ladrion/tables/gridclipboard.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    GridCellEdits cells;
    if (!ReadGridCellBlock(bytes, cells)) {
        if (!cells.empty())
            __builtin_trap();
        return 0;
    }
    GridCellEdits again;
    if (!ReadGridCellBlock(WriteGridCellBlock(cells), again) || again.size() != cells.size())
        __builtin_trap();
    for (size_t i = 0; i < cells.size(); ++i) {
        if (again[i].nRow != cells[i].nRow || again[i].nCol != cells[i].nCol ||
            again[i].strText != cells[i].strText || again[i].strOldText != cells[i].strOldText)
            __builtin_trap();
    }
    return 0;
}
