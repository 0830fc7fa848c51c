/*
 * Fights the same army against one level as often as asked and prints the totals as one line of
 * JSON; a single simulator, given the seed once, serves all the battles.
 */
#include "app/Commands.h"

#include <chrono>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/BattleSimulator.h"
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"

namespace {

void CheckLevel(int level, const BattleSimulator& simulator) {
    if (level < 1 || level > simulator.LevelCount()) {
        throw platform::DataError("--level", std::to_string(level),
                                  "expected a level from 1 to " + std::to_string(simulator.LevelCount()));
    }
}

}  // namespace

int RunSim(const LaunchOptions& options) {
    BattleSimulator simulator(options.assetsDir, options.seed);
    const Army army = simulator.ParseArmy(options.sim.army);
    CheckLevel(options.sim.level, simulator);
    // Taken after the simulator is built and the army parsed, so wallSeconds covers the battles
    // alone.
    const auto start = std::chrono::steady_clock::now();
    int wins = 0;
    int undecided = 0;
    int64_t frames = 0;
    double seconds = 0.0;
    {
        // Blocked dinosaurs log on every frame they find no way; the JSON is the output.
        const platform::Log::Silence silence;
        for (int battle = 0; battle < options.sim.battles; ++battle) {
            const BattleOutcome outcome = simulator.Fight(army, options.sim.level);
            wins += outcome.won ? 1 : 0;
            undecided += outcome.decided ? 0 : 1;
            frames += outcome.frames;
            seconds += outcome.seconds;
        }
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    // Losses are the battles not won, so one that is undecided and not won counts there too: 10
    // battles with 6 wins and 1 undecided give 4 losses. ordered_json keeps the keys in this
    // order.
    const nlohmann::ordered_json report = {
        {"wins", wins},           {"losses", options.sim.battles - wins},
        {"undecided", undecided}, {"meanBattleSeconds", seconds / options.sim.battles},
        {"frames", frames},       {"wallSeconds", wall.count()}};
    std::cout << report.dump() << '\n';
    return 0;
}
