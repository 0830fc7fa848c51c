#pragma once
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "core/ItemEnum.h"

class ItemStandby;

namespace platform {
class SceneObject;
}  // namespace platform

// Unit objects are never destroyed: a unit that leaves the board rests here, per kind and
// name, until the next request for the same unit takes it back. The pointers held are valid
// within the engine that Init ran in.
class ObjectPool {
public:
    // Empty pools and new holder objects under the scene root.
    static void Init();
    // A unit object of that kind and name, active: the one resting longest, else a new one.
    static platform::SceneObject& GetObj(ItemEnum itemEnum, const std::string& name);
    // The same, with the kind found from the name.
    static platform::SceneObject& GetObj(const std::string& name);
    // A unit object of the next level of `name`, which must have one.
    static platform::SceneObject& GetUpGradeObj(const std::string& name);
    // A new unit object from its template under the "ObjBase" holder; throws DataError when
    // there is no template or no catalogue record for the name.
    static platform::SceneObject& LoadObj(ItemEnum itemEnum, const std::string& name);
    // Puts a unit object to rest, inactive; a unit already resting is not added twice.
    static void RecycleObj(ItemStandby& itemStandby);

    // Where a unit's template lies: "Prefabs/Obj/" + kind + "/" + name.
    static std::string ObjPath(ItemEnum itemEnum, std::string_view name);

    static platform::SceneObject* ObjBase() { return objBase; }
    static void SetObjBase(platform::SceneObject* holder) { objBase = holder; }
    static platform::SceneObject* ItemBase() { return itemBase; }
    static void SetItemBase(platform::SceneObject* holder) { itemBase = holder; }

private:
    using NamePools = std::map<std::string, std::deque<platform::SceneObject*>, std::less<>>;

    static inline platform::SceneObject* objBase = nullptr;
    static inline platform::SceneObject* itemBase = nullptr;
    static inline std::map<ItemEnum, NamePools> keyValuePairs;
};
