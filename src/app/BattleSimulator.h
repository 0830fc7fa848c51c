#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/GamTools.h"
#include "core/LevelSceneData.h"
#include "core/PDItemData.h"
#include "core/SceneData.h"

namespace platform {
class Engine;
class KeyValueStore;
}  // namespace platform

// The player's army: 0-based player cell to unit name.
using Army = std::map<int, std::string>;

// How one simulated battle went.
struct BattleOutcome {
    bool won = false;
    // False when neither side was wiped out within BattleSimulator::MaxBattleSeconds.
    bool decided = false;
    // Game time from the start to the deciding death.
    float seconds = 0.0f;
    int64_t frames = 0;
    // What the player's hits earned (coinEARN).
    int earned = 0;
};

// Plays battles with the real board and battle code on a bare world: the board panel, the
// units and a camera, no screens, an in-memory save, and an engine that draws nothing, so the
// poses, particles and bars' facing that only shape the picture are skipped. The world is made
// once and kept from battle to battle (the engine started over, the units back in their pools)
// for as long as nobody resets the engine; every battle plays as on a new board. Shared by
// `rexrifles sim` and the balance checker.
class BattleSimulator {
public:
    static constexpr float FrameSeconds = 1.0f / 60.0f;
    // A battle still running after this much game time is given up as undecided.
    static constexpr float MaxBattleSeconds = 300.0f;

    // Reads the shipped data under `assetsDir`; throws DataError naming file and field.
    BattleSimulator(const std::filesystem::path& assetsDir, uint32_t seed);
    ~BattleSimulator();
    BattleSimulator(const BattleSimulator&) = delete;
    BattleSimulator& operator=(const BattleSimulator&) = delete;

    // One battle of `army` against the layout of `level` (1 to LevelCount()).
    BattleOutcome Fight(const Army& army, int level);

    // "CELL=NAME,..." with cells 1 to 15 and catalogue names; empty gives the army of a new
    // game. Throws DataError naming the entry that is wrong.
    Army ParseArmy(std::string_view text) const;
    // The army a new game starts with.
    Army NewGameArmy() const;

    // Replaces the layout of `level` for the battles that follow; the balance tool tries
    // layouts this way before it writes them.
    void SetLayout(int level, std::vector<Leveldata> layout);

    // Frame times for the battles that follow, one call a frame, as a window's clock would give
    // them; none (the default) steps every frame by FrameSeconds.
    void SetFrameTimes(std::function<float()> nextFrameSeconds) { frameTimes_ = std::move(nextFrameSeconds); }

    int LevelCount() const { return static_cast<int>(economy_.LevelCoinDatainfo.size()); }
    const PDItemData& Catalogue() const { return catalogue_; }
    const LevelSceneData& Layouts() const { return layouts_; }
    const SceneData& Economy() const { return economy_; }

private:
    // Whether the current engine is the one this simulator set its board up in: nobody reset it since.
    bool BoardKept() const;
    // A new engine that draws nothing, with the camera and the main screen's stand-in; the board
    // that Init then sets up in it is kept for the battles that follow.
    platform::Engine& NewWorld();
    void SaveArmy(const Army& army);

    uint32_t seed_;
    // The serial of the engine that holds the kept board; none (0) before the first battle.
    uint64_t boardEngine_ = 0;
    std::function<float()> frameTimes_;
    // What GamTools was bound to before: the game's data, in a process that also runs it.
    GamTools::Binding borrowed_;
    std::unique_ptr<platform::KeyValueStore> store_;
    PDItemData catalogue_;
    LevelSceneData layouts_;
    SceneData economy_;
};
