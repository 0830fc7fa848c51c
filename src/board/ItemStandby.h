#pragma once
#include <glm/vec3.hpp>

#include "core/ItemEnum.h"
#include "core/ObjBaseData.h"
#include "platform/Component.h"

class CollStandby;
class SceneNowItemData;

namespace platform {
class SceneObject;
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

    // Once, right after the component is added to a new unit object; throws DataError when
    // the unit's template lacks "Outline" or "collStandby".
    void Init(ItemEnum _enum, ObjBaseData& Data);
    // The unit shows on its cell; only the player's can be pressed.
    void Show();
    // The press area is switched off.
    void End();
    // The unit leaves the board and goes back to its pool.
    void Recycle();
    // The last step of Recycle.
    void WaitRecycle();
    // Start and end of a drag.
    void SnatchUp();
    void LayDown();

    bool IsPlayer() const { return isPlayer; }
    void SetIsPlayer(bool player) { isPlayer = player; }
    void SetSceneItemData(SceneNowItemData* cell) { itemData = cell; }

private:
    platform::SceneObject& RequiredChild(const char* name) const;

    bool isPlayer = false;
    SceneNowItemData* itemData = nullptr;
    glm::vec3 oldPos{0.0f};
    // The scale before the drag enlarged the unit, put back exactly at the drop.
    glm::vec3 scaleBeforeSnatch{1.0f};
};
