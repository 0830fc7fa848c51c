/*
 * Hands out projectiles by name and takes them back for reuse. A request is met from the resting
 * queue of that name, then from the spares, and only then by loading a template. Recycling puts
 * the projectile in the queue of its own name, so the two sides meet through
 * PersonAttItemkeyValue.
 */
#include "board/ObjectPool.h"

#include "battle/PersonAttItem.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/scene/SceneObject.h"

PersonAttItem& ObjectPool::GetAttItem(const std::string& _name) {
    // The index operator creates an empty queue for a new name, which is what RecycleAttItem later
    // finds.
    RestingQueue<PersonAttItem*>& resting = PersonAttItemkeyValue[_name];
    if (resting.empty()) {
        PersonAttItem* spare = TakeSpareAttItem(_name);
        return spare != nullptr ? *spare : LoadAttItem(_name);
    }
    PersonAttItem& projectile = *resting.front();
    resting.pop_front();
    projectile.Object().SetActive(true);
    return projectile;
}

PersonAttItem* ObjectPool::TakeSpareAttItem(const std::string& name) {
    const auto spares = spareAttItems.find(name);
    if (spares == spareAttItems.end() || spares->second.empty()) return nullptr;
    PersonAttItem* spare = spares->second.front();
    spares->second.pop_front();
    // The spare has left its queue by now, so it can't be handed out twice.
    AsNew(spare->Object());
    return spare;
}

PersonAttItem& ObjectPool::LoadAttItem(const std::string& _name) {
    const std::string path = "Prefabs/Obj/PersonAttItem/" + _name;
    platform::SceneObject* obj = platform::Templates::Instantiate(path, *itemBase);
    if (obj == nullptr) throw platform::DataError(path, "(file)", "not found under the assets folder");
    PersonAttItem& projectile = obj->AddComponent<PersonAttItem>();
    projectile.Init(_name);
    return projectile;
}

void ObjectPool::WithdrawAttItems() {
    for (const auto& child : itemBase->Children()) {
        auto* projectile = child->GetComponent<PersonAttItem>();
        // Inactive projectiles are passed over, so one already resting isn't withdrawn again.
        if (projectile != nullptr && child->ActiveSelf()) projectile->Withdraw();
    }
}

void ObjectPool::RecycleAttItem(PersonAttItem& personAttItem) {
    personAttItem.Object().SetActive(false);
    const auto kind = PersonAttItemkeyValue.find(personAttItem.Name);
    // A projectile whose name has no queue is hidden but not kept for reuse.
    if (kind != PersonAttItemkeyValue.end()) kind->second.push_back(&personAttItem);
}
