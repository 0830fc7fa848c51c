/*
 * Shows a unit's side marker on the layer that DinosaurCombat's steering rays search for its own
 * side.
 */
#include "battle/IdentificationScript.h"

#include "battle/SideLayers.h"
#include "board/ItemStandby.h"
#include "platform/scene/SceneObject.h"

void IdentificationScript::Init(ItemStandby& standby) {
    itemStandby = &standby;
    Object().SetActive(false);
}

void IdentificationScript::Show() {
    // The layer is set before activation, so the marker never appears on an old one.
    Object().SetLayer(itemStandby->IsPlayer() ? SideLayers::Item : SideLayers::AIItem);
    Object().SetActive(true);
}

void IdentificationScript::End() { Object().SetActive(false); }
