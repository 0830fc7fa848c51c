/*
 * Hands out unit objects by kind and name, reusing before building. GetObj tries the resting queue
 * first, then the spares, and last has LoadObj instantiate the template; RecycleObj puts a unit
 * back into the queue that GetObj opened for it. KeepAsSpares moves resting units and projectiles
 * to the spare lists, from where a unit comes back arranged as if newly made.
 */
#include "board/ObjectPool.h"

#include <algorithm>

#include "board/ItemStandby.h"
#include "core/GamTools.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

void ObjectPool::Init() {
    // Empties the lists without destroying the objects in them. The spares go too, so what
    // KeepAsSpares set aside lasts only until the next Init.
    keyValuePairs.clear();
    PersonAttItemkeyValue.clear();
    spareObjs.clear();
    spareAttItems.clear();
    earnUIs.clear();
    platform::SceneObject& root = platform::Engine::Current().Root();
    objBase = &root.CreateChild("ObjBase");
    itemBase = &root.CreateChild("ItemBase");
}

namespace {

// Moves every queue of `from` to the back of the same key's in `to`.
template <typename Pools>
void MoveAll(Pools& from, Pools& to) {
    // The drained queues keep their keys in `from`, so RecycleObj still finds a queue for units
    // that are out at this moment.
    for (auto& [key, resting] : from) {
        auto& kept = to[key];
        for (const auto& item : resting) kept.push_back(item);
        resting.clear();
    }
}

}  // namespace

void ObjectPool::KeepAsSpares() {
    for (auto& [kind, pools] : keyValuePairs) MoveAll(pools, spareObjs[kind]);
    MoveAll(PersonAttItemkeyValue, spareAttItems);
}

platform::SceneObject& ObjectPool::GetObj(ItemEnum itemEnum, const std::string& name) {
    // Indexing creates the queue on the first request, even if nothing rests in it; without that
    // entry RecycleObj would switch the unit off but not keep it.
    RestingQueue<platform::SceneObject*>& resting = keyValuePairs[itemEnum][name];
    platform::SceneObject* obj = nullptr;
    if (!resting.empty()) {
        obj = resting.front();
        resting.pop_front();
        obj->SetActive(true);
    } else {
        obj = TakeSpareObj(itemEnum, name);
        // A newly loaded unit leaves here and skips the rotation reset, which is for reused ones.
        if (obj == nullptr) return LoadObj(itemEnum, name);
    }
    obj->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return *obj;
}

platform::SceneObject* ObjectPool::TakeSpareObj(ItemEnum itemEnum, const std::string& name) {
    const auto kind = spareObjs.find(itemEnum);
    if (kind == spareObjs.end()) return nullptr;
    const auto spares = kind->second.find(name);
    if (spares == kind->second.end() || spares->second.empty()) return nullptr;
    platform::SceneObject* spare = spares->second.front();
    spares->second.pop_front();
    AsNew(*spare);
    return spare;
}

void ObjectPool::AsNew(platform::SceneObject& spare) {
    spare.SetActive(true);
    spare.SetAsLastSibling();
    platform::Physics::MakeLastMade(spare);
}

platform::SceneObject& ObjectPool::GetObj(const std::string& name) { return GetObj(GamTools::GetObjEnum(name), name); }

platform::SceneObject& ObjectPool::GetUpGradeObj(const std::string& name) {
    // value() throws rather than read past a top-level name.
    return GetObj(GamTools::GetObjEnum(name), GamTools::GetUpGradeObjName(name).value());
}

platform::SceneObject& ObjectPool::LoadObj(ItemEnum itemEnum, const std::string& name) {
    const std::string path = ObjPath(itemEnum, name);
    const auto record = GamTools::keyValueData.find(name);
    // Checked before instantiating, so an unknown name throws without leaving an object behind in
    // the scene.
    if (record == GamTools::keyValueData.end()) {
        throw platform::DataError(path, "(name)", "no unit of the catalogue bears this name");
    }
    platform::SceneObject* obj = platform::Templates::Instantiate(path, *objBase);
    if (obj == nullptr) throw platform::DataError(path, "(file)", "not found under the assets folder");
    obj->AddComponent<ItemStandby>().Init(itemEnum, *record->second);
    return *obj;
}

void ObjectPool::RecycleObj(ItemStandby& itemStandby) {
    platform::SceneObject& obj = itemStandby.Object();
    obj.SetActive(false);
    const auto kind = keyValuePairs.find(itemStandby.itemEnum);
    if (kind == keyValuePairs.end()) return;
    const auto resting = kind->second.find(itemStandby.baseData->Name);
    if (resting == kind->second.end()) return;
    // A unit recycled twice is queued once; a second entry would let GetObj give the same object
    // to two callers.
    if (std::find(resting->second.begin(), resting->second.end(), &obj) == resting->second.end()) {
        resting->second.push_back(&obj);
    }
}

std::string ObjectPool::ObjPath(ItemEnum itemEnum, std::string_view name) {
    return "Prefabs/Obj/" + std::string(ItemEnumName(itemEnum)) + "/" + std::string(name);
}
