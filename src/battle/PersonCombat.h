#pragma once
#include <string>

#include "battle/CombatBase.h"
#include "core/Person.h"

namespace platform {
class SceneObject;
}  // namespace platform

// A soldier's combatant: stands still and fires a pooled projectile 0.7 s into each attack;
// the projectile's arrival resolves the blow.
class PersonCombat : public CombatBase {
public:
    // The projectile kind: names its template and its pool list.
    std::string VfxName;
    // The launch point, the first descendant tagged "Arrow"; shown from an attack's start
    // until the launch.
    platform::SceneObject* LaunchTrm = nullptr;

    using CombatBase::Init;
    // Once, when the unit object is made; throws DataError when the template has no "Arrow".
    void Init(ItemStandby& standby, Person& person);

    // A soldier never walks: it attacks at once, at any range.
    void Move() override;
    // Shows the launch point, schedules the launch, then runs the base attack.
    platform::Sequence IeAtt() override;
    // Nothing: the projectile's arrival strikes.
    void HarmAim() override {}

    // Sends a projectile from the launch point to the target's side marker.
    void LaunchAttItem();
};
