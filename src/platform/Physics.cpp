/*
 * Finds the nearest collider along a ray by testing one shared list in order, with the tests for
 * activity, layer and the caller's filter ahead of the intersection. Each cast is counted, even
 * one that ends early.
 */
#include "platform/Physics.h"

#include "platform/Collider.h"
#include "platform/SceneObject.h"

namespace platform {
namespace {

uint64_t& RayCount() {
    static uint64_t count = 0;
    return count;
}

bool OnLayers(int layer, int layerMask) {
    // The range is tested first because a shift by a negative count or by 32 or more is undefined.
    // Layer 3 passes a mask of 8; layer 2 does not.
    return layer >= 0 && layer < 32 && (static_cast<uint32_t>(layerMask) & (1u << layer)) != 0;
}

}  // namespace

std::vector<Collider*>& Physics::Colliders() {
    // Never destroyed: colliders may die during static teardown, after a plain static would be gone.
    static auto* colliders = new std::vector<Collider*>();
    return *colliders;
}

uint64_t Physics::RaysCast() { return RayCount(); }

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit, ColliderFilter accept) {
    ++RayCount();
    const float length = glm::length(ray.direction);
    // Written as a negation so that a NaN length is refused along with zero.
    if (!(length > 0.0f)) return false;
    // With a unit direction, a position along the ray is also a distance, comparable with
    // maxDistance.
    const Ray unit{ray.origin, ray.direction / length};
    Collider* nearest = nullptr;
    float nearestDistance = maxDistance;
    for (Collider* collider : Colliders()) {
        if (!collider->IsActiveAndEnabled() || !OnLayers(collider->Object().Layer(), layerMask)) continue;
        if (accept != nullptr && !accept(*collider)) continue;
        const std::optional<float> distance = collider->Intersect(unit);
        if (!distance) continue;
        // Of two at the same distance the first made wins.
        if (nearest == nullptr ? *distance <= maxDistance : *distance < nearestDistance) {
            nearest = collider;
            nearestDistance = *distance;
        }
    }
    // On a miss, `hit` keeps what the caller had in it.
    if (nearest == nullptr) return false;
    hit = {&nearest->Object(), nearest, unit.origin + unit.direction * nearestDistance, nearestDistance};
    return true;
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask, RaycastHit& hit) {
    return Raycast(Ray{origin, direction}, maxDistance, layerMask, hit);
}

}  // namespace platform
