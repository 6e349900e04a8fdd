// The table-driven CRC against a bitwise reference, the element codec against a plain copy, and element
// memory blocks against one copy of the same range.
#include "baslet/core/crc16.h"
#include "baslet/elements/elemmemorydata.h"
#include "baslet/elements/softaddrmap.h"
#include "trellink/buffer.h"
#include "trellink/cppprotocol.h"
#include "trellink/elemmemorytransfer.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Compares three parts of the link code with simpler code that handles the same amount of data:
// the CRC with a bit-by-bit version, the element codec with memcpy, and block-wise memory
// downloads with a single copy. The CRC pair shares one buffer and the codec pair builds identical
// watch lists, so their byte and item rates can be compared directly. The memory pair covers the
// same 65536 elements and is compared by time per iteration.
std::uint16_t BitwiseXModem(const std::uint8_t* data, size_t length) {
    std::uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= std::uint16_t(data[i] << 8);
        // The highest bit decides whether the polynomial is applied after the shift. A single byte
        // 0x01 starts as 0x0100, reaches 0x8000 after seven shifts, and the eighth gives 0x1021.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
    }
    return crc;
}

// Filled on the first call and then reused. The factor 131 is odd, so the pattern runs through all
// 256 byte values before repeating: 7, 138, 13 and so on.
const std::vector<std::uint8_t>& MiB() {
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> d(1 << 20);
        for (size_t i = 0; i < d.size(); ++i)
            d[i] = std::uint8_t(i * 131 + 7);
        return d;
    }();
    return data;
}

void BM_CrcTable(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(g_XModemCRC16(MiB().data(), MiB().size()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(MiB().size()));
}
void BM_CrcBitwise(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(BitwiseXModem(MiB().data(), MiB().size()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(MiB().size()));
}
BENCHMARK(BM_CrcTable);
BENCHMARK(BM_CrcBitwise);

// A watch list of 255 INT elements: encoded, answered (descriptor and value), decoded into the map.
struct WatchList {
    CSoftAddrMap map;
    // The braces make a list of one byte with the value 255, the element count, not 255 bytes.
    // With six bytes appended per element the reply ends up 1531 bytes long.
    std::vector<std::uint8_t> reply{255};
    WatchList() {
        for (int i = 0; i < 255; ++i) {
            auto* e = new tagSoftAddr;
            e->m_strName = QStringLiteral("D%1").arg(i);
            e->m_nDataType = ZQM_DATA_INT;
            map.SetAt(e->GetKey(), e);
            reply.insert(reply.end(),
                         {0x03, 0x09, std::uint8_t(i >> 8), std::uint8_t(i), 0x00, std::uint8_t(i)});
        }
    }
};

void BM_WatchListEncodeDecode(benchmark::State& state) {
    WatchList list;
    for (auto _ : state) {
        std::vector<std::uint8_t> out;
        CCPPProtocol::EncodeElems(false, list.map, out);
        // Starts behind the count byte. The loop does not change offset itself, so it relies on
        // DecodeElem to move it to the next element.
        int offset = 1;
        for (int i = 0; i < 255; ++i)
            CCPPProtocol::DecodeElem(false, list.map, list.reply.data(), int(list.reply.size()), offset);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 255);
}
void BM_WatchListMemcpy(benchmark::State& state) {
    WatchList list;
    // Room for the reply plus four bytes per element standing in for the encoded request: 1531 +
    // 1020 = 2551 bytes.
    std::vector<std::uint8_t> copy(list.reply.size() + 255 * 4);
    for (auto _ : state) {
        std::memcpy(copy.data(), list.reply.data(), list.reply.size());
        std::memcpy(copy.data() + list.reply.size(), list.reply.data(), 255 * 4);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 255);
}
BENCHMARK(BM_WatchListEncodeDecode);
BENCHMARK(BM_WatchListMemcpy);

void BM_ElemMemoryBlocks(benchmark::State& state) {
    CElemMemoryData image;
    image.InitData(0, 65536, 0, 0, 1);
    tagElemMemoryFlag flag;
    // The end is inclusive, so 0 to 65535 matches the 65536 elements of the image.
    flag.areas[0] = {true, 0, 65535};
    for (auto _ : state) {
        // CutBlocks runs once per iteration, so splitting the range is part of the measured time.
        for (const auto& block : CElemMemoryTransfer::CutBlocks(flag, 0))
            benchmark::DoNotOptimize(CElemMemoryTransfer::DownloadBlock(block, image).data());
    }
}
void BM_ElemMemoryOneCopy(benchmark::State& state) {
    CElemMemoryData image;
    image.InitData(0, 65536, 0, 0, 1);
    for (auto _ : state) {
        QByteArray bytes;
        image.GetElemBytes(0, 0, 65536, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ElemMemoryBlocks);
BENCHMARK(BM_ElemMemoryOneCopy);

} // namespace
