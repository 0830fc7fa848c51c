#include "board/ObjectPool.h"

#include "battle/PersonAttItem.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/scene/SceneObject.h"

PersonAttItem& ObjectPool::GetAttItem(const std::string& _name) {
    RestingQueue<PersonAttItem*>& resting = PersonAttItemkeyValue[_name];
    if (resting.empty()) return LoadAttItem(_name);
    PersonAttItem& projectile = *resting.front();
    resting.pop_front();
    projectile.Object().SetActive(true);
    return projectile;
}

PersonAttItem& ObjectPool::LoadAttItem(const std::string& _name) {
    const std::string path = "Prefabs/Obj/PersonAttItem/" + _name;
    platform::SceneObject* obj = platform::Templates::Instantiate(path, *itemBase);
    if (obj == nullptr) throw platform::DataError(path, "(file)", "not found under the assets folder");
    PersonAttItem& projectile = obj->AddComponent<PersonAttItem>();
    projectile.Init(_name);
    return projectile;
}

void ObjectPool::RecycleAttItem(PersonAttItem& personAttItem) {
    personAttItem.Object().SetActive(false);
    const auto kind = PersonAttItemkeyValue.find(personAttItem.Name);
    if (kind != PersonAttItemkeyValue.end()) kind->second.push_back(&personAttItem);
}
