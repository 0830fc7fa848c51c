/*
 * Moves a dinosaur toward its target and lets it strike within reach. Each walking step scans the
 * nearby colliders once; Hits uses them to pick a heading past its own side, then Separation may
 * turn the unit further and start a hold, during which both are skipped. The step then follows
 * whatever heading results. Reach is tested twice, on entering the attack and again when the blow
 * lands, because the target may have moved during the wait. After the blow the unit is idle and
 * needs a new target.
 */
#include "battle/DinosaurCombat.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/AudioManager.h"
#include "battle/SideLayers.h"
#include "board/ItemStandby.h"
#include "board/SceneNowItemData.h"
#include "board/VellSceneManager.h"
#include "core/GamTools.h"
#include "platform/base/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Toggle.h"

namespace {

// A target this near (inclusive) is struck instead of walked to.
constexpr float kReach = 0.4f;
// Thirty tries of 12 degrees make 360, so the fan sweeps one full circle in one direction.
constexpr float kSteerStepDegrees = 12.0f;
constexpr int kSteerTries = 30;
constexpr float kSideTurnDegrees = 20.0f;
constexpr float kHoldSeconds = 1.0f;
// A divisor: with Hitlength 0.5 the side rays are about 0.33 long.
constexpr float kSideRayShortening = 1.5f;

float FrameTime() { return platform::Engine::Current().Clock().DeltaTime(); }

glm::vec3 Flat(glm::vec3 direction) { return {direction.x, 0.0f, direction.z}; }

// Positive degrees turn clockwise seen from above: forward (0, 0, 1) toward right (1, 0, 0).
glm::vec3 RotateAboutUp(glm::vec3 direction, float degrees) {
    const float radians = glm::radians(degrees);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {direction.x * c + direction.z * s, direction.y, direction.z * c - direction.x * s};
}

// Units stay upright, so only the x-z part of a direction turns them. `at` is where the unit stands:
// a turn does not move it, so a step reads its position once.
void SetForward(platform::SceneObject& unit, glm::vec3 at, glm::vec3 direction) { unit.LookAt(at + Flat(direction)); }

void SetRun(const ItemStandby& standby, bool running) {
    if (standby._animator != nullptr) standby._animator->SetBool("Run", running);
}

// Both at() calls throw on an index outside the board rather than reading past its end.
float CellX(int index) {
    return GamTools::sceneNowItemDatas.at(static_cast<size_t>(index))->_Toggle->Object().Position().x;
}

}  // namespace

// The record is stored before the base Init, which reads it. A unit without the sensor child is
// only logged, as walking and striking don't use it.
void DinosaurCombat::Init(ItemStandby& standby, Dinosaur& dinosaur) {
    objBaseData = &dinosaur;
    CombatBase::Init(standby);
    speed = 0.45f;
    if (platform::SceneObject* sensor = Object().Find("SEE")) {
        sensor->SetActive(false);
    } else {
        platform::Log::Warning("DinosaurCombat: unit '{}' has no child 'SEE'", Object().Name());
    }
}

void DinosaurCombat::Move() {
    SetRun(*MainStandby, true);
    platform::SceneObject& self = Object();
    const glm::vec3 at = self.Position();
    if (glm::distance(aimItemStandby->Object().Position(), at) <= kReach) {
        // No step is taken on this frame; the attack itself starts when the state machine next
        // runs.
        combatStateEnum = CombatState::Att;
        return;
    }
    if (isSeparation) {
        // The frame that ends the hold still walks straight on; steering starts again on the
        // following one.
        separationTime -= FrameTime();
        if (separationTime <= 0) isSeparation = false;
    } else {
        const Surroundings around = NearColliders(at);
        Hits(around);
        Separation(around);
    }
    // Forward is read after the steering above, so a new heading counts at once. At speed 0.45 a
    // frame of 0.02 s moves the unit 0.009 units.
    self.SetPosition(at + self.Forward() * speed * FrameTime());
}

void DinosaurCombat::Att() {
    // Tested before the base call, which sets isAtt; the other way round the sound would never
    // play.
    if (!isAtt && MainStandby->IsPlayer()) AudioManager::Instance().Play(objBaseData->Audio);
    CombatBase::Att();
}

void DinosaurCombat::Harm(bool ish) {
    if (ish) combatStateEnum = CombatState::idle;
    CombatBase::Harm(ish);
}

void DinosaurCombat::HarmAim() {
    // Set before the early returns, so a blow that misses also ends the attack cycle.
    combatStateEnum = CombatState::idle;
    if (aimItemStandby == nullptr) return;
    if (glm::distance(aimItemStandby->Object().Position(), Object().Position()) > kReach) return;
    CombatBase::HarmAim();
}

void DinosaurCombat::Win() {
    SetRun(*MainStandby, false);
    CombatBase::Win();
}

void DinosaurCombat::Die() {
    SetRun(*MainStandby, false);
    CombatBase::Die();
}

DinosaurCombat::Surroundings DinosaurCombat::NearColliders(glm::vec3 at) {
    // Takes the longer of the two ray lengths, so one scan serves both users even if the side rays
    // become the longer ones. The unit's own object is passed in so that its colliders are left
    // out.
    return {at, platform::Physics::CollidersNear(at, std::max(Hitlength, Hitlength / kSideRayShortening),
                                                 platform::Layers::DefaultRaycastLayers, &Object())};
}

void DinosaurCombat::End() {
    isSeparation = false;
    separationTime = kHoldSeconds;
    CombatBase::End();
}

// Only the unit's own side blocks the way here. The straight line to the target is tried first; if
// it is blocked, turns of 12, 24, 36 degrees and so on follow, all to one side.
void DinosaurCombat::Hits(const Surroundings& around) {
    const int ownSide = MainStandby->IsPlayer() ? SideLayers::Item : SideLayers::AIItem;
    const int layerMask = platform::Layers::Mask(ownSide);
    const glm::vec3 origin = around.at;
    const glm::vec3 toAim = Flat(aimItemStandby->Object().Position() - origin);
    // Every ray of the fan starts here with this length: only the own side's colliders near enough are tried.
    const auto friends = platform::Physics::Among(around.near, origin, Hitlength, layerMask);
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(origin, toAim, Hitlength, friends, hit)) {
        SetForward(Object(), origin, toAim);
        return;
    }
    const float weak = static_cast<float>(GetWeakDirection());
    for (int k = 1; k <= kSteerTries; ++k) {
        // The minus sign makes a weak side of +1 turn anticlockwise seen from above, and -1
        // clockwise.
        const glm::vec3 tried = RotateAboutUp(toAim, -kSteerStepDegrees * weak * static_cast<float>(k));
        if (!platform::Physics::Raycast(origin, tried, Hitlength, friends, hit)) {
            SetForward(Object(), origin, tried);
            return;
        }
    }
    // With every direction blocked the old heading is kept, and the unit still walks on it.
    platform::Log::Info("拥挤{}", Object().Name());
}

// At or beyond either end of the row of cells the answer is fixed. Between them, living units of
// its own side no farther than the target are counted, +1 on the right and -1 otherwise. As the
// unit counts itself as -1, two on the right and none on the left give 1, but one on the right
// gives 0 and so -1.
int DinosaurCombat::GetWeakDirection() {
    const glm::vec3 own = Object().Position();
    const VellSceneManager& board = VellSceneManager::Instance();
    if (CellX(0) >= own.x) return 1;
    if (CellX(board.sceneToggleEum - 1) <= own.x) return -1;
    const std::vector<ItemStandby*>& side = MainStandby->IsPlayer() ? board.ComPlayer : board.ComAI;
    const float aimDistance = glm::distance(own, aimItemStandby->Object().Position());
    const glm::vec3 right = Object().Right();
    int sum = 0;
    // Nothing in the walk changes the list, so it is read in place rather than copied.
    for (const ItemStandby* unit : side) {
        if (unit->combatBase->combatStateEnum == CombatState::Die) continue;
        const glm::vec3 toUnit = unit->Object().Position() - own;
        if (glm::length(toUnit) > aimDistance) continue;
        // The sign of the dot product needs no normalising; the unit itself (zero) counts -1.
        sum += glm::dot(right, toUnit) > 0.0f ? 1 : -1;
    }
    return sum <= 0 ? -1 : 1;
}

void DinosaurCombat::Separation(const Surroundings& around) {
    platform::SceneObject& self = Object();
    const glm::vec3 origin = around.at;
    // Hits has already turned the unit in this step, so the side rays follow the new heading.
    const glm::vec3 right = self.Right();
    const float length = Hitlength / kSideRayShortening;
    const auto sides = platform::Physics::Among(around.near, origin, length, platform::Layers::DefaultRaycastLayers);
    platform::RaycastHit leftHit;
    platform::RaycastHit rightHit;
    const bool left = platform::Physics::Raycast(origin, -right, length, sides, leftHit);
    const bool rightSide = platform::Physics::Raycast(origin, right, length, sides, rightHit);
    float turn = 0.0f;
    if (left && rightSide) {
        const float leftDistance = glm::distance(origin, leftHit.object->Position());
        const float rightDistance = glm::distance(origin, rightHit.object->Position());
        // Equally near on both sides: no way is better, so only the course is held.
        if (leftDistance != rightDistance) turn = leftDistance > rightDistance ? kSideTurnDegrees : -kSideTurnDegrees;
    } else if (left || rightSide) {
        // A neighbour on the left alone gives +20, a clockwise turn to the right; one on the right
        // alone gives -20.
        turn = left ? kSideTurnDegrees : -kSideTurnDegrees;
    } else {
        // With both sides free no hold starts, so Hits steers again on the next step.
        return;
    }
    if (turn != 0.0f) SetForward(self, origin, RotateAboutUp(self.Forward(), turn));
    // The hold also starts when no turn was made, which keeps the unit on its course for that
    // second.
    isSeparation = true;
    separationTime = kHoldSeconds;
}
