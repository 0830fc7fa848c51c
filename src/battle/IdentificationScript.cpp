#include "battle/IdentificationScript.h"

#include "board/ItemStandby.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneObject.h"

void IdentificationScript::Init(ItemStandby& standby) {
    itemStandby = &standby;
    Object().SetActive(false);
}

void IdentificationScript::Show() {
    Object().SetLayer(platform::Layers::FromName(itemStandby->IsPlayer() ? "Item" : "AIItem"));
    Object().SetActive(true);
}

void IdentificationScript::End() { Object().SetActive(false); }
