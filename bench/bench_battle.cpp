#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <vector>

#include "app/BattleSimulator.h"
#include "platform/base/Log.h"
#include "platform/physics/Physics.h"
#include "support/AllocationCounter.h"
#include "support/BattleSetup.h"
#include "support/Percentile.h"

namespace {

constexpr int kFrames = 10000;
constexpr int kWarmUpBattles = 5;
constexpr int kSimBattles = 20;
constexpr int kSimLevel = 45;
constexpr uint32_t kSimSeed = 7;
// The computer's army of level 45, mirrored: four Crestbacks, eight Stalkers, three Riflemen.
constexpr const char* kSimArmy =
    "1=Crestback,2=Crestback,3=Crestback,4=Crestback,5=Stalker,6=Stalker,7=Stalker,8=Stalker,9=Stalker,"
    "10=Stalker,11=Stalker,12=Stalker,13=Rifleman,14=Rifleman,15=Rifleman";

// CPU time of this thread: a shared, busy machine stretches wall time but not this.
double ThreadMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// CPU time of the whole process, the simulator's own measure: other work on the machine does not move it.
double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One frame of a running 15-against-15 battle, nothing drawn. The first battles are played
// whole before measuring, so every pool already holds what a battle needs at one time.
void BM_BattleStep(benchmark::State& state) {
    BattleSetup battle;
    for (int warmUp = 0; warmUp < kWarmUpBattles; ++warmUp) battle.NextBattle();
    std::vector<double> micros;
    micros.reserve(kFrames);
    uint64_t allocations = 0;
    uint64_t worstFrameAllocations = 0;
    const uint64_t raysBefore = platform::Physics::RaysCast();
    for (auto _ : state) {
        if (!battle.Fighting()) {
            state.PauseTiming();
            battle.NextBattle();
            state.ResumeTiming();
        }
        const uint64_t allocationsBefore = AllocationCounter::Count();
        const double start = ThreadMicros();
        battle.Step();
        const double end = ThreadMicros();
        const uint64_t frameAllocations = AllocationCounter::Count() - allocationsBefore;
        allocations += frameAllocations;
        worstFrameAllocations = std::max(worstFrameAllocations, frameAllocations);
        micros.push_back(end - start);
    }
    const double frames = static_cast<double>(micros.size());
    double total = 0.0;
    for (double frame : micros) total += frame;
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["mean_us"] = total / frames;
    state.counters["allocs"] = static_cast<double>(allocations);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["worst_frame_allocs"] = static_cast<double>(worstFrameAllocations);
    state.counters["rays_per_frame"] = static_cast<double>(platform::Physics::RaysCast() - raysBefore) / frames;
    state.counters["sim_per_wall"] = BattleSetup::kFrameSeconds * 1e6 / (total / frames);
}

// What `rexrifles sim` does for a 15-against-15 battle: BattleSimulator::Fight, battle after battle, on the
// shipped data. Each iteration plays kSimBattles; the counter is the median of the iterations' rates.
void BM_Sim(benchmark::State& state) {
    const platform::Log::Silence silence;
    BattleSimulator simulator(REX_ASSETS, kSimSeed);
    const Army army = simulator.ParseArmy(kSimArmy);
    std::vector<double> rates;
    for (auto _ : state) {
        const double start = ProcessSeconds();
        int64_t frames = 0;
        for (int battle = 0; battle < kSimBattles; ++battle) frames += simulator.Fight(army, kSimLevel).frames;
        const double simulated = static_cast<double>(frames) * BattleSimulator::FrameSeconds;
        rates.push_back(simulated / (ProcessSeconds() - start));
    }
    std::sort(rates.begin(), rates.end());
    state.counters["sim_per_cpu"] = rates[rates.size() / 2];
}

}  // namespace

BENCHMARK(BM_BattleStep)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_Sim)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
