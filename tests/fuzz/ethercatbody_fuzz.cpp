// Readers of the EtherCAT slave body (project form and image) and of the motion axis body on arbitrary
// bytes: a body either reads or raises an archive error, and what reads writes again.
#include "baslet/fieldbus/ethercatslave.h"
#include "baslet/fieldbus/motionslave.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace {
void Try(const QByteArray& bytes, const std::function<void(CArchive&)>& read,
         const std::function<void(CArchive&)>& write) {
    try {
        CMemFile memory(bytes);
        CArchive ar(&memory, CArchive::load);
        read(ar);
    } catch (const CException&) {
        return;
    }
    try {
        CMemFile out;
        CArchive ar(&out, CArchive::store);
        write(ar);
        ar.Close();
    } catch (const CInvalidArgException&) {
        // slot bits read short of the slot count are refused on writing, not lost silently
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int image : {0, 1}) {
        tagEtherCATSlave slave;
        Try(
            bytes, [&](CArchive& ar) { slave.Serialize(ar, image, 1000, 1); },
            [&](CArchive& ar) { slave.Serialize(ar, image, 1000, 1); });
    }
    tagMotionSlave motion;
    Try(
        bytes, [&](CArchive& ar) { motion.Serialize(ar); }, [&](CArchive& ar) { motion.Serialize(ar); });
    return 0;
}
