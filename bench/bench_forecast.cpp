#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/ChildProcess.h"
#include "support/Percentile.h"

namespace {

// Enough board changes for a steady p99 of a start that costs well under a millisecond.
constexpr int kChanges = 300;

// What the main screen's forecast asks for when the board changes: the battles of a close
// 15-unit army at the level the battle benchmarks play.
const std::vector<std::string> kOddsArguments = {
    "odds",
    "--assets",
    REX_ASSETS,
    "--level",
    "45",
    "--army",
    "1=Marshal,2=Colonel,3=Major,4=Captain,5=Commando,6=Rex,7=Dreadmaw,8=Thunderclaw,9=Ironjaw,10=Frillneck,"
    "11=Marshal,12=Rex,13=Colonel,14=Dreadmaw,15=Major",
    "--battles",
    "50",
    "--seed",
    "1"};

double MillisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The main thread's share of a board change, as the forecast does it: starting the odds process
// and the frame's first look at its pipe; when the board changes again before the answer, the
// answer under way is dropped (the process killed) and later frames look until it is reaped.
// The battles themselves run in the child, on another core; they are not the main thread's cost.
void BM_WinChanceMainThread(benchmark::State& state) {
    std::vector<double> starts;
    std::vector<double> drops;
    starts.reserve(kChanges);
    drops.reserve(kChanges);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        platform::ChildProcess child(REX_GAME, kOddsArguments);
        child.Poll(false);
        starts.push_back(MillisSince(start));
        // A player's next drag comes frames later; the child is well into its battles by then.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        start = std::chrono::steady_clock::now();
        child.Stop();
        double longest = MillisSince(start);
        for (bool reaped = false; !reaped;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            start = std::chrono::steady_clock::now();
            reaped = child.Poll(false);
            longest = std::max(longest, MillisSince(start));
        }
        drops.push_back(longest);
    }
    state.counters["start_p50_ms"] = Percentile(starts, 0.50);
    state.counters["start_p99_ms"] = Percentile(starts, 0.99);
    state.counters["drop_p50_ms"] = Percentile(drops, 0.50);
    state.counters["drop_p99_ms"] = Percentile(drops, 0.99);
}

}  // namespace

BENCHMARK(BM_WinChanceMainThread)->Iterations(kChanges)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
