// A receive on a silent port with the 1000 ms time-out its users set: the elapsed time against the
// time-out (1.0 means the call gave up exactly on time).
#include "platform/network/timeoutsocket.h"

#include "applicationobject.h"

#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kTimeOut = 1000;

void BM_ReceiveFromSilentPortAgainstTimeOut(benchmark::State& state) {
    benchapp::TheApplication<QCoreApplication>(); // the waits run a local event loop
    QUdpSocket silent;
    silent.bind(QHostAddress::LocalHost, 0);
    CTimeOutSocket socket;
    socket.Create();
    socket.SetTimeout(kTimeOut);
    socket.SendTo("probe", 5, QStringLiteral("127.0.0.1"), silent.localPort());
    char buffer[2048];
    QString sender;
    quint16 port = 0;
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(socket.ReceiveFrom(buffer, sizeof buffer, sender, port));
        worst = std::max(
            worst,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["elapsed_vs_timeout"] = worst / kTimeOut;
}
BENCHMARK(BM_ReceiveFromSilentPortAgainstTimeOut)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
