// The positioning program reader over arbitrary line lists: every record it builds numbers its steps
// 1, 2, ... and gives each a motion kind.
#include "ladrion/workspace/readil.h"

#include "baslet/core/ildata.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CILData program;
    for (const QString& line : text.split(u'\n'))
        program.AddNewLine(line, 1);
    const auto record = CReadIL().ParsePOSProgram(program);
    int expected = 1;
    for (auto it = record->steps.cbegin(); it != record->steps.cend(); ++it, ++expected) {
        if (it.key() != expected || it->nKind < 1 || it->nKind > 3)
            __builtin_trap();
    }
    return 0;
}
