#pragma once
#include <glm/vec3.hpp>

#include <string>

#include "board/BoardFixture.h"

class CombatBase;
class DinosaurCombat;
class ItemStandby;
class PersonCombat;

namespace platform {
class SceneObject;
}  // namespace platform

// Board units ready to fight, placed by hand: soldiers A, B (projectile "Bullet", with a
// trail) and dinosaurs X, Y, whose templates carry the side marker, the bar, the launch
// point, and for dinosaurs the sensor and an animation controller; a projectile "Plain" without a trail; the earnings
// label; a level with no computer units. Targets are given by hand: no battle runs target allotment.
class CombatKindsFixture : public BoardFixture {
protected:
    void SetUp() override;

    // A unit of that name entered into the battle at `position`, facing the other side,
    // and listed among its side's living combatants.
    static ItemStandby& Spawn(const std::string& name, bool player, glm::vec3 position);
    // A bare collider that rays see, on `layer`.
    static platform::SceneObject& Obstacle(glm::vec3 position, float radius, int layer);
    // Sound on, with the units' sounds "shot" (soldiers) and "roar" (dinosaurs) in the table and
    // nothing heard yet; after StartBoard, which starts a new scene.
    void SwitchSoundOn();
    // How often the sound player played that entry since sound was switched on.
    static int TimesHeard(const std::string& sound);
    static DinosaurCombat& Dino(const ItemStandby& unit);
    static PersonCombat& Soldier(const ItemStandby& unit);
    // Lowers the unit's hit points to nothing.
    static void Kill(const ItemStandby& unit);
    static void RunFor(float seconds);
    // Each axis within 1e-4.
    static void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what);
    static int FramesFor(float seconds);
};
