#pragma once
#include <string>

class ObjBaseData;

namespace platform {
class SceneObject;
}  // namespace platform

// One tile of the collection: a unit's picture, name, level and strength bar, masked until the
// player first obtains the unit.
class ShopItemUI {
public:
    platform::SceneObject* Mask = nullptr;
    std::string Name;
    ObjBaseData* objBaseData = nullptr;

    // Fills the tile `tam` from the record; the mask is hidden when the unit was reached.
    // Throws DataError when the tile lacks one of its parts.
    ShopItemUI(ObjBaseData& objBase, platform::SceneObject& tam);

    // Hides the mask; the first time the unit is reached, stores that and announces it.
    void Unlock();
    // Masked again unless the save holds the unit as reached (after a save that failed).
    void ShowSaved();
};
