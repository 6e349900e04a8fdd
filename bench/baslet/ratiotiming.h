#pragma once
// Timing for benchmarks that report the ratio of two ways of doing the same work measured in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace benchratio {

// Seconds of the best of three calls.
template <typename Fn> double BestOfThree(Fn fn) {
    double best = 1e9;
    for (int pass = 0; pass < 3; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Processor seconds of this thread: a ratio measured on a busy machine is not moved by the time the
// thread waits for a processor.
inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Processor seconds of the best of three calls.
template <typename Fn> double BestOfThreeCpu(Fn fn) {
    double best = 1e9;
    for (int pass = 0; pass < 3; ++pass) {
        const double start = ThreadSeconds();
        fn();
        best = std::min(best, ThreadSeconds() - start);
    }
    return best;
}

// Runs fn once per benchmark iteration and returns the seconds of one call.
template <typename Fn> double SecondsPerIteration(benchmark::State& state, Fn fn) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// Runs fn once per benchmark iteration and returns the processor seconds of this thread for one call.
template <typename Fn> double CpuSecondsPerIteration(benchmark::State& state, Fn fn) {
    const double start = ThreadSeconds();
    for (auto _ : state)
        fn();
    return (ThreadSeconds() - start) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

} // namespace benchratio
