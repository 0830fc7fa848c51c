/*
 * Runs the game headless on a script with a fixed seed, then picks the JSON `state` lines out of
 * its output and checks them by position, so a `state` added to the script shifts the
 * expectations.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostile/GameRun.h"

namespace {

namespace fs = std::filesystem;

// The objects the script's `state` lines printed, in order.
std::vector<nlohmann::json> States(const std::string& output) {
    std::vector<nlohmann::json> states;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Searching back from position 0 can match only at the line's start, so other output is
        // skipped.
        if (line.rfind("{\"battle\"", 0) == 0) states.push_back(nlohmann::json::parse(line));
    }
    return states;
}

}  // namespace

TEST(ScriptStateTest, TheBattlePhaseGoesBoardFightingWheelBoardAndTheWheelShowsWhatItsButtonReads) {
    const fs::path dir = fs::temp_directory_path() / ("rex-script-state-" + std::to_string(::getpid()));
    // A failed ASSERT returns before the final cleanup, so leftovers under a reused process id are
    // cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the game starts.
    std::ofstream(dir / "battle.rexs") << R"(set Guide 0
until open GamUI 5
state
click GamUI/PlayBut
frames 1
state
until battle-over 60
until open TurntableUI 3
wait 0.5
state
expect text TurntableUI/CoinBut/Label 312
wait 2
click TurntableUI/CloseBut
state
)";
    const hostile::GameRun run = hostile::RunGame("--headless --seed 7 --script '" + (dir / "battle.rexs").string() +
                                                  "' --data-dir '" + (dir / "data").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    const std::vector<nlohmann::json> states = States(run.output);
    // Stops here on a wrong count, since the checks below index `phases` and `states[2]`.
    ASSERT_EQ(states.size(), 4u) << run.output.substr(0, 4000);
    const char* phases[] = {"board", "fighting", "wheel", "board"};
    for (size_t i = 0; i < states.size(); ++i) {
        EXPECT_EQ(states[i]["battle"], phases[i]) << states[i].dump();
        EXPECT_EQ(states[i].contains("wheelPayout"), i == 2) << states[i].dump();
    }
    // The arrow stood over a x3 sector: the state says what the button says.
    EXPECT_EQ(states[2]["wheelPayout"], "312");
    EXPECT_EQ(states[2]["wheelMultiplier"], 3);
    fs::remove_all(dir);
}
