#pragma once

#include <glm/vec3.hpp>

#include <span>

#include "battle/CombatBase.h"
#include "core/Dinosaur.h"

namespace platform {
class Collider;
}  // namespace platform

// A dinosaur's combatant: walks to its target, steering around its own side's units and
// away from neighbours at its sides, and strikes once within reach.
class DinosaurCombat : public CombatBase {
public:
    // Walking speed in world units per second.
    float speed = 0.45f;
    // Time left of the current sideways-turn hold, in seconds.
    float separationTime = 1;
    // Length of the obstacle rays; the side rays are a third shorter.
    float Hitlength = 0.5f;
    // A sideways-turn hold is running: steering is suspended.
    bool isSeparation = false;

    using CombatBase::Init;
    // Once, when the unit object is made: the record, the base set-up, the sensor hidden.
    void Init(ItemStandby& standby, Dinosaur& dinosaur);

    // Walks toward the target; within reach it switches to Att.
    void Move() override;
    // A player's dinosaur roars as each attack begins.
    void Att() override;
    // A counted hit ends the attack cycle, so target allotment chooses again.
    void Harm(bool ish) override;
    // The blow: back to idle, and it lands only on a target within reach.
    void HarmAim() override;
    void Win() override;
    void Die() override;
    // Drops a sideways-turn hold still running, so the unit steers from its first step when
    // its pool hands it out again, then the base End.
    void End() override;

    // Where a step's two ray fans start, and what they may hit.
    struct Surroundings {
        glm::vec3 at;
        std::span<platform::Collider* const> near;
    };
    // What both ray fans of a step from `at`, where the unit stands, may hit: one scan of the
    // colliders on every layer out to the longer fan's reach, which Hits and Separation pick from.
    Surroundings NearColliders(glm::vec3 at);
    // Faces the target, or the first free direction around what blocks the way.
    void Hits(const Surroundings& around);
    // +1 or -1: the side that the steering of Hits turns away from.
    int GetWeakDirection();
    // Turns away from a neighbour close at one side, and holds the course for a second.
    void Separation(const Surroundings& around);
};
