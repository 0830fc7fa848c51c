/*
 * Gathers the game's state from GameProbe and the game's own managers into one JSON object, which
 * the script's state command prints.
 */
#include "app/StateReport.h"

#include <nlohmann/json.hpp>

#include "app/GameProbe.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/scene/Engine.h"

std::string StateReport() {
    nlohmann::json state;
    state["coins"] = GamTools::Coin();
    state["level"] = GamTools::Level();
    nlohmann::json cells = nlohmann::json::array();
    nlohmann::json computerCells = nlohmann::json::array();
    // These are the cells 0 to 14 that script commands accept; a cell's place in the array is its
    // number.
    for (int i = 0; i < 15; ++i) {
        cells.push_back(GameProbe::PlayerCell(i));
        computerCells.push_back(GameProbe::ComputerCell(i));
    }
    state["cells"] = cells;
    state["computerCells"] = computerCells;
    state["screens"] = GameProbe::OpenScreens();
    state["battle"] = GameProbe::BattleState();
    // While Wheel returns nothing, the two wheel keys are absent, not null.
    if (const std::optional<GameProbe::WheelFace> wheel = GameProbe::Wheel()) {
        state["wheelPayout"] = wheel->payout;
        state["wheelMultiplier"] = wheel->multiplier;
    }
    state["won"] = VellSceneManager::Instance().isWin;
    state["frame"] = platform::Engine::Current().Clock().FrameCount();
    // Without an indent dump writes a single line, its keys sorted by name and not in the order
    // set above.
    return state.dump();
}
