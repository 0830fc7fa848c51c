/*
 * Registers the battle's component types, so that templates naming them can be built.
 */
#include "battle/BattleComponents.h"

#include <memory>

#include "battle/DinosaurSee.h"
#include "battle/UnitPoses.h"
#include "platform/data/Template.h"
#include "platform/scene/Animator.h"

void RegisterBattleComponents() {
    platform::ComponentRegistry::Register<DinosaurSee>();
    // Every unit's animator shows the same motions.
    const auto poses = std::make_shared<const platform::PoseSet>(UnitPoses());
    // The factory captures the shared pointer by value, which keeps the pose set alive after this
    // function returns.
    platform::ComponentRegistry::Register(platform::Animator::kTypeName,
                                          [poses] { return std::make_unique<platform::Animator>(poses); });
}
