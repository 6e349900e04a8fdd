// The CANopen configuration image reader on arbitrary bytes, in both forms.
#include "baslet/fieldbus/canopendata.h"
#include "platform/archive.h"

#include <cstddef>
#include <cstdint>

// Loads the bytes once per image value, 0 and 1, into a fresh CanopenData, then updates the
// receive PDOs of its slaves.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int image : {0, 1}) {
        // Declared outside the lambda, so the loop below still runs on its slaves after an archive
        // error.
        CanopenData can;
        platform::CatchArchiveErrors([&] {
            CMemFile memory(bytes);
            CArchive ar(&memory, CArchive::load);
            can.Serialize(ar, image);
        });
        for (tagCanSlave& slave : can.lstSlaves)
            for (tagCanPdo& pdo : slave.lstRxPdo)
                pdo.UpdateRegisterRange(1);
    }
    return 0;
}
