// Writing the CANopen configuration image of 127 slaves with 8 PDOs of 8 mapped objects each, against
// the deep copy of the same configuration.
#include "baslet/fieldbus/canopendata.h"
#include "platform/archive.h"

#include <benchmark/benchmark.h>

namespace {

// Builds one fixed network on first use and hands the same const object to both measurements, so
// the two times come from equal data. One benchmark stores its own copy through an archive into a
// memory file; the other assigns the network to an empty one. The size of the stored image is
// reported as a counter beside the times.
const CanopenData& FullNetwork() {
    static const CanopenData data = [] {
        CanopenData can;
        can.byProtocol = 2;
        for (int node = 1; node <= 127; ++node) {
            tagCanSlave slave;
            slave.byNodeId = quint8(node);
            slave.strEdsFile = QStringLiteral("device%1.eds").arg(node);
            slave.strProductName = QStringLiteral("Device %1").arg(node);
            for (int n = 0; n < 8; ++n) {
                const bool receive = n < 4;
                tagCanPdo pdo;
                pdo.bValid = 1;
                pdo.wCommIndex = quint16((receive ? 0x1400 : 0x1800) + n % 4);
                pdo.wMapIndex = quint16(pdo.wCommIndex + 0x200);
                // Node 5 gets 0x205 for its first receive PDO (n = 0) and 0x285 for its second
                // transmit PDO (n = 5). The highest value, 0x200 + 0x300 + 127 = 0x57F, still fits
                // an 11-bit identifier.
                pdo.dwCobId = quint32((receive ? 0x200 : 0x180) + 0x100 * (n % 4) + node);
                pdo.byBits = 64;
                for (int m = 0; m < 8; ++m) {
                    tagCanMapping mapping;
                    mapping.wIndex = quint16(0x6000 + m);
                    mapping.bySubIndex = quint8(m + 1);
                    mapping.dwBits = 8;
                    pdo.arrMapping.push_back(mapping);
                    tagCanSdo sdo;
                    sdo.wIndex = quint16(pdo.wMapIndex);
                    sdo.bySubIndex = quint8(m + 1);
                    // Packs index, sub-index and bit length as a CANopen mapping entry: 0x6000, 1
                    // and 8 give 0x60000108.
                    sdo.dwValue = quint32(mapping.wIndex) << 16 | quint32(mapping.bySubIndex) << 8 | 8;
                    sdo.wBits = 32;
                    slave.arrSdo.push_back(sdo);
                }
                (receive ? slave.lstRxPdo : slave.lstTxPdo).push_back(pdo);
            }
            can.lstSlaves.push_back(slave);
        }
        return can;
    }();
    return data;
}

void BM_CanopenSerialize(benchmark::State& state) {
    CanopenData data = FullNetwork();
    qint64 bytes = 0;
    for (auto _ : state) {
        CMemFile memory;
        CArchive ar(&memory, CArchive::store);
        data.Serialize(ar, 1);
        ar.Close();
        // Taken after Close, when the archive has finished with the file.
        bytes = memory.GetLength();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["image_bytes"] = double(bytes);
}

void BM_CanopenDeepCopy(benchmark::State& state) {
    const CanopenData& source = FullNetwork();
    for (auto _ : state) {
        CanopenData copy;
        // The time also covers building the empty object and destroying the full copy at the end
        // of the pass.
        copy = source;
        benchmark::DoNotOptimize(copy.lstSlaves.data());
    }
}

} // namespace

BENCHMARK(BM_CanopenSerialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanopenDeepCopy)->Unit(benchmark::kMillisecond);
