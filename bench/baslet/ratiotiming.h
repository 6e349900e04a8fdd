#pragma once
// Timing for benchmarks that report the ratio of two ways of doing the same work measured in one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <type_traits>
#include <utility>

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

// Processor seconds of one call of fn; what it returns is dropped outside the timing.
template <typename Fn> double CpuSecondsOf(Fn& fn) {
    const double start = ThreadSeconds();
    if constexpr (std::is_void_v<decltype(fn())>) {
        fn();
        return ThreadSeconds() - start;
    } else {
        auto made = fn();
        const double seconds = ThreadSeconds() - start;
        benchmark::DoNotOptimize(made);
        return seconds;
    }
}

// Processor seconds of the best of passes calls of each of two functions, called in turn: on a shared
// machine a spell of busy memory then slows both, where timing one after the other would charge it to
// whichever was timed then and move their ratio.
template <typename First, typename Second>
std::pair<double, double> BestInTurn(First first, Second second, int passes = 7) {
    std::pair<double, double> best{1e9, 1e9};
    for (int pass = 0; pass < passes; ++pass) {
        best.first = std::min(best.first, CpuSecondsOf(first));
        best.second = std::min(best.second, CpuSecondsOf(second));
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
