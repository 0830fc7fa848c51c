/*
 * Turns a soldier's attack into a delayed shot: IeAtt shows the launch point and schedules
 * LaunchAttItem, which hides it again and sends off a pooled projectile carrying the blow as a
 * callback. Init has to find the launch point before either runs.
 */
#include "battle/PersonCombat.h"

#include "audio/AudioManager.h"
#include "battle/PersonAttItem.h"
#include "board/ItemStandby.h"
#include "board/ObjectPool.h"
#include "core/GamTools.h"
#include "platform/data/JsonReader.h"
#include "platform/scene/SceneObject.h"

namespace {

// The launch comes this far into an attack interval.
constexpr float kLaunchShare = 0.7f;

}  // namespace

void PersonCombat::Init(ItemStandby& standby, Person& person) {
    objBaseData = &person;
    CombatBase::Init(standby);
    VfxName = person.VfxName;
    LaunchTrm = GamTools::FindChildTag(Object(), "Arrow");
    if (LaunchTrm == nullptr) {
        throw platform::DataError(ObjectPool::ObjPath(ItemEnum::Person, person.Name), "Arrow",
                                  "a soldier needs a descendant tagged Arrow as its launch point");
    }
}

void PersonCombat::Move() {
    combatStateEnum = CombatState::Att;
    Att();
}

platform::Sequence PersonCombat::IeAtt() {
    LaunchTrm->SetActive(true);
    // Dividing by the attack speed keeps the launch at the same share of a shorter interval: at
    // speed 2 it comes after 0.35 s.
    Invoke("LaunchAttItem", kLaunchShare / GamTools::AttackSpeed, [this] { LaunchAttItem(); });
    co_await CombatBase::IeAtt();
}

void PersonCombat::LaunchAttItem() {
    if (MainStandby->IsPlayer()) AudioManager::Instance().Play(objBaseData->Audio);
    LaunchTrm->SetActive(false);
    PersonAttItem& projectile = ObjectPool::GetAttItem(VfxName);
    // The blow falls on whatever the shooter aims at when the projectile arrives, if anything.
    auto hit = [this] { CombatBase::HarmAim(); };
    // The handler names CombatBase explicitly to get past this class's empty HarmAim. The target
    // must be set by now, as its marker gives the flight's end.
    projectile.Show(aimItemStandby->combatBase->ThisPos(), hit, LaunchTrm->Position(), Object().Rotation());
}
