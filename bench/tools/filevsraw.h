#pragma once
// A project file's save and load against a raw write and read of the same bytes, timed in the same run: the
// counter x_raw is the ratio.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

inline void TimeAgainstRawFile(benchmark::State& state, const QByteArray& bytes, const QString& rawPath,
                               const std::function<bool()>& saveAndLoad) {
    using Clock = std::chrono::steady_clock;
    Clock::duration projectTime{}, rawTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        if (!saveAndLoad())
            state.SkipWithError("save or load failed");
        projectTime += Clock::now() - start;
        start = Clock::now();
        QFile out(rawPath);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(bytes);
        out.close();
        QFile in(rawPath);
        in.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(in.readAll());
        rawTime += Clock::now() - start;
    }
    state.counters["bytes"] = double(bytes.size());
    state.counters["x_raw"] =
        std::chrono::duration<double>(projectTime) / std::chrono::duration<double>(rawTime);
}
