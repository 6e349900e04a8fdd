// The simulated axes against the bare profile: 32 axes, each on a move longer than the run, followed for
// 10,000 master cycles of 1 ms, against evaluating the same 32 planned profiles at the same times (the
// state machine's and the commands' cost; the goal is at most 5 times the bare evaluation).
#include "motion/moveprofile.h"
#include "simulator/axes/simaxis.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kAxes = 32;
constexpr int kCycles = 10000;
constexpr motion::Ramps kRamps{100.0f, 1000.0f, 1000.0f, 10000.0f};

double Target(int axis) {
    return 2000.0 + 10.0 * axis;
}

void BM_AxesFollowTheirMoves(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Sim::Motion motion;
        std::vector<Sim::AxisConfig> configs(kAxes);
        for (int i = 0; i < kAxes; ++i)
            configs[std::size_t(i)].id = i;
        motion.Configure(configs);
        for (int i = 0; i < kAxes; ++i) {
            Sim::Axis& axis = *motion.Find(i);
            motion.Power(axis, true);
            std::uint16_t error = 0;
            motion.Issue(axis, {Sim::CommandKind::Position, Target(i), kRamps, false}, error);
        }
        state.ResumeTiming();
        for (int c = 0; c < kCycles; ++c)
            motion.Advance(1000);
        benchmark::DoNotOptimize(motion.Find(0)->Position());
    }
    state.SetItemsProcessed(state.iterations() * kCycles * kAxes);
}
BENCHMARK(BM_AxesFollowTheirMoves)->Unit(benchmark::kMillisecond);

void BM_BareProfileEvaluation(benchmark::State& state) {
    std::vector<motion::MoveProfile> moves(kAxes);
    for (int i = 0; i < kAxes; ++i)
        moves[std::size_t(i)].PlanPosition(0, 0, Target(i), kRamps);
    for (auto _ : state) {
        double sum = 0;
        for (int c = 1; c <= kCycles; ++c)
            for (const motion::MoveProfile& move : moves)
                sum += move.At(c * 1e-3).position;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCycles * kAxes);
}
BENCHMARK(BM_BareProfileEvaluation)->Unit(benchmark::kMillisecond);

} // namespace
