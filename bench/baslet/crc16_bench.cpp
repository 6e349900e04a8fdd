// Table-driven CRC-16 against the bitwise definition over 1 MiB.
#include "baslet/core/crc16.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

// Measures table-driven checksums over a shared pseudo-random buffer and sets them against
// bit-by-bit versions written out here. The buffer is made on first use and then stays the same,
// so both forms process equal bytes. RunTable times the bitwise form first, outside the benchmark
// loop, then the table form inside it, and reports the quotient. The checksums themselves are not
// compared, only their speed.
constexpr std::size_t kSize = 1 << 20;

const std::vector<std::uint8_t>& Data() {
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> bytes(kSize);
        std::uint32_t state = 12345;
        for (auto& b : bytes) {
            // A linear congruential generator with a fixed seed, so each run of the program gets
            // the same bytes. The byte comes from bits 16 to 23 because the lowest bits of such a
            // generator repeat after short periods.
            state = state * 1103515245u + 12345u;
            b = std::uint8_t(state >> 16);
        }
        return bytes;
    }();
    return data;
}

// Takes the highest bit first, starting from 0. The single byte 0x01 enters as 0x0100, reaches
// 0x8000 after seven shifts, and the eighth turns it into 0x1021.
std::uint16_t XModemBitwise(const std::uint8_t* data, std::size_t length) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= std::uint16_t(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
    }
    return crc;
}

// Takes the lowest bit first, so the byte enters at the low end and the polynomial is mirrored.
// The single byte 0x00 gives 0x40BF, and an empty input leaves 0xFFFF.
std::uint16_t ModbusBitwise(const std::uint8_t* data, std::size_t length) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return crc;
}

// The best of three passes.
template <typename Fn> double SecondsPerPass(Fn fn) {
    double best = 1e9;
    for (int pass = 0; pass < 3; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        // The very first call may also build the buffer; keeping the best of three passes drops
        // that cost.
        benchmark::DoNotOptimize(fn(Data().data(), kSize));
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Runs the table form and reports how many times faster it is than the bitwise reference.
template <typename Table, typename Bitwise>
void RunTable(benchmark::State& state, Table table, Bitwise bitwise) {
    const double reference = SecondsPerPass(bitwise);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(table(Data().data(), kSize));
    // Timed by hand because the ratio needs the seconds per pass as a number; the iteration count
    // is final once the loop has ended.
    const double perPass = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           double(state.iterations());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
    state.counters["ratio_vs_bitwise"] = reference / perPass;
}

void BM_XModemTable(benchmark::State& state) {
    RunTable(
        state, [](const std::uint8_t* d, std::size_t n) { return g_XModemCRC16(d, n); }, XModemBitwise);
}

void BM_ModbusTable(benchmark::State& state) {
    RunTable(state, g_ModBusCRC16, ModbusBitwise);
}

void BM_XModemBitwise(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(XModemBitwise(Data().data(), kSize));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kSize));
}

} // namespace

BENCHMARK(BM_XModemTable);
BENCHMARK(BM_ModbusTable);
BENCHMARK(BM_XModemBitwise);
