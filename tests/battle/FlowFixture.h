#pragma once
#include <glm/vec3.hpp>

#include <map>
#include <string>
#include <vector>

#include "board/BoardFixture.h"

class CombatBase;
class EarnUI;
class ItemStandby;
class VellSceneManager;

// The board ready for battle: soldiers A, B and dinosaurs X, Y whose templates carry an
// animation controller, the side marker and the hit-point bar, the earnings label, and the
// fixture's level 1 (X on computer cell 0, B on computer cell 3) and level 2.
class FlowFixture : public BoardFixture {
public:
    static constexpr float kParkedHeight = 2147483648.0f;

protected:
    void SetUp() override;

    // The board laid out with `army` on the player's cells.
    VellSceneManager& BoardWith(const std::map<int, std::string>& army);
    // A unit out of the pool at `position`, entered into combat on its own (no battle lists).
    static ItemStandby& Fighter(const std::string& name, bool player, glm::vec3 position);
    static ItemStandby& PlayerUnit(int cell);
    static ItemStandby& ComputerUnit(size_t index);
    static CombatBase& Combat(const ItemStandby& unit);
    static void Kill(const ItemStandby& unit);
    // The labels under the "ItemBase" holder that are showing now.
    static std::vector<EarnUI*> ShownLabels();
    // Enough frames for `seconds` of game time to have passed.
    static void RunFor(float seconds);
};
