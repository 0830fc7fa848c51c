#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
class SceneObject;
}  // namespace platform

class SceneNowItemData;

// What must hold after every frame of any play: every unit object in exactly one place, the
// player's cells as saved, coins never negative, the battle screen up exactly while a battle
// runs, the board locked only under a screen or a tutorial step that locks it, and pools that
// make an object only when none rests (so they stop growing once the game has needed as many
// at once as it ever will).
class MonkeyInvariants {
public:
    // A unit, projectile or label object and the number of places it was found in.
    using Place = std::pair<const platform::SceneObject*, int>;

    // The first rule the running game breaks now, or empty. Call once per frame.
    std::string Check();
    // Objects the pools have made so far: units, projectiles and labels.
    static size_t PoolSize();

private:
    // Made by the pool so far and as of the frame before, and whether an object that rested
    // then rests still.
    struct Demand {
        std::string name;
        int made = 0;
        int madeBefore = 0;
        bool keptResting = false;
    };
    using DemandByKey = std::unordered_map<const void*, Demand>;

    std::string CheckUnitPlaces();
    std::string CountRestingUnits();
    std::string CountUnitsInPlay();
    std::string CountUnitOnCell(const SceneNowItemData& cell);
    std::string CheckFlyingObjects();
    static std::string CheckCellsSaved();
    static std::string CheckCoins();
    static std::string CheckBattleScreen();
    static std::string CheckBoardLock();
    int* PlacesOf(const platform::SceneObject* object);
    void NoteResting(const platform::SceneObject& object, Demand& demand);
    // No pool made a new object while an older one went on resting.
    static std::string CheckDemand(DemandByKey& demand);

    // The objects of this frame's walk, in address order, and where each was found.
    std::vector<Place> places_;
    // Keyed by the unit's catalogue record, the projectile's resting list, the label pool.
    DemandByKey unitDemand_;
    DemandByKey flyingDemand_;
    // The resting objects of this frame and, in address order, of the frame before.
    std::vector<const platform::SceneObject*> restingNow_;
    std::vector<const platform::SceneObject*> restingBefore_;
    int framesWithoutBattle_ = 0;
};
