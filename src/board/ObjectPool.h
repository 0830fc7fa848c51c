#pragma once
#include <map>
#include <string>
#include <string_view>

#include "board/RestingQueue.h"
#include "core/ItemEnum.h"

class EarnUI;
class ItemStandby;
class PersonAttItem;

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
    // Every resting unit and projectile becomes a spare for a board kept for the next battle:
    // when none of that battle rests, a spare is handed out as if newly made, last under its
    // holder and last in collider order, so the battle steps and hits as on a new board.
    static void KeepAsSpares();
    // A unit object of that kind and name, active: the one resting longest, else a spare, else a new one.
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

    // Projectiles, pooled by kind name (ObjectPool_projectiles.cpp).
    static inline std::map<std::string, RestingQueue<PersonAttItem*>, std::less<>> PersonAttItemkeyValue;
    // A projectile of that kind, shown: the one resting longest, else a spare, else a new one.
    static PersonAttItem& GetAttItem(const std::string& _name);
    // A new projectile from "Prefabs/Obj/PersonAttItem/" + name under the "ItemBase" holder.
    static PersonAttItem& LoadAttItem(const std::string& _name);
    // Hides it and puts it to rest in its kind's list, if the pool knows the kind.
    static void RecycleAttItem(PersonAttItem& personAttItem);
    // Every projectile still out (in flight, or landed and waiting for the next frame) is
    // withdrawn into its pool.
    static void WithdrawAttItems();

    // Floating earnings labels (ObjectPool_labels.cpp).
    static inline RestingQueue<EarnUI*> earnUIs;
    // A label, shown: the one resting longest, else a new one.
    static EarnUI& GetEarnUI();
    // Gives a label back: hidden, appended to the resting ones.
    static void GetEarnUI(EarnUI& label);
    // A new label from "Prefabs/UI/EarnUI" under the "ItemBase" holder.
    static EarnUI& LoadEarnUI();
    // Every label still rising is withdrawn into the pool.
    static void WithdrawEarnUIs();

    using NamePools = std::map<std::string, RestingQueue<platform::SceneObject*>, std::less<>>;
    // The resting unit objects by kind and name, for checks that walk the pool.
    static const std::map<ItemEnum, NamePools>& KeyValuePairs() { return keyValuePairs; }

    static platform::SceneObject* ObjBase() { return objBase; }
    static void SetObjBase(platform::SceneObject* holder) { objBase = holder; }
    static platform::SceneObject* ItemBase() { return itemBase; }
    static void SetItemBase(platform::SceneObject* holder) { itemBase = holder; }

private:
    // A spare of that unit or projectile, handed out as a new one would be; none when there is none.
    static platform::SceneObject* TakeSpareObj(ItemEnum itemEnum, const std::string& name);
    static PersonAttItem* TakeSpareAttItem(const std::string& name);
    // A spare handed out stands where a new object would: active, last under its holder, its
    // colliders the last made.
    static void AsNew(platform::SceneObject& spare);

    static inline platform::SceneObject* objBase = nullptr;
    static inline platform::SceneObject* itemBase = nullptr;
    static inline std::map<ItemEnum, NamePools> keyValuePairs;
    static inline std::map<ItemEnum, NamePools> spareObjs;
    static inline std::map<std::string, RestingQueue<PersonAttItem*>, std::less<>> spareAttItems;
};
