/*
 * Forwards trigger events from the sensor's volume to two callbacks, and switches the sensor
 * object on and off.
 */
#include "battle/DinosaurSee.h"

#include <utility>

#include "battle/SideLayers.h"
#include "platform/scene/SceneObject.h"

void DinosaurSee::Init(std::function<void()> enter, std::function<void()> exit) {
    EnterEvemt = std::move(enter);
    ExitEvemt = std::move(exit);
    Object().SetActive(false);
}

void DinosaurSee::SetLayer(std::string_view lay) { Object().SetLayer(SideLayers::FromName(lay)); }

void DinosaurSee::Show() { Object().SetActive(true); }

void DinosaurSee::End() { Object().SetActive(false); }

void DinosaurSee::OnTriggerEnter(const platform::Collider&) {
    // Calling an empty std::function throws, so an unset callback is skipped.
    if (EnterEvemt) EnterEvemt();
}

// Staying runs the enter callback too, so that callback must bear being called repeatedly during
// one contact.
void DinosaurSee::OnTriggerStay(const platform::Collider&) {
    if (EnterEvemt) EnterEvemt();
}

void DinosaurSee::OnTriggerExit(const platform::Collider&) {
    if (ExitEvemt) ExitEvemt();
}
