// The controller search's range scan over 254 loopback addresses where nothing listens: the link layer's
// open and state read per address, against plain TCP connects to the same addresses, in one run. The
// ratio is the link's cost per address; the scan's 1 ms pause per address is left out of both.
#include "benchapplication.h"

#include "trellink/communicater.h"

#include "baslet/core/nethelpers.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kFirst = 0x7F004A01; // 127.0.74.1
constexpr int kAddresses = 254;

double Milliseconds(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

// The scan's link calls for every address; how many answered.
int ScanWithLink() {
    tagSerialInfo link;
    link.nTcpPort = kRangeScanPort;
    int found = 0;
    for (std::uint32_t ip = kFirst; ip < kFirst + kAddresses; ++ip) {
        link.dwIPAddr = htonl(ip);
        int runState = 0;
        if (CCommunicater::OpenCPPSerialPort(&link) == 1 &&
            CCommunicater::GetZQMState(&runState, nullptr, EXECUTE_SYNC, LEVEL_URGENT) == COMM_RESULT_DONE)
            ++found;
    }
    CCommunicater::CloseCPPSerialPort();
    return found;
}

int PlainConnects() {
    int connected = 0;
    for (std::uint32_t ip = kFirst; ip < kFirst + kAddresses; ++ip) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kRangeScanPort);
        address.sin_addr.s_addr = htonl(ip);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            ++connected;
        ::close(fd);
    }
    return connected;
}

void BM_RangeScanAgainstPlainConnects(benchmark::State& state) {
    benchapp::Application();
    CCommunicater::SetInterface(INTERFACE_TCP);
    double link = 0;
    double plain = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ScanWithLink());
        link += Milliseconds(std::chrono::steady_clock::now() - start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainConnects());
        plain += Milliseconds(std::chrono::steady_clock::now() - start);
    }
    const double runs = double(state.iterations());
    state.counters["link_ms_per_address"] = link / runs / kAddresses;
    state.counters["plain_ms_per_address"] = plain / runs / kAddresses;
    state.counters["ratio"] = plain > 0 ? link / plain : 0;
    CCommunicater::Destroy();
}
BENCHMARK(BM_RangeScanAgainstPlainConnects)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
