// Feeds arbitrary bytes to the module tool's project reader. A read either succeeds, fails, or raises an
// archive error; a project that read writes bytes that read and write back unchanged (bytes are compared, so
// that a NaN read from the input counts as kept).

#include "fuzzinput.h"

#include "tools/qelm/core/qelmdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemFile file(fuzz::ToByteArray(data, size));
    qelm::CQelmProjectData read;
    try {
        CArchive in(&file, CArchive::load, 64);
        if (!read.Serialize(in))
            return 0;
    } catch (const CException&) {
        return 0;
    }
    const QByteArray written = fuzz::Written([&](CArchive& out) { read.Serialize(out); });
    CMemFile again(written);
    CArchive back(&again, CArchive::load);
    qelm::CQelmProjectData second;
    if (!second.Serialize(back) || second.m_arrModules.size() != read.m_arrModules.size() ||
        fuzz::Written([&](CArchive& out) { second.Serialize(out); }) != written)
        __builtin_trap();
    return 0;
}
