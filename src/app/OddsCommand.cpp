/*
 * Checks the army and the level before any fighting, then runs the requested battles one after
 * another on a single simulator and counts the wins.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/BattleSimulator.h"
#include "app/Commands.h"
#include "app/WindowFrameTimes.h"
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"

int RunOdds(const LaunchOptions& options) {
    BattleSimulator simulator(options.assetsDir, options.seed);
    const Army army = simulator.ParseArmy(options.sim.army);
    if (options.sim.level < 1 || options.sim.level > simulator.LevelCount()) {
        throw platform::DataError("--level", std::to_string(options.sim.level),
                                  "expected a level from 1 to " + std::to_string(simulator.LevelCount()));
    }
    int wins = 0;
    {
        // Blocked dinosaurs log on every frame they find no way; the JSON is the output.
        const platform::Log::Silence silence;
        for (int battle = 0; battle < options.sim.battles; ++battle) {
            // With --seed 7, battle 0 gets the frame times of seed 7 and battle 1 those of seed 8,
            // so the same options give the same series of seeds.
            simulator.SetFrameTimes(WindowFrameTimes(options.seed + static_cast<uint32_t>(battle)));
            wins += simulator.Fight(army, options.sim.level).won ? 1 : 0;
        }
    }
    // An ordered_json keeps the keys as listed, wins before battles.
    const nlohmann::ordered_json report = {{"wins", wins}, {"battles", options.sim.battles}};
    std::cout << report.dump() << std::endl;
    return 0;
}
