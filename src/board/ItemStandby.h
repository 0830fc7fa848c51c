#pragma once
#include <glm/vec3.hpp>

#include "core/ItemEnum.h"
#include "core/ObjBaseData.h"
#include "platform/scene/Component.h"

class CollStandby;
class CombatBase;
class SceneNowItemData;

namespace platform {
class Animator;
class SceneObject;
class SpriteRenderer;
}  // namespace platform

// A unit object's board side: its kind and record, its drag outline and press area, and
// the cell it stands on.
class ItemStandby : public platform::Component {
public:
    CollStandby* collStandby = nullptr;
    ItemEnum itemEnum = ItemEnum::Null;
    // The catalogue's own record, shared, not a copy.
    ObjBaseData* baseData = nullptr;
    platform::SceneObject* outlineSkin = nullptr;
    // The combatant added at creation: a PersonCombat or a DinosaurCombat.
    CombatBase* combatBase = nullptr;
    // The unit's animation controller on its root.
    platform::Animator* _animator = nullptr;

    // Once, right after the component is added to a new unit object: adds the combatant.
    // Throws DataError when the unit's template lacks a part the board or the battle needs.
    void Init(ItemEnum _enum, ObjBaseData& Data);
    // The unit shows on its cell with its side's team mark and level badge; only the
    // player's can be pressed.
    void Show();
    // The press area is switched off.
    void End();
    // The unit enters the battle.
    void PlayCombat();
    // The unit leaves the board and goes back to its pool.
    void Recycle();
    // The last step of Recycle.
    void WaitRecycle();
    // A unit that Recycle left waiting out of sight (a dead one) rests in its pool at once.
    void RestNow();
    // Start and end of a drag.
    void SnatchUp();
    void LayDown();
    // The unit leaves its cell and the board for the sell zone's refund, with a sound.
    void Sell();

    bool IsPlayer() const { return isPlayer; }
    void SetIsPlayer(bool player) { isPlayer = player; }
    void SetSceneItemData(SceneNowItemData* cell) { itemData = cell; }
    // The cell the unit stands on, or none once it left the board.
    SceneNowItemData* SceneItemData() const { return itemData; }

private:
    platform::SceneObject& RequiredChild(const char* name) const;
    platform::SpriteRenderer* PictureOf(const char* child) const;
    // A unit moves between the sides through the pools: its marks follow the side it is placed on.
    void ShowSideMarks();

    bool isPlayer = false;
    SceneNowItemData* itemData = nullptr;
    // The side's mark on the ground and the picture whose raised badge follows the side; none
    // for a template without them.
    platform::SpriteRenderer* teamMark = nullptr;
    platform::SpriteRenderer* body = nullptr;
    glm::vec3 oldPos{0.0f};
    // The scale before the drag enlarged the unit, put back exactly at the drop.
    glm::vec3 scaleBeforeSnatch{1.0f};
};
